// A user's actions, each taken once what it waits for has appeared: run from a
// timer while the program sits in its message loops (GetMessage, DialogBox,
// MessageBox), as a person acts while the program waits.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class UiScript : public QObject {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // Adds a step: when `until` holds, `then` runs. A step that waits longer
    // than the limit ends the test program with a failure naming the step.
    UiScript& Step(QString what, Condition until, Action then);
    void Start();
    bool Finished() const { return next_ >= steps_.size(); }

private:
    struct Entry {
        QString what;
        Condition until;
        Action then;
    };
    void Tick();

    std::vector<Entry> steps_;
    size_t next_ = 0;
    QTimer timer_;
    int waitedMs_ = 0;
    bool busy_ = false;  // a step's action runs (it may run a nested event loop)
};
