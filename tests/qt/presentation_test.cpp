// The program in Qt windows (offscreen): menus, dialogs, keys, scroll bars,
// message boxes, the Open dialog, drops and help, each driven as a user would;
// and what a keyboard user sees: menus from the keyboard, the focus, a disabled
// window's look, and boxes that let the program paint.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QExposeEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/modes.h"
#include "res/resource.h"
#include "tests/qt/qt_test_support.h"
#include "tests/qt/ui_script.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "ui/progress.h"
#include "ui/view.h"
#include "win16/kernel_faults.h"
#include "win16/message_observer.h"
#include "win16/qt/application_window.h"
#include "win16/qt/dialog_font.h"
#include "win16/qt/menu_bar.h"
#include "win16/resources.h"
#include "win16/win16.h"

using namespace qt_test;

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the main window's procedure receives, from the layer's observer.
class MainWindowMessages {
public:
    MainWindowMessages() {
        id_ = win16::AddMessageObserver([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (window != 0 && window == MainWindow()) {
                seen_.push_back(Seen{message, wParam, lParam});
                if (message == WM_DROPFILES) {
                    // Read while the drop is alive: the program finishes it.
                    UINT count = DragQueryFile(wParam, 0xFFFF, nullptr, 0);
                    for (UINT i = 0; i < count; ++i) {
                        char name[512] = {};
                        DragQueryFile(wParam, i, name, sizeof name);
                        dropped_.push_back(name);
                    }
                }
            }
        });
    }
    ~MainWindowMessages() { win16::RemoveMessageObserver(id_); }

    // The scroll codes of one bar's message, in order.
    std::vector<Seen> Scrolls(UINT message) const {
        std::vector<Seen> scrolls;
        for (const Seen& seen : seen_) {
            if (seen.message == message) scrolls.push_back(seen);
        }
        return scrolls;
    }
    bool SawCommand(WPARAM id) const {
        for (const Seen& seen : seen_) {
            if (seen.message == WM_COMMAND && seen.wParam == id) return true;
        }
        return false;
    }
    bool EndedWith(UINT message, WORD code) const {
        std::vector<Seen> scrolls = Scrolls(message);
        return !scrolls.empty() && scrolls.back().wParam == code;
    }
    const std::vector<std::string>& Dropped() const { return dropped_; }

private:
    int id_;
    std::vector<Seen> seen_;
    std::vector<std::string> dropped_;
};

// Counts the paint events each widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int Of(const QObject* widget) const { return counts_.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++counts_[watched];
        return false;
    }

private:
    QHash<const QObject*, int> counts_;
};

// Where a read held by the kernel's read delay waits: until opened, or ten
// seconds, so that nothing hangs.
struct ReadGate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    int passed = 0;
    void Wait() {
        std::unique_lock<std::mutex> hold(lock);
        opened.wait_for(hold, std::chrono::seconds(10), [this] { return open; });
        ++passed;
    }
    void Open() {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        opened.notify_all();
    }
    int Passed() {
        std::lock_guard<std::mutex> hold(lock);
        return passed;
    }
};

}  // namespace

class PresentationTest : public QObject, protected ShownProgram {
    Q_OBJECT

private:
    // Alt+F, then C: the File menu's Convert command, from the keyboard.
    UiScript& ChooseConvertByKeyboard(UiScript& script) {
        return script.Step("the main window is up", [this] { return MainReady(); },
                           [] { PressKey(Qt::Key_F, Qt::AltModifier); })
            .Step("the File menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_C); });
    }
    // The Convert dialog is up with the keyboard in its first edit; `dialog` is it.
    bool ConvertDialogHasTheFirstEdit(HWND* dialog) const {
        *dialog = DialogCaptioned("Pixador");
        return *dialog != 0 && IsActiveQtWindow(Shown(*dialog)) &&
               QApplication::focusWidget() == Shown(GetDlgItem(*dialog, 101));
    }
    // The open popup's title, empty when none is open.
    static QString OpenPopup() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr ? menu->title() : QString();
    }
    // The title of the menu bar's selected item, empty when none is.
    QString SelectedMenu() const {
        QAction* action = ShownMain()->MenuBar()->activeAction();
        return action != nullptr ? action->text() : QString();
    }
    static QImage Picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static int RunProgram() { return WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL); }

private slots:
    void init() { QVERIFY(StartShownLayer()); }
    void cleanup() { EndShownLayer(); }

    void mainWindowHasTheLayersClientSizeTitleAndIcon() {
        QSize client, layerClient;
        QString title;
        bool hasIcon = false, barsHidden = false;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
            win16::qt::ApplicationWindow* main = ShownMain();
            client = main->Client()->size();
            RECT r;
            GetClientRect(MainWindow(), &r);
            layerClient = QSize(r.right - r.left, r.bottom - r.top);
            title = main->windowTitle();
            hasIcon = !main->windowIcon().isNull();
            barsHidden = main->ScrollBar(SB_HORZ)->isHidden() && main->ScrollBar(SB_VERT)->isHidden();
            CloseMain();
        });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QCOMPARE(client, QSize(512, 424));
        QCOMPARE(client, layerClient);
        QCOMPARE(title, QStringLiteral("PIXADOR"));
        QVERIFY(hasIcon);
        QVERIFY(barsHidden);
    }

    void menuOpensTheAboutBoxAndEscapeClosesIt() {
        MainWindowMessages messages;
        HWND about = 0;
        bool mainDisabledMeanwhile = false, aboutHadKeyboard = false;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); },
                    [] { PressKey(Qt::Key_H, Qt::AltModifier); })
            .Step("the Help menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_A); })
            .Step("the About box has the keyboard",
                  [&] { return (about = DialogCaptioned("PIXADOR")) != 0 && IsActiveQtWindow(Shown(about)); },
                  [&] {
                      aboutHadKeyboard = true;
                      mainDisabledMeanwhile = !ShownMain()->isEnabled();
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the About box is gone and the main window back with the keyboard",
                  [&] { return !IsWindow(about) && Shown(about) == nullptr && MainReady() && ShownMain()->isEnabled() &&
                               GetFocus() == MainWindow() && QApplication::focusWidget() == ShownMain()->Client(); },
                  [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QVERIFY(messages.SawCommand(106));  // IDM_ABOUT, from the real menu
        QVERIFY(aboutHadKeyboard);
        QVERIFY(mainDisabledMeanwhile);
    }

    void scrollBarActionsReachTheWindowProcedureAsWindowsCodes() {
        MainWindowMessages messages;
        win16::qt::WindowScrollBar* bar = nullptr;
        int valueRightAfterClick = -1, valueRightAfterPage = -1, positionBeforeDrag = -1;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  // The user makes the client area 200 x 100: smaller than the
                  // picture size of the start mode, so both bars appear.
                  win16::qt::ApplicationWindow* main = ShownMain();
                  main->resize(200, main->MenuBar()->height() + 100);
              })
            .Step("the bars are shown",
                  [&] {
                      bar = ShownMain()->ScrollBar(SB_VERT);
                      return bar->isVisible() && ShownMain()->ScrollBar(SB_HORZ)->isVisible();
                  },
                  [&] {
                      Click(bar, bar->PartRect(QStyle::SC_ScrollBarAddLine).center());
                      valueRightAfterClick = bar->value();
                  })
            .Step("the program has scrolled one line",
                  [&] { return messages.EndedWith(WM_VSCROLL, SB_ENDSCROLL) && GetScrollPos(MainWindow(), SB_VERT) > 0 &&
                               bar->value() == GetScrollPos(MainWindow(), SB_VERT); },
                  [&] {
                      Click(bar, bar->PartRect(QStyle::SC_ScrollBarAddPage).center());
                      valueRightAfterPage = bar->value();
                  })
            .Step("the program has scrolled one page",
                  [&] { return messages.Scrolls(WM_VSCROLL).size() >= 4 && messages.EndedWith(WM_VSCROLL, SB_ENDSCROLL) &&
                               bar->value() == GetScrollPos(MainWindow(), SB_VERT); },
                  [&] {
                      positionBeforeDrag = bar->value();
                      QRect thumb = bar->PartRect(QStyle::SC_ScrollBarSlider);
                      Drag(bar, thumb.center(), thumb.center() + QPoint(0, 12));
                  })
            .Step("the thumb drag has ended",
                  [&] { return messages.Scrolls(WM_VSCROLL).size() >= 7 && messages.EndedWith(WM_VSCROLL, SB_ENDSCROLL) &&
                               bar->value() == GetScrollPos(MainWindow(), SB_VERT); },
                  [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());

        std::vector<Seen> scrolls = messages.Scrolls(WM_VSCROLL);
        QVERIFY(scrolls.size() >= 7);
        QCOMPARE(scrolls[0].wParam, WPARAM(SB_LINEDOWN));
        QCOMPARE(scrolls[1].wParam, WPARAM(SB_ENDSCROLL));
        QCOMPARE(scrolls[2].wParam, WPARAM(SB_PAGEDOWN));
        QCOMPARE(scrolls[3].wParam, WPARAM(SB_ENDSCROLL));
        // The drag: tracking with the thumb's place, then the final place, then the end.
        size_t last = scrolls.size() - 1;
        QCOMPARE(scrolls[last].wParam, WPARAM(SB_ENDSCROLL));
        QCOMPARE(scrolls[last - 1].wParam, WPARAM(SB_THUMBPOSITION));
        for (size_t i = 4; i < last - 1; ++i) QCOMPARE(scrolls[i].wParam, WPARAM(SB_THUMBTRACK));
        int finalThumb = LOWORD(scrolls[last - 1].lParam);
        QCOMPARE(LOWORD(scrolls[last - 2].lParam), WORD(finalThumb));
        QVERIFY(finalThumb > positionBeforeDrag);
        // Qt did not move the bar itself: right after each click it stood where
        // the program had it, and it moved only when the program set it.
        QCOMPARE(valueRightAfterClick, 0);
        QVERIFY(valueRightAfterPage > 0);
        QVERIFY(valueRightAfterPage < positionBeforeDrag);
        QVERIFY(messages.Scrolls(WM_HSCROLL).empty());
    }

    void typedTextReachesGetDlgItemTextAndRadioButtonsAreTheProgramsToCheck() {
        const QString typed = QStringLiteral("A:\\写真の.SC8");
        const QString composedText = QStringLiteral("漢字");
        HWND dialog = 0;
        std::string textInLayer;
        bool radioCheckedByQtAlone = true, focusFollowedTab = false, sc8CheckedByName = false;
        QRadioButton* sc12 = nullptr;
        UiScript script;
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] { return ConvertDialogHasTheFirstEdit(&dialog); },
                  [&] { TypeText(typed); })
            .Step("the layer has the typed text", [&] { return DialogItemText(dialog, 101) == typed.toStdString(); },
                  [&] {
                      // An input method's composed text, committed into the edit.
                      QInputMethodEvent composed;
                      composed.setCommitString(composedText);
                      QApplication::sendEvent(QApplication::focusWidget(), &composed);
                  })
            .Step("the layer has the composed text too",
                  [&] { return DialogItemText(dialog, 101) == (typed + composedText).toStdString(); },
                  [&] {
                      textInLayer = DialogItemText(dialog, 101);
                      // The typed .SC8 has checked SC8; SC12 is the program's to check when clicked.
                      auto* sc8 = qobject_cast<QRadioButton*>(Shown(GetDlgItem(dialog, 109)));
                      sc8CheckedByName = sc8 != nullptr && sc8->isChecked() && IsDlgButtonChecked(dialog, 109);
                      sc12 = qobject_cast<QRadioButton*>(Shown(GetDlgItem(dialog, 110)));
                      Click(sc12, QPoint(4, sc12->height() / 2));
                      radioCheckedByQtAlone = sc12->isChecked();
                  })
            .Step("the program has checked SC12", [&] { return sc12->isChecked() && IsDlgButtonChecked(dialog, 110); },
                  [&] { PressKey(Qt::Key_Tab); })
            .Step("the focus has moved in the layer and on the screen",
                  [&] {
                      HWND focus = GetFocus();
                      return focus != GetDlgItem(dialog, 110) && QApplication::focusWidget() == Shown(focus);
                  },
                  [&] {
                      focusFollowedTab = true;
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(QString::fromStdString(textInLayer), typed + composedText);
        QVERIFY(sc8CheckedByName);
        QVERIFY(!radioCheckedByQtAlone);
        QVERIFY(focusFollowedTab);
        QCOMPARE(int(appState.screenMode), int(SC12));  // the mode clicked stays chosen after Cancel
    }

    // Keys typed faster than the program takes them arrive as one batch of Qt
    // events: each goes where the focus is once the keys before it have been
    // taken, as Windows delivers type-ahead. A mnemonic key in the batch moves
    // the focus before the text after it is typed, and an input method's
    // committed string keeps its place in the stream.
    void aBurstOfKeysAndComposedTextArrivesWholeAndInOrder() {
        HWND dialog = 0;
        std::string screenField, bitmapField;
        auto post = [](QWidget* receiver, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
            QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
            QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
        };
        auto postText = [&post](QWidget* receiver, const QString& text) {
            for (QChar c : text) {
                bool ascii = c.unicode() < 0x80 && c.isLetterOrNumber();
                post(receiver, ascii ? c.toUpper().unicode() : int(Qt::Key_unknown), Qt::NoModifier, QString(c));
            }
        };
        UiScript script;
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] { return ConvertDialogHasTheFirstEdit(&dialog); },
                  [&] {
                      // All of it at once, to the widget that has the focus now.
                      QWidget* first = QApplication::focusWidget();
                      postText(first, QStringLiteral("夕日夕日ab"));
                      post(first, Qt::Key_B, Qt::AltModifier, QStringLiteral("b"));  // "&Bitmap file:"
                      postText(first, QStringLiteral("out"));
                      auto* composed = new QInputMethodEvent;
                      composed->setCommitString(QStringLiteral("漢字"));
                      QCoreApplication::postEvent(first, composed);
                      postText(first, QStringLiteral(".bmp"));
                      // Back to the first field, whose text the mnemonic selects
                      // whole; End keeps it.
                      post(first, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));  // "MSX &Screen file:"
                      post(first, Qt::Key_End, Qt::NoModifier, QString());
                      postText(first, QStringLiteral("1"));
                  })
            .Step("the text has arrived", [&] { return DialogItemText(dialog, 101).size() > strlen("夕日夕日ab"); },
                  [&] {
                      screenField = DialogItemText(dialog, 101);
                      bitmapField = DialogItemText(dialog, 103);
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(QString::fromStdString(screenField), QStringLiteral("夕日夕日ab1"));
        QCOMPARE(QString::fromStdString(bitmapField), QStringLiteral("out漢字.bmp"));
    }

    // What a screen reader is told of the program's windows, from Qt's own
    // accessibility interfaces (the accessibility bus shows the same: see
    // tests/e2e/accessibility_e2e.sh).
    void readersAreToldRolesNamesRelationsAndValues() {
        HWND dialog = 0;
        QAccessible::Role mainRole{}, pictureRole{}, progressRole{}, dialogRole{}, fieldRole{}, radioRole{};
        QString mainName, pictureName, progressName, dialogName, screenName, secondName, bitmapName, groupName;
        QString browseName, browseKey;
        QVariant progressValue;
        bool progressLabelled = false, screenLabelled = false, radioInGroup = false, radiosOnlyInGroup = false;
        bool modal = false, checkedByReader = false;
        int groupChildren = -1;
        auto iface = [this](HWND window) { return QAccessible::queryAccessibleInterface(Shown(window)); };
        auto labelOf = [](QAccessibleInterface* field) {
            QList<QPair<QAccessibleInterface*, QAccessible::Relation>> labels = field->relations(QAccessible::Label);
            return labels.size() == 1 ? labels.first().first : nullptr;
        };
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  mainRole = iface(MainWindow())->role();
                  mainName = iface(MainWindow())->text(QAccessible::Name);
                  QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(ShownMain()->Client());
                  pictureRole = picture->role();
                  pictureName = picture->text(QAccessible::Name);
                  // A job's progress dialog, 37% done.
                  BeginJobProgress(MainWindow());
                  PumpAndReport(37);
                  QAccessibleInterface* percent = iface(GetDlgItem(appState.progressDialog, IDC_PERCENT));
                  progressRole = percent->role();
                  progressName = percent->text(QAccessible::Name);
                  progressValue = percent->valueInterface() ? percent->valueInterface()->currentValue() : QVariant();
                  QAccessibleInterface* label = labelOf(percent);
                  progressLabelled = label != nullptr && label->text(QAccessible::Name) == progressName;
                  EndJobProgress(MainWindow());
              });
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] { return ConvertDialogHasTheFirstEdit(&dialog); },
                  [&] {
                      QAccessibleInterface* box = iface(dialog);
                      dialogRole = box->role();
                      dialogName = box->text(QAccessible::Name);
                      modal = box->state().modal;
                      QAccessibleInterface* screen = iface(GetDlgItem(dialog, IDC_SCREENFILE));
                      fieldRole = screen->role();
                      screenName = screen->text(QAccessible::Name);
                      QAccessibleInterface* label = labelOf(screen);
                      screenLabelled = label != nullptr && label->text(QAccessible::Name) == screenName;
                      secondName = iface(GetDlgItem(dialog, IDC_SCREENFILE2))->text(QAccessible::Name);
                      bitmapName = iface(GetDlgItem(dialog, IDC_BITMAPFILE))->text(QAccessible::Name);
                      QAccessibleInterface* browse = iface(GetDlgItem(dialog, IDC_BROWSE1));
                      browseName = browse->text(QAccessible::Name);
                      browseKey = browse->actionInterface()->keyBindingsForAction(
                          QAccessibleActionInterface::pressAction()).value(0);
                      QAccessibleInterface* sc8 = iface(GetDlgItem(dialog, IDC_MODE_SC8));
                      radioRole = sc8->role();
                      QAccessibleInterface* group = sc8->parent();
                      radioInGroup = group != nullptr && group->role() == QAccessible::Grouping;
                      groupName = group != nullptr ? group->text(QAccessible::Name) : QString();
                      groupChildren = group != nullptr ? group->childCount() : -1;
                      radiosOnlyInGroup = group != nullptr && group->indexOfChild(sc8) == 9 && box->indexOfChild(sc8) < 0;
                      // A reader presses SC8 as a click would.
                      sc8->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                  })
            .Step("the program has checked SC8",
                  [&] { return IsDlgButtonChecked(dialog, IDC_MODE_SC8) == BST_CHECKED; },
                  [&] {
                      checkedByReader = iface(GetDlgItem(dialog, IDC_MODE_SC8))->state().checked;
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(mainRole, QAccessible::Window);  // a frame
        QCOMPARE(mainName, QStringLiteral("PIXADOR"));
        QCOMPARE(pictureRole, QAccessible::Graphic);
        QCOMPARE(pictureName, QStringLiteral("PIXADOR"));
        QCOMPARE(progressRole, QAccessible::ProgressBar);
        QCOMPARE(progressName, QStringLiteral("変換中です．．．"));
        QCOMPARE(progressValue, QVariant(37));
        QVERIFY(progressLabelled);
        QCOMPARE(dialogRole, QAccessible::Dialog);
        QCOMPARE(dialogName, QStringLiteral("Pixador"));
        QVERIFY(modal);
        QCOMPARE(fieldRole, QAccessible::EditableText);
        QCOMPARE(screenName, QStringLiteral("MSX Screen file:"));
        QVERIFY(screenLabelled);
        QCOMPARE(secondName, QStringLiteral("MSX Screen file:"));
        QCOMPARE(bitmapName, QStringLiteral("Bitmap file:"));
        QCOMPARE(browseName, QStringLiteral("参照(1)"));
        QCOMPARE(browseKey, QStringLiteral("Alt+1"));
        QCOMPARE(radioRole, QAccessible::RadioButton);
        QVERIFY(radioInGroup);
        QCOMPARE(groupName, QStringLiteral("Screen Mode"));
        QCOMPARE(groupChildren, SCREEN_MODE_COUNT);  // a button for every mode
        QVERIFY(radiosOnlyInGroup);
        QVERIFY(checkedByReader);
    }

    void browseButtonRunsTheOpenDialogAndFillsBothFields() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString chosen = folder.filePath(QStringLiteral("PICTURE.SC7"));
        QFile(chosen).open(QIODevice::WriteOnly);
        HWND dialog = 0;
        QFileDialog* open = nullptr;
        std::string screenField, bitmapField;
        bool openOverDialog = false;
        UiScript script;
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog is up", [&] { return (dialog = DialogCaptioned("Pixador")) != 0 && IsActiveQtWindow(Shown(dialog)); },
                  [&] {
                      // A mouse click on Browse 1, the real button.
                      QWidget* browse = Shown(GetDlgItem(dialog, 104));
                      Click(browse, browse->rect().center());
                  })
            .Step("the Open dialog is up over the Convert dialog",
                  [&] { return (open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                  [&] {
                      openOverDialog = open->parentWidget() != nullptr && open->parentWidget()->window() == Shown(dialog);
                      open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
                      PressKey(Qt::Key_Return);
                  })
            .Step("both fields are filled and the dialog has the keyboard again",
                  [&] { return !DialogItemText(dialog, 103).empty() && IsActiveQtWindow(Shown(dialog)); },
                  [&] {
                      screenField = DialogItemText(dialog, 101);
                      bitmapField = DialogItemText(dialog, 103);
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(QString::fromStdString(screenField), chosen);
        // Everything from the first dot of the path on becomes .BMP (the folder's
        // name has none).
        QString expectedBitmap = chosen.left(chosen.indexOf(u'.')) + QStringLiteral(".BMP");
        QVERIFY(!folder.path().contains(u'.'));
        QCOMPARE(QString::fromStdString(bitmapField), expectedBitmap);
        QVERIFY(openOverDialog);
    }

    void keysReachTheWindowWithTheShiftState() {
        MainWindowMessages messages;
        int horizontalMaximum = -1, horizontalShown = -1;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  win16::qt::ApplicationWindow* main = ShownMain();
                  main->resize(200, main->MenuBar()->height() + 100);
              })
            .Step("the bars are shown and the client area has the keyboard",
                  [&] { return ShownMain()->ScrollBar(SB_HORZ)->isVisible() &&
                               QApplication::focusWidget() == ShownMain()->Client(); },
                  [] { PressKey(Qt::Key_End); })
            .Step("End went to the bottom", [&] { return messages.EndedWith(WM_VSCROLL, SB_BOTTOM); },
                  [] { PressKey(Qt::Key_End, Qt::ShiftModifier); })
            .Step("Shift+End went to the right end", [&] { return messages.EndedWith(WM_HSCROLL, SB_BOTTOM) &&
                                                                  ShownMain()->ScrollBar(SB_HORZ)->value() ==
                                                                      GetScrollPos(MainWindow(), SB_HORZ); },
                  [&] {
                      int minimum = 0;
                      GetScrollRange(MainWindow(), SB_HORZ, &minimum, &horizontalMaximum);
                      horizontalShown = ShownMain()->ScrollBar(SB_HORZ)->value();
                      CloseMain();
                  });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(messages.Scrolls(WM_VSCROLL).size(), size_t(1));  // End alone: the vertical bar only
        QCOMPARE(messages.Scrolls(WM_HSCROLL).size(), size_t(1));  // Shift+End: the horizontal one
        QVERIFY(horizontalMaximum > 0);
        QCOMPARE(horizontalShown, horizontalMaximum);
    }

    void minimisingAndRestoringReachTheLayer() {
        bool minimisedInLayer = false;
        QSize restoredClient, layerClient;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] { ShownMain()->showMinimized(); })
            .Step("the layer has it minimised",
                  [&] {
                      win16::WindowView view;
                      return win16::GetWindowView(MainWindow(), &view) && view.minimized;
                  },
                  [&] {
                      minimisedInLayer = true;
                      ShownMain()->showNormal();
                  })
            .Step("the layer has it restored",
                  [&] {
                      win16::WindowView view;
                      return win16::GetWindowView(MainWindow(), &view) && !view.minimized &&
                             ShownMain()->Client()->size() == QSize(view.clientRect.right - view.clientRect.left,
                                                                    view.clientRect.bottom - view.clientRect.top);
                  },
                  [&] {
                      restoredClient = ShownMain()->Client()->size();
                      RECT r;
                      GetClientRect(MainWindow(), &r);
                      layerClient = QSize(r.right - r.left, r.bottom - r.top);
                      CloseMain();
                  });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QVERIFY(minimisedInLayer);
        // Restored to the outer size it had; the program's bars (shown while it
        // was minimised, as on Windows) may take their room from the client area.
        QCOMPARE(restoredClient, layerClient);
        QVERIFY(restoredClient.width() >= 512 - GetSystemMetrics(SM_CXVSCROLL) &&
                restoredClient.height() >= 424 - GetSystemMetrics(SM_CYHSCROLL));
    }

    void messageBoxAnswers_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes/No, default No: Escape ignored, Enter answers No")
            << int(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) << "escape-then-enter" << int(IDNO);
        QTest::newRow("Yes/No: Escape ignored, Yes clicked") << int(MB_YESNO | MB_ICONQUESTION) << "escape-then-yes"
                                                             << int(IDYES);
        QTest::newRow("Yes/No: Enter answers Yes, the first button") << int(MB_YESNO) << "enter" << int(IDYES);
        QTest::newRow("OK: Escape answers OK") << int(MB_OK) << "escape" << int(IDOK);
    }

    void messageBoxAnswers() {
        QFETCH(int, style);
        QFETCH(QString, action);
        QFETCH(int, answer);
        const char* text = "既にファイルが存在します。\n上書きしますか？";
        QMessageBox* box = nullptr;
        bool openAfterEscape = false;
        QString shownText, shownCaption;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        bool noIsDefault = false;
        UiScript script;
        script.Step("the box is up",
                    [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr &&
                                 box->isVisible(); },
                    [&] {
                        shownText = box->text();
                        shownCaption = box->windowTitle();
                        shownIcon = box->icon();
                        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                        if (action.startsWith("escape")) {
                            PressKey(Qt::Key_Escape);
                            openAfterEscape = box->isVisible();
                        }
                        if (action.endsWith("enter")) PressKey(Qt::Key_Return);
                        if (action.endsWith("yes")) box->button(QMessageBox::Yes)->click();
                    });
        script.Start();
        int result = MessageBox(0, text, "PIXADOR", static_cast<UINT>(style));
        QVERIFY(script.Finished());
        QCOMPARE(result, answer);
        QCOMPARE(shownText, QString::fromUtf8(text));
        QCOMPARE(shownCaption, QStringLiteral("PIXADOR"));
        QCOMPARE(shownIcon, (style & MB_ICONQUESTION) ? QMessageBox::Question : QMessageBox::NoIcon);
        QCOMPARE(noIsDefault, (style & MB_DEFBUTTON2) != 0);
        QCOMPARE(openAfterEscape, action.startsWith("escape") && (style & MB_TYPEMASK) == MB_YESNO);
    }

    void messageBoxButtonsSpeakTheDesktopsLanguage() {
        QTranslator japanese;
        QVERIFY(japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&japanese);
        QString yes, no;
        UiScript script;
        script.Step("the box is up", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        script.Start();
        int result = MessageBox(0, "?", "PIXADOR", MB_YESNO);
        QCoreApplication::removeTranslator(&japanese);
        QCOMPARE(result, int(IDNO));
        QCOMPARE(yes, japanese.translate("QPlatformTheme", "&Yes"));
        QCOMPARE(no, japanese.translate("QPlatformTheme", "&No"));
        QVERIFY(!yes.isEmpty() && yes != QStringLiteral("&Yes"));
    }

    void openDialogMatchesPatternsAsWindowsDoesAndReturnsTheFilterInUse() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char* name : {"x.sc8", "Y.S18", "noext", "z.bmp"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto listed = [](QFileDialog* dialog) {
            QStringList names;
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (view == nullptr || view->model() == nullptr) return names;
            QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                names << view->model()->index(row, 0, root).data().toString();
            }
            names.sort();
            return names;
        };
        QFileDialog* dialog = nullptr;
        QStringList underScreen8, underAll, underScreenFiles;
        UiScript script;
        script.Step("the Open dialog lists the folder",
                    [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr &&
                                 listed(dialog).size() == 2; },
                    [&] {
                        underScreen8 = listed(dialog);
                        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                        types->setCurrentIndex(1);
                        emit types->activated(1);
                    })
            .Step("the second filter is in use", [&] { return listed(dialog).contains(QStringLiteral("noext")); }, [&] {
                underAll = listed(dialog);
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                types->setCurrentIndex(2);
                emit types->activated(2);
            })
            .Step("the third filter is in use", [&] { return !listed(dialog).contains(QStringLiteral("noext")); }, [&] {
                underScreenFiles = listed(dialog);
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("x.sc8"));
                PressKey(Qt::Key_Return);
            });
        script.Start();
        char name[256] = "";
        std::string folderName = folder.path().toStdString();
        OPENFILENAME request = {};
        request.lStructSize = sizeof request;
        // A description without the patterns in it, as the program's own last
        // but one filter has.
        request.lpstrFilter = "Screen 8 file(*.S?8)\0*.S?8\0All files (*.*)\0*.*\0MSX Screen File\0*.S??\0";
        request.nFilterIndex = 1;
        request.lpstrFile = name;
        request.nMaxFile = sizeof name;
        request.lpstrInitialDir = folderName.c_str();
        request.Flags = OFN_HIDEREADONLY;
        BOOL chosen = GetOpenFileName(&request);
        QVERIFY(script.Finished());
        QVERIFY(chosen);
        QCOMPARE(underScreen8, QStringList({"Y.S18", "x.sc8"}));
        QCOMPARE(underAll, QStringList({"Y.S18", "noext", "x.sc8", "z.bmp"}));
        QCOMPARE(underScreenFiles, QStringList({"Y.S18", "x.sc8"}));
        QCOMPARE(QString::fromLocal8Bit(name), folder.filePath(QStringLiteral("x.sc8")));
        QCOMPARE(int(request.nFilterIndex), 3);
    }

    void droppedFilesReachTheWindowInOrderAndThePictureIsPaintedOneToOne() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString first = folder.filePath(QStringLiteral("FIRST.SC8")), second = folder.filePath(QStringLiteral("SECOND.SC8"));
        WriteScreen8(first);
        WriteScreen8(second);
        MainWindowMessages messages;
        bool samePixels = false, dragAccepted = false;
        QSize client;
        QString title;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  auto* data = new QMimeData;
                  data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
                  QWidget* area = ShownMain()->Client();
                  // As the desktop delivers a drop: the drag enters, then it is dropped.
                  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(area, &enter);
                  dragAccepted = enter.isAccepted();
                  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(area, &drop);
                  delete data;
              })
            .Step("the picture is shown",
                  [&] { return appState.imageReady && ShownMain()->Client()->size() == QSize(256, 212); },
                  [&] {
                      client = ShownMain()->Client()->size();
                      title = ShownMain()->windowTitle();
                      const win16::Surface* surface = win16::GetClientSurface(MainWindow());
                      QImage shown = ShownMain()->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                      samePixels = surface != nullptr && shown.size() == QSize(surface->width, surface->height);
                      for (int y = 0; samePixels && y < surface->height; ++y) {
                          for (int x = 0; samePixels && x < surface->width; ++x) {
                              samePixels = (shown.pixel(x, y) & 0xFFFFFF) == surface->At(x, y);
                          }
                      }
                      CloseMain();
                  });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(messages.Dropped(), std::vector<std::string>({first.toStdString(), second.toStdString()}));
        QCOMPARE(client, QSize(256, 212));
        QVERIFY(title.contains(QStringLiteral("FIRST.SC8")));
        QVERIFY(samePixels);
        QVERIFY(dragAccepted);
    }

    // Ctrl and + from the keyboard zooms a viewed picture to 2x (each pixel a 2 x 2
    // block on the screen), Fit Window fits it, and the real Size menu shows 2x
    // checked and 60 Hz pixels chosen from it.
    void ctrlPlusZoomsAndTheSizeMenuShowsTheChoice() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString name = folder.filePath(QStringLiteral("ZOOM.SC8"));
        WriteScreen8(name);
        auto actionOf = [this](WORD id) -> QAction* {
            for (QAction* action : ShownMain()->MenuBar()->findChildren<QAction*>()) {
                if (action->data().toInt() == id) return action;
            }
            return nullptr;
        };
        bool blocks = false, twoChecked = false, sixtyChecked = false;
        QSize fitted, shaped;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  strcpy(appState.chosenFile, name.toUtf8().constData());
                  ViewRequest(MainWindow());
              })
            .Step("the picture is shown", [&] { return appState.imageReady && MainReady(); },
                  [] { PressKey(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier); })
            .Step("the picture is zoomed", [&] { return appState.zoom == 2; },
                  [&] { actionOf(IDM_FITWINDOW)->trigger(); })
            .Step("the window fits it", [&] { return ShownMain()->Client()->size() == QSize(512, 424); },
                  [&] {
                      fitted = ShownMain()->Client()->size();
                      QImage shown = ShownMain()->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                      const win16::Surface* surface = win16::GetClientSurface(MainWindow());
                      blocks = surface != nullptr && shown.size() == fitted;
                      for (int y = 0; blocks && y < 424; ++y) {
                          for (int x = 0; blocks && x < 512; ++x) {
                              blocks = shown.pixel(x, y) == shown.pixel(x & ~1, y & ~1);
                          }
                      }
                      blocks = blocks && shown.pixel(0, 0) != shown.pixel(2, 0);
                      QAction* two = actionOf(IDM_ZOOM1 + 1);
                      twoChecked = two != nullptr && two->isChecked();
                      actionOf(IDM_SHAPE_60HZ)->trigger();
                  })
            .Step("60 Hz pixels are chosen", [&] { return appState.pixelShape == SHAPE_60HZ; },
                  [&] { actionOf(IDM_FITWINDOW)->trigger(); })
            .Step("the window fits the shaped picture",
                  [&] { return ShownMain()->Client()->size().width() > 512; },
                  [&] {
                      shaped = ShownMain()->Client()->size();
                      QAction* sixty = actionOf(IDM_SHAPE_60HZ);
                      sixtyChecked = sixty != nullptr && sixty->isChecked() && !actionOf(IDM_SHAPE_SQUARE)->isChecked();
                      CloseMain();
                  });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(fitted, QSize(512, 424));
        QVERIFY(blocks);
        QVERIFY(twoChecked);
        QCOMPARE(shaped, QSize(ShapedWidth(256, 212, SHAPE_60HZ, 2), 424));
        QVERIFY(sixtyChecked);
    }

    void dialogFontIsMeasuredFromAFontWithJapaneseGlyphs() {
        QFont font = win16::qt::DialogFont("", 0);
        win16::DialogFontMetrics units = presentation_->MeasureDialogFont("", 0);
        QFontMetrics metrics(font);
        QVERIFY(metrics.inFontUcs4(U'変'));
        QVERIFY(metrics.inFontUcs4(U'ﾌ'));
        QVERIFY(QFontInfo(font).family().contains(QStringLiteral("IPA")));
        QCOMPARE(units.height, metrics.height());
        QCOMPARE(units.averageWidth, metrics.horizontalAdvance(QStringLiteral("x")));  // a fixed-pitch half width
        // The base units of Windows' own system font, so that dialogs keep their size.
        QCOMPARE(units.averageWidth, 8);
        QCOMPARE(units.height, 16);
    }

    // A menu the program greys stays grey on the bar, one it does not stays as it
    // is while the window is disabled and enabled again (so that the bar need not
    // be laid out anew each time).
    void aMenuOnTheBarIsGreyOnlyWhenTheProgramGreysIt() {
        QWidget window;
        auto* bar = new QMenuBar(&window);
        win16::MenuTemplate menu;
        menu.items.push_back(win16::MenuItemTemplate{MF_POPUP, 0, "&File", {{0, 1, "&Open", {}}}});
        menu.items.push_back(win16::MenuItemTemplate{MF_POPUP | MF_GRAYED, 0, "&Mode", {{0, 2, "SC&8", {}}}});
        win16::qt::FillMenuBar(bar, menu, 0);
        auto states = [bar] {
            QList<bool> enabled;
            for (QAction* action : bar->actions()) enabled.append(action->isEnabled());
            return enabled;
        };
        const QList<bool> own{true, false};
        QCOMPARE(states(), own);
        window.setEnabled(false);
        QCOMPARE(states(), own);
        window.setEnabled(true);
        QCOMPARE(states(), own);
    }

    // A job's percent is set after every step; Qt is given a label's text when
    // it next takes its events, the last text set, as plain text (an '&' would
    // make it rich text, underlined).
    void aLabelShowsItsLastTextWhenQtNextTakesItsEvents() {
        HWND dialog = CreateDialog(appState.instance, "ConvBox", 0, MakeProcInstance(CONVBOX, appState.instance));
        QVERIFY(dialog != 0);
        auto* label = qobject_cast<QLabel*>(Shown(GetDlgItem(dialog, IDC_PERCENT)));
        QVERIFY(label != nullptr);
        char text[16];
        for (int percent = 0; percent <= 100; ++percent) {
            wsprintf(text, "%d%%", percent);
            SetDlgItemText(dialog, IDC_PERCENT, text);
        }
        MSG message;
        PeekMessage(&message, 0, 0, 0, PM_NOREMOVE);  // a job's poll
        QCOMPARE(label->text(), QStringLiteral("100%"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Set again at once, the poll perhaps skipped so soon after the last:
        // Qt's own loop hands it over before it paints.
        SetDlgItemText(dialog, IDC_PERCENT, "7%");
        PeekMessage(&message, 0, 0, 0, PM_NOREMOVE);
        QCoreApplication::processEvents();
        QCOMPARE(label->text(), QStringLiteral("7%"));
        SetDlgItemText(dialog, IDC_PERCENT, "&Stop");
        QCoreApplication::processEvents();
        QCOMPARE(label->textFormat(), Qt::RichText);
        // A label that goes before its text is handed over is simply gone.
        SetDlgItemText(dialog, IDC_PERCENT, "8%");
        DestroyWindow(dialog);
        QCoreApplication::processEvents();
    }

    // With a popup open, Left and Right go to the neighbouring popup; none of
    // the keys reaches the window behind, whose bars stay where they were.
    void leftAndRightInAnOpenMenuMoveToTheNeighbouringPopup() {
        MainWindowMessages messages;
        QStringList popups;
        int horizontal = -1, vertical = -1;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  win16::qt::ApplicationWindow* main = ShownMain();
                  main->resize(200, main->MenuBar()->height() + 100);
              })
            .Step("the bars are shown", [&] { return ShownMain()->ScrollBar(SB_HORZ)->isVisible(); },
                  [&] {
                      horizontal = GetScrollPos(MainWindow(), SB_HORZ);
                      vertical = GetScrollPos(MainWindow(), SB_VERT);
                      PressKey(Qt::Key_F, Qt::AltModifier);
                  })
            .Step("the File menu is open", [] { return OpenPopup() == "&File"; }, [&] {
                popups << OpenPopup();
                PressKey(Qt::Key_Right);
            })
            .Step("the Size menu is open", [] { return OpenPopup() == "&Size"; }, [&] {
                popups << OpenPopup();
                PressKey(Qt::Key_Right);
            })
            .Step("the Help menu is open", [] { return OpenPopup() == "&Help"; }, [&] {
                popups << OpenPopup();
                PressKey(Qt::Key_Left);
            })
            .Step("the Size menu is open again", [] { return OpenPopup() == "&Size"; }, [&] {
                popups << OpenPopup();
                PressKey(Qt::Key_Escape);
            })
            .Step("the popup is closed", [] { return OpenPopup().isEmpty(); }, [] { PressKey(Qt::Key_Escape); })
            .Step("the main window has the keyboard again",
                  [&] { return MainReady() && QApplication::focusWidget() == ShownMain()->Client(); },
                  [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(popups, QStringList({"&File", "&Size", "&Help", "&Size"}));
        QVERIFY(horizontal == 0 && vertical == 0);
        QVERIFY(messages.Scrolls(WM_HSCROLL).empty());
        QVERIFY(messages.Scrolls(WM_VSCROLL).empty());
        QCOMPARE(GetScrollPos(MainWindow(), SB_HORZ), horizontal);
    }

    void f10AndAltSelectTheMenuBar_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("F10") << int(Qt::Key_F10);
        QTest::newRow("Alt pressed and released") << int(Qt::Key_Alt);
    }

    // The bar takes the keyboard with File selected (and drawn selected), no
    // popup open; Right selects Size, Down opens it, Escape twice gives the
    // keyboard back to the window. No key reaches the window meanwhile.
    void f10AndAltSelectTheMenuBar() {
        QFETCH(int, key);
        MainWindowMessages messages;
        QImage plain, selected;
        QRect fileItem;
        QString first, second, opened;
        bool popupAtFirst = true;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  QMenuBar* bar = ShownMain()->MenuBar();
                  plain = Picture(bar);
                  fileItem = bar->actionGeometry(bar->actions().first());
                  PressKey(Qt::Key(key), key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
              })
            .Step("the menu bar has the keyboard", [&] { return ShownMain()->MenuBar()->hasFocus(); }, [&] {
                first = SelectedMenu();
                popupAtFirst = !OpenPopup().isEmpty();
                selected = Picture(ShownMain()->MenuBar());
                PressKey(Qt::Key_Right);
            })
            .Step("Size is selected", [&] { return SelectedMenu() == "&Size"; }, [&] {
                second = SelectedMenu();
                PressKey(Qt::Key_Down);
            })
            .Step("the Size menu is open", [] { return !OpenPopup().isEmpty(); }, [&] {
                opened = OpenPopup();
                PressKey(Qt::Key_Escape);
            })
            .Step("the popup is closed", [] { return OpenPopup().isEmpty(); }, [] { PressKey(Qt::Key_Escape); })
            .Step("the main window has the keyboard again",
                  [&] { return MainReady() && QApplication::focusWidget() == ShownMain()->Client(); },
                  [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QCOMPARE(first, QStringLiteral("&File"));
        QVERIFY(!popupAtFirst);
        QCOMPARE(second, QStringLiteral("&Size"));
        QCOMPARE(opened, QStringLiteral("&Size"));
        // The selection shows, on the File item only.
        QCOMPARE(selected.size(), plain.size());
        QVERIFY(selected.copy(fileItem) != plain.copy(fileItem));
        QRect rest(fileItem.right() + 1, 0, plain.width() - fileItem.right() - 1, plain.height());
        QVERIFY(selected.copy(rest) == plain.copy(rest));
        QVERIFY(messages.Scrolls(WM_HSCROLL).empty() && messages.Scrolls(WM_VSCROLL).empty());
    }

    // Tab and the arrow keys move the focus in the Convert dialog: the button
    // or radio button that has it is drawn with the style's focus frame, and a
    // radio button reached by an arrow is the mode chosen, as after a click.
    void theFocusShowsOnButtonsAndArrowsChooseTheMode() {
        HWND dialog = 0;
        QWidget* browse = nullptr;
        QImage browseFocused, browsePlain, sc7Focused, sc7Plain;
        QStyle::State browseState{}, sc7intState{};
        int modeAfterArrow = -1;
        bool secondFieldEnabled = false;
        UiScript script;
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] { return ConvertDialogHasTheFirstEdit(&dialog); },
                  [&] {
                      browse = Shown(GetDlgItem(dialog, 104));
                      browsePlain = Picture(browse);
                      PressKey(Qt::Key_Tab);
                  })
            .Step("Browse 1 has the focus", [&] { return GetFocus() == GetDlgItem(dialog, 104) && browse->hasFocus(); },
                  [&] {
                      QStyleOption option;
                      option.initFrom(browse);
                      browseState = option.state;
                      browseFocused = Picture(browse);
                      sc7Plain = Picture(Shown(GetDlgItem(dialog, 107)));
                      PressKey(Qt::Key_7, Qt::AltModifier);
                  })
            .Step("SC7 has the focus", [&] { return GetFocus() == GetDlgItem(dialog, 107) && Shown(GetFocus())->hasFocus(); },
                  [&] {
                      sc7Focused = Picture(Shown(GetDlgItem(dialog, 107)));
                      PressKey(Qt::Key_Down);
                  })
            .Step("SC7INT has the focus", [&] { return GetFocus() == GetDlgItem(dialog, 108) && Shown(GetFocus())->hasFocus(); },
                  [&] {
                      QStyleOption option;
                      option.initFrom(Shown(GetDlgItem(dialog, 108)));
                      sc7intState = option.state;
                      modeAfterArrow = appState.screenMode;
                      secondFieldEnabled = Shown(GetDlgItem(dialog, 102))->isEnabled();
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QVERIFY(browseState & QStyle::State_HasFocus);
        QVERIFY(browseState & QStyle::State_KeyboardFocusChange);
        QVERIFY(browseFocused != browsePlain);
        QVERIFY(sc7Focused != sc7Plain);
        QVERIFY(sc7intState & QStyle::State_HasFocus);
        QVERIFY(sc7intState & QStyle::State_KeyboardFocusChange);
        QCOMPARE(modeAfterArrow, 1);  // SC7INT
        QVERIFY(secondFieldEnabled);
    }

    // The About box opens with the keyboard on OK, and OK shows it: the style's
    // focus frame, as on Windows, where the button with the focus is always marked.
    void theAboutBoxShowsTheFocusOnOk() {
        QStyle::State okState{};
        QImage okFocused, okPlain;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); },
                    [] { PressKey(Qt::Key_H, Qt::AltModifier); })
            .Step("the Help menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_A); })
            .Step("the About box has the keyboard on OK",
                  [&] {
                      HWND about = DialogCaptioned("PIXADOR");
                      return about != 0 && IsActiveQtWindow(Shown(about)) && GetFocus() == GetDlgItem(about, IDOK) &&
                             Shown(GetFocus())->hasFocus();
                  },
                  [&] {
                      QWidget* ok = Shown(GetFocus());
                      QStyleOption option;
                      option.initFrom(ok);
                      okState = option.state;
                      okFocused = Picture(ok);
                      ok->clearFocus();
                      okPlain = Picture(ok);
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the About box is gone", [&] { return MainReady() && ShownMain()->isEnabled(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QVERIFY(okState & QStyle::State_HasFocus);
        QVERIFY(okState & QStyle::State_KeyboardFocusChange);
        QVERIFY(okFocused != okPlain);
    }

    // A conversion whose screen file is read slowly (the read held at a gate):
    // meanwhile the closed Convert dialog is gone from the screen, the progress
    // dialog is drawn with its texts and button, and Escape ends the job while
    // the read still waits.
    void aSlowReadLetsTheWindowPaintAndEscapeStopIt() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString screen = folder.filePath(QStringLiteral("SLOW.SC8"));
        WriteScreen8(screen);
        auto gate = std::make_shared<ReadGate>();
        win16::SetReadDelay([gate] { gate->Wait(); });
        PaintCounter paints;
        HWND convert = 0;
        bool convertGone = false, progressDrawn = false, endedWhileWaiting = false;
        QString percentShown;
        UiScript script;
        ChooseConvertByKeyboard(script)
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] { return ConvertDialogHasTheFirstEdit(&convert); },
                  [&] {
                      TypeText(screen);
                      PressKey(Qt::Key_B, Qt::AltModifier);
                      TypeText(folder.filePath(QStringLiteral("SLOW.BMP")));
                      PressKey(Qt::Key_8, Qt::AltModifier);
                      PressKey(Qt::Key_Return);
                  })
            .Step("the progress dialog is drawn while the read waits",
                  [&] {
                      if (appState.progressDialog == 0 || gate->Passed() != 0) return false;
                      auto* percent = qobject_cast<QLabel*>(Shown(GetDlgItem(appState.progressDialog, IDC_PERCENT)));
                      QWidget* cancel = Shown(GetDlgItem(appState.progressDialog, IDCANCEL));
                      return percent != nullptr && cancel != nullptr && percent->text() == QStringLiteral("0%") &&
                             paints.Of(percent) > 0 && paints.Of(cancel) > 0;
                  },
                  [&] {
                      convertGone = !IsWindow(convert) && Shown(convert) == nullptr;
                      progressDrawn = true;
                      percentShown = qobject_cast<QLabel*>(Shown(GetDlgItem(appState.progressDialog, IDC_PERCENT)))->text();
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the job has ended", [&] { return appState.progressDialog == 0 && MainReady(); },
                  [&] {
                      endedWhileWaiting = gate->Passed() == 0;
                      CloseMain();
                  });
        script.Start();
        int result = RunProgram();
        gate->Open();
        for (int i = 0; i < 500 && win16::AbandonedReadsInFlight() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        win16::SetReadDelay({});
        QCOMPARE(result, 0);
        QVERIFY(script.Finished());
        QVERIFY(convertGone);
        QVERIFY(progressDrawn);
        QCOMPARE(percentShown, QStringLiteral("0%"));
        QVERIFY(endedWhileWaiting);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SLOW.BMP"))));
        QCOMPARE(win16::AbandonedReadsInFlight(), 0);
    }

    // While the About box is up the main window refuses input but looks as it
    // did: menu bar, client area and bars, pixel for pixel.
    void aDisabledWindowKeepsItsLook() {
        QImage before, during;
        bool disabledMeanwhile = false;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] {
                  win16::qt::ApplicationWindow* main = ShownMain();
                  main->resize(200, main->MenuBar()->height() + 100);
              })
            .Step("the bars are shown", [&] { return ShownMain()->ScrollBar(SB_HORZ)->isVisible(); },
                  [&] {
                      before = Picture(ShownMain());
                      PressKey(Qt::Key_H, Qt::AltModifier);
                  })
            .Step("the Help menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_A); })
            .Step("the About box has the keyboard",
                  [&] { HWND about = DialogCaptioned("PIXADOR");
                        return about != 0 && IsActiveQtWindow(Shown(about)); },
                  [&] {
                      disabledMeanwhile = !ShownMain()->isEnabled() && !ShownMain()->MenuBar()->isEnabled();
                      during = Picture(ShownMain());
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the About box is gone", [&] { return MainReady() && ShownMain()->isEnabled(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        QVERIFY(disabledMeanwhile);
        QCOMPARE(during.size(), before.size());
        QVERIFY(during == before);
    }

    // A failed View: its box comes up centred on the main window, as far in as
    // the screen lets it (the window is near the screen's right edge here),
    // and the program paints what the screen shows again (an expose) while the
    // box waits and after it -- white, since the picture is gone.
    void aBoxLetsTheProgramPaintAndAnExposedAreaIsPaintedAgain() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString picture = folder.filePath(QStringLiteral("FIRST.SC8"));
        QString missing = folder.filePath(QStringLiteral("MISSING.SC8"));
        WriteScreen8(picture);
        auto drop = [this](const QString& name) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(name)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ShownMain()->Client(), &enter);
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ShownMain()->Client(), &event);
        };
        auto expose = [this](const QRect& area) {
            QExposeEvent event{QRegion(area)};
            QApplication::sendEvent(ShownMain()->Client()->windowHandle(), &event);
        };
        auto pixel = [](int x, int y) { return win16::GetClientSurface(MainWindow())->At(x, y); };
        QMessageBox* box = nullptr;
        QRect boxPlace, screen, mainPlace;
        DWORD duringBox = 0, outsideDuringBox = 0, afterBox = 0, outsideAfterBox = 0;
        DWORD picturePixel = 0, pictureOutside = 0;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); }, [&] { drop(picture); })
            .Step("the picture is shown", [&] { return appState.imageReady && MainReady(); }, [&] {
                picturePixel = pixel(100, 100);
                // Above the middle, where the failed View's progress dialog may have
                // been shown for a moment (and the window then painted anew).
                pictureOutside = pixel(150, 20);
                QRect area = ShownMain()->screen()->availableGeometry();
                ShownMain()->move(area.right() - ShownMain()->frameGeometry().width() / 2 - 20, area.top() + 40);
                drop(missing);
            })
            .Step("the box is up",
                  [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr &&
                               box->isVisible(); },
                  [&] {
                      boxPlace = box->frameGeometry();
                      screen = box->screen()->availableGeometry();
                      mainPlace = ShownMain()->frameGeometry();
                      expose(QRect(90, 90, 20, 20));
                  })
            .Step("the exposed part is painted while the box waits", [&] { return pixel(100, 100) != picturePixel; },
                  [&] {
                      duringBox = pixel(100, 100);
                      outsideDuringBox = pixel(150, 20);
                      PressKey(Qt::Key_Return);
                  })
            .Step("the box is gone", [&] { return QApplication::activeModalWidget() == nullptr && MainReady(); },
                  [&] { expose(QRect(140, 140, 20, 20)); })
            .Step("the exposed part is painted", [&] { return pixel(150, 150) != picturePixel; }, [&] {
                afterBox = pixel(150, 150);
                outsideAfterBox = pixel(200, 30);
                CloseMain();
            });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        QVERIFY(script.Finished());
        // In the middle of the screen, not placed over the main window by Qt.
        QCOMPARE(boxPlace.y(), mainPlace.y() + (mainPlace.height() - boxPlace.height()) / 2);
        QVERIFY(mainPlace.x() + (mainPlace.width() - boxPlace.width()) / 2 > screen.right() + 1 - boxPlace.width());
        QCOMPARE(boxPlace.right(), screen.right());
        QCOMPARE(duringBox, DWORD(0xFFFFFF));
        QCOMPARE(outsideDuringBox, pictureOutside);  // not exposed: the first picture still
        QCOMPARE(afterBox, DWORD(0xFFFFFF));
        QVERIFY(outsideAfterBox != DWORD(0xFFFFFF));  // SCREEN 8 colours are never pure white
    }

    void helpOpensTheDocumentAndHelpQuitClosesIt() {
        QVERIFY(WinHelp(0, "PIXADOR.HLP", HELP_INDEX, 0));
        QTextBrowser* help = presentation_->HelpWindow();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QVERIFY(help->source().toLocalFile().endsWith(QStringLiteral("pixador.html")));
        QVERIFY(!help->toPlainText().isEmpty());
        QVERIFY(WinHelp(0, "PIXADOR.HLP", HELP_QUIT, 0));
        QVERIFY(!help->isVisible());
        QVERIFY(!WinHelp(0, "NOSUCH.HLP", HELP_INDEX, 0));
    }
};

QTEST_MAIN(PresentationTest)
#include "presentation_test.moc"
