// Steps tried every few milliseconds; only waiting is timed, never the program.
#include "tests/qt/ui_script.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kTickMs = 10;

// What was on the screen when a step failed to come about.
void DescribeScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(window)) text = box->text();
        std::fprintf(stderr, "  shown: %s \"%s\" %s%s\n", window->metaObject()->className(),
                     qPrintable(window->windowTitle()), qPrintable(text),
                     window == QApplication::activeWindow() ? " (active)" : "");
    }
}

// Long enough for a loaded CI machine; reached only when something is wrong.
constexpr int kStepLimitMs = 20000;
}  // namespace

UiScript& UiScript::Step(QString what, Condition until, Action then) {
    steps_.push_back(Entry{std::move(what), std::move(until), std::move(then)});
    return *this;
}

void UiScript::Start() {
    connect(&timer_, &QTimer::timeout, this, &UiScript::Tick);
    timer_.start(kTickMs);
}

void UiScript::Tick() {
    if (busy_) return;
    if (Finished()) {
        timer_.stop();
        return;
    }
    Entry& step = steps_[next_];
    if (!step.until()) {
        waitedMs_ += kTickMs;
        if (waitedMs_ > kStepLimitMs) {
            // The program is stuck in one of its loops; nothing can unwind it.
            std::fprintf(stderr, "FAIL: the script's step \"%s\" never came about\n", qPrintable(step.what));
            DescribeScreen();
            std::fflush(stderr);
            std::_Exit(1);
        }
        return;
    }
    waitedMs_ = 0;
    ++next_;
    busy_ = true;
    Action then = step.then;
    then();
    busy_ = false;
}
