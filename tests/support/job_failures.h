// How the engine's tests write down a failure a job tells its host: a short word
// for the failure and the file's own name, without its folder.
#pragma once

#include <string>

#include "jobs/engine.h"

inline const char* FailureName(JobFailure failure) {
    switch (failure) {
        case FAILED_TO_OPEN: return "cannot open";
        case FAILED_TO_MEASURE: return "no size";
        case FAILED_NO_MEMORY: return "no memory";
        case FAILED_TOO_LARGE: return "too large";
        case FAILED_TO_READ: return "cannot read";
        case FAILED_TO_CREATE: return "cannot create";
        case FAILED_TO_WRITE: return "cannot write";
        case FAILED_NOT_SCREEN: return "not a screen";
        case FAILED_NOT_A_PICTURE: return "not a picture";
        case FAILED_NOT_A_PALETTE: return "not a palette";
    }
    return "?";
}

inline std::string BaseName(LPCSTR name) {
    std::string text = name;
    return text.substr(text.rfind('/') + 1);
}
