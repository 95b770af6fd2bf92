// A ProgressSink for tests: records every report and asks to cancel after the
// `cancelAt`-th one (0: never).
#pragma once

#include <vector>

#include "core/progress.h"

struct ProgressRecorder {
    std::vector<int> reports;
    size_t cancelAt = 0;

    ProgressSink Sink() {
        return ProgressSink{this,
                            [](void* c, int percent) { static_cast<ProgressRecorder*>(c)->reports.push_back(percent); },
                            [](void* c) -> BOOL {
                                auto* r = static_cast<ProgressRecorder*>(c);
                                return r->cancelAt != 0 && r->reports.size() >= r->cancelAt;
                            }};
    }
};
