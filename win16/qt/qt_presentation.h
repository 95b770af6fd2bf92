// The Qt presentation of the window layer: real windows for the layer's windows,
// the user's mouse and keyboard handed back as the layer's input.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <set>

#include "win16/presentation.h"
#include "win16/qt/help_window.h"

namespace win16::qt {

class TopLevelWindow;

class QtPresentation : public QObject, public Presentation {
    Q_OBJECT
public:
    // Needs a QApplication; watches the application's key events.
    QtPresentation();
    ~QtPresentation() override;

    void WindowCreated(HWND window) override;
    void WindowChanged(HWND window, unsigned what) override;
    void WindowDestroyed(HWND window) override;
    void SurfaceChanged(HWND window, const RECT& area) override;
    int ShowMessageBox(const MessageBoxRequest& request) override;
    OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request) override;
    void Beep(UINT type) override;
    bool ShowHelp(const HelpRequest& request) override;
    void WaitForInput() override;
    void PollInput() override;
    void SelectMenuBar(HWND window) override;
    DialogFontMetrics MeasureDialogFont(const std::string& faceName, int pointSize) override;

    // The real widget of a layer window (a top-level window or a control);
    // nullptr when it has none. A dialog still to be built is built now.
    QWidget* WidgetOf(HWND window);
    // The layer window a widget shows (0 for none): the widget or its nearest
    // ancestor that shows one.
    static HWND WindowOf(const QObject* widget);
    QTextBrowser* HelpWindow() const { return help_.Window(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QPointer<QWidget> widget;
        TopLevelWindow* topLevel = nullptr;  // set for top-level windows
    };

    TopLevelWindow* TopLevelOf(HWND window) const;
    QWidget* OwnerWidget(HWND owner);
    void Apply(HWND window, unsigned what);
    // Shows a new top-level window: its owner, then all of the layer's state.
    void ShowTopLevel(HWND window, const WindowView& view, TopLevelWindow* topLevel);
    // Makes the real control of a layer control of `parent` (false: none).
    bool CreateShownControl(const WindowView& view, TopLevelWindow* parent);
    // Makes the real windows of the dialogs made since Qt last took its events,
    // with their controls and their state as it is now.
    void BuildPendingDialogs();
    // Shows the texts of the labels set since Qt last took its events.
    void ApplyPendingLabelTexts();
    bool OnKey(QWidget* target, QKeyEvent* event);
    // Keeps a key or input-method event for later when the program has not yet
    // taken what was handed in before it (true: kept).
    bool DeferredBehindQueue(QObject* target, QEvent* event);
    // Gives the kept events, in order, to the widget that has the keyboard now,
    // until one of them is handed to the program's queue.
    void ReplayDeferredInput();
    void SyncModifiers(Qt::KeyboardModifiers modifiers);
    void OnActivated(QWidget* window);
    // Brings the layer's active window to the front with the keyboard.
    void ActivateLayersActiveWindow();

    std::map<HWND, Shown> shown_;
    HelpViewer help_;
    // The font of the dialog the layer is about to create: it measures the
    // template's font just before it makes the dialog.
    QFont nextDialogFont_;
    bool shiftDown_ = false, controlDown_ = false;
    std::set<int> keysHandedIn_;  // keys whose press went to the layer
    std::map<std::pair<std::string, int>, DialogFontMetrics> measuredFonts_;  // by face and size
    // The system font, which every dialog is in, measured on a thread of its own
    // from the start, while the main window is made (the first dialog needs it).
    std::future<DialogFontMetrics> systemFont_;
    // Labels whose new text Qt has not been given yet: a label is drawn only when
    // Qt takes its events, so a text set many times in between (a job's percent)
    // is handed over once, the last one.
    std::set<HWND> pendingLabelTexts_;
    // Dialogs the layer has made and Qt has not been given yet, in order, each
    // with its font.
    std::deque<std::pair<HWND, QFont>> pendingDialogs_;
    // Keyboard and input-method events that came while the program's queue still
    // held input: each is given to the keyboard's widget once the program has
    // taken what came before it, so that it lands where the earlier keys (a Tab,
    // a mnemonic) have put the focus, as type-ahead does on Windows.
    std::deque<std::unique_ptr<QEvent>> deferred_;
    bool replaying_ = false;
    static constexpr qint64 kPollIntervalMs = 20;
    QElapsedTimer lastPoll_;  // since PollInput last took Qt's events, or a main window was shown
};

}  // namespace win16::qt
