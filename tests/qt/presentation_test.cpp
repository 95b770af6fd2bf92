// The program in Qt windows (offscreen): menus, dialogs, keys, scroll bars,
// message boxes, the Open dialog, drops and help, each driven as a user would.
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QUrl>
#include <memory>

#include "tests/qt/qt_test_support.h"
#include "tests/qt/ui_script.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "win16/message_observer.h"
#include "win16/qt/application_window.h"
#include "win16/qt/dialog_font.h"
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

}  // namespace

class PresentationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<win16::qt::QtPresentation> presentation_;

    QWidget* Shown(HWND window) const { return presentation_->WidgetOf(window); }
    win16::qt::ApplicationWindow* ShownMain() const {
        return qobject_cast<win16::qt::ApplicationWindow*>(Shown(MainWindow()));
    }
    bool MainReady() const { return IsActiveQtWindow(ShownMain()); }
    void CloseMain() {
        if (QWidget* main = ShownMain()) main->close();
    }
    static int RunProgram() { return WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL); }

private slots:
    void init() {
        win16::ResetWindowLayer();
        QVERIFY(win16::LoadProgramResources());
        ResetAppState();
        presentation_ = std::make_unique<win16::qt::QtPresentation>();
        win16::SetPresentation(presentation_.get());
    }

    void cleanup() {
        win16::SetPresentation(nullptr);
        presentation_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        win16::ResetWindowLayer();
    }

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
        bool radioCheckedByQtAlone = true, focusFollowedTab = false;
        QRadioButton* sc8 = nullptr;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); },
                    [] { PressKey(Qt::Key_F, Qt::AltModifier); })
            .Step("the File menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_C); })
            .Step("the Convert dialog has the keyboard in its first edit",
                  [&] {
                      dialog = DialogCaptioned("Pixador");
                      return dialog != 0 && IsActiveQtWindow(Shown(dialog)) &&
                             QApplication::focusWidget() == Shown(GetDlgItem(dialog, 101));
                  },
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
                      sc8 = qobject_cast<QRadioButton*>(Shown(GetDlgItem(dialog, 109)));
                      Click(sc8, QPoint(4, sc8->height() / 2));
                      radioCheckedByQtAlone = sc8->isChecked();
                  })
            .Step("the program has checked SC8", [&] { return sc8->isChecked() && IsDlgButtonChecked(dialog, 109); },
                  [&] { PressKey(Qt::Key_Tab); })
            .Step("the focus has moved in the layer and on the screen",
                  [&] {
                      HWND focus = GetFocus();
                      return focus != GetDlgItem(dialog, 109) && QApplication::focusWidget() == Shown(focus);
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
        QVERIFY(!radioCheckedByQtAlone);
        QVERIFY(focusFollowedTab);
        QCOMPARE(int(appState.screenMode), 2);  // SC8 stays chosen after Cancel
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
        script.Step("the main window is up", [&] { return MainReady(); },
                    [] { PressKey(Qt::Key_F, Qt::AltModifier); })
            .Step("the File menu is open", [] { return QApplication::activePopupWidget() != nullptr; },
                  [] { PressKey(Qt::Key_C); })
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
