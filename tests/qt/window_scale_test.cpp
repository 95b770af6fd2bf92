// The program's windows at a whole scale (offscreen): the factor the desktop
// program would choose for this environment, the Convert dialog's controls that
// many times their size with their circles and texts inside them and inside
// their group box, the picture exactly its nearest-neighbour enlargement, and the
// Open dialog's size and date columns wide enough to read. Run by ctest with
// several environments; PIXADOR_EXPECTED_SCALE says which factor each must give.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "tests/qt/qt_test_support.h"
#include "tests/qt/ui_script.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "win16/command_line.h"
#include "win16/qt/application_window.h"
#include "win16/qt/handed_input.h"
#include "win16/qt/start_arguments.h"
#include "win16/qt/window_scale.h"
#include "win16/resources.h"
#include "win16/win16.h"

using namespace qt_test;

namespace {

// Compares what Qt really lays out and draws with what the window layer holds, at the factor the
// environment names (read as 0 when it is unset). Tests that need a running program or dialog
// queue steps in a UiScript, start it and then make a call that blocks; the steps run from a timer
// inside that call's message loop. They record findings in locals captured by reference and close
// the window so that the call returns, and the assertions follow. The scale has to be chosen
// before the QApplication exists, which is why the file has its own main.
int ExpectedScale() { return qEnvironmentVariableIntValue("PIXADOR_EXPECTED_SCALE"); }

// Gives the label as it is drawn, for measuring and for messages: "&Screen" becomes "Screen".
// QString::remove changes the string in place, hence the copy.
QString WithoutMnemonic(const QString& text) {
    QString plain = text;
    return plain.remove(u'&');
}

// A control's rectangle in its dialog's client area, as the layer holds it.
QRect LayerRect(HWND control) {
    win16::WindowView view, parent;
    win16::GetWindowView(control, &view);
    win16::GetWindowView(view.parent, &parent);
    // Both views use the same coordinates, so subtracting the parent's client origin gives a
    // position inside the dialog: a control at 130 in a client area starting at 100 is at x 30.
    // The control must be a live child window, because neither lookup's result is checked.
    return QRect(view.windowRect.left - parent.clientRect.left, view.windowRect.top - parent.clientRect.top,
                 view.windowRect.right - view.windowRect.left, view.windowRect.bottom - view.windowRect.top);
}

}  // namespace

// Qt Test runs each private slot below as a test, with init before it and cleanup after it, so no
// test inherits another's windows or state.
class WindowScaleTest : public QObject, protected ShownProgram {
    Q_OBJECT

private:
    // Blocks until the program ends and returns its exit value. The command line is a local string
    // because WinMain takes a writable buffer, which has to last for the whole call.
    static int RunProgram(const std::vector<std::string>& files = {}) {
        std::string commandLine = win16::CommandLineOf(files);
        return WinMain(1, 0, commandLine.data(), SW_SHOWNORMAL);
    }

private slots:
    void init() { QVERIFY(StartShownLayer()); }
    void cleanup() { EndShownLayer(); }

    void wholeFactorsForDpisAndPixadorScale() {
        // The steps up lie at 1.75 and 2.75 times 96, not at the halves: 167 stays at 1 and 168
        // gives 2, while 240, which is 2.5 times 96, is still 2. Zero falls back to 1 and a huge
        // value stops at 8.
        const std::pair<double, int> steps[] = {{0, 1},   {72, 1},  {96, 1},  {120, 1}, {144, 1},  {167, 1},
                                                {168, 2}, {192, 2}, {240, 2}, {264, 3}, {288, 3}, {5000, 8}};
        for (auto [dpi, factor] : steps) QCOMPARE(win16::qt::WholeScaleForDpi(dpi), factor);
        // A factor is one bare digit from 1 to 8. Forms that a lenient number parser would take,
        // such as " 2", "02" and "2x", give 0 like a null pointer does.
        const std::pair<const char*, int> texts[] = {{"1", 1},  {"2", 2},   {"8", 8},  {"9", 0},    {"0", 0},
                                                     {"1.5", 0}, {"two", 0}, {"", 0},   {" 2", 0},   {"2x", 0},
                                                     {"-2", 0}, {"02", 0},  {nullptr, 0}};
        for (auto [text, factor] : texts) QCOMPARE(win16::qt::WindowScaleFromText(text), factor);
    }

    void startArgumentsAreHelpVersionAndFiles() {
        auto read = [](std::vector<std::string> words) {
            // The reader expects the program's name in argv[0], so one is put in front. This has
            // to come before the pointers are gathered, since inserting may move the strings.
            words.insert(words.begin(), "pixador");
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            return win16::qt::ReadStartArguments(static_cast<int>(argv.size()), argv.data());
        };
        // A lone "-" counts as a file. The first "--" is dropped and ends the options, so "--help"
        // and "-B.SC7" after it are files too, leaving four names from five words.
        win16::qt::StartArguments files = read({"A.SC8", "-", "--", "--help", "-B.SC7"});
        QVERIFY(!files.help && !files.version && files.problem.empty());
        QCOMPARE(files.files, (std::vector<std::string>{"A.SC8", "-", "--help", "-B.SC7"}));
        QVERIFY(read({"--help"}).help);
        QVERIFY(read({"A.SC8", "-h"}).help);
        QVERIFY(read({"--version"}).version);
        QVERIFY(read({"-V"}).version);
        QCOMPARE(read({"-x", "A.SC8"}).problem, std::string("unknown option -x"));
        QCOMPARE(read({"--colour"}).problem, std::string("unknown option --colour"));
        QVERIFY(read({}).files.empty());
        // Qt's own options, with their values, are Qt's whether it took them out
        // yet or not; -platform says where the window opens.
        win16::qt::StartArguments qt = read({"-style", "fusion", "--platform", "offscreen", "-reverse",
                                             "-qwindowtitle=T", "--display", ":3", "A.SC8"});
        // "-style" and "--display" take the next word as their value, "-qwindowtitle=T" carries
        // its own and "-reverse" has none, so A.SC8 is the one word left as a file.
        QVERIFY(qt.problem.empty());
        QVERIFY(qt.platformGiven);
        QCOMPARE(qt.display, std::string(":3"));
        QCOMPARE(qt.files, std::vector<std::string>{"A.SC8"});
        QCOMPARE(read({"-display=:7"}).display, std::string(":7"));
        QVERIFY(read({"A.SC8"}).display.empty());
        QVERIFY(!read({"A.SC8"}).platformGiven);
        // An option's name must match as a whole; beginning like "-style" is not enough.
        QCOMPARE(read({"-stylex", "A.SC8"}).problem, std::string("unknown option -stylex"));
    }

    void theScreenIsScaledByTheExpectedWholeFactorAt96Dpi() {
        QVERIFY2(ExpectedScale() >= 1, "PIXADOR_EXPECTED_SCALE is not set");
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), qreal(ExpectedScale()));
        // Text and the style's parts are measured as at 96 DPI: the factor alone
        // makes them larger, as it makes the layout larger.
        QCOMPARE(screen->logicalDotsPerInch(), qreal(96));
    }

    void convertDialogControlsAreScaledAndStayInsideTheirGroupBox() {
        const int scale = ExpectedScale();
        HWND dialog = 0;
        QStringList problems;
        int radios = 0;
        UiScript script;
        script.Step("the main window is up", [&] { return MainReady(); },
                    [&] {
                        // This action has to return before the dialog can be handled: UiScript
                        // tries no further step while an action is still running.
                        win16::UserChoseMenuCommand(MainWindow(), 101);  // IDM_CONVERT
                        win16::qt::NoteInputHandedIn();
                    })
            .Step("the Convert dialog is up",
                  [&] { return (dialog = DialogCaptioned("Pixador")) != 0 && IsActiveQtWindow(Shown(dialog)); },
                  [&] {
                      // The step's condition assigned `dialog` on the try that succeeded, so the
                      // handle is set here and stays known to the next step.
                      QWidget* box = Shown(dialog);
                      QGroupBox* group = box->findChild<QGroupBox*>();
                      QRect frame;
                      if (group != nullptr) {
                          // The style option is filled in by hand because QGroupBox keeps its own
                          // initialiser protected. The title and both subcontrols are given since
                          // a style may place the frame according to the label.
                          QStyleOptionGroupBox option;
                          option.initFrom(group);
                          option.text = group->title();
                          option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                          // The style answers in the group box's own coordinates. Adding its
                          // position puts the frame in its parent's, where the radio buttons'
                          // positions are too: a frame at (0, 8) in a box at (10, 20) becomes (10,
                          // 28).
                          frame = group->style()
                                      ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group)
                                      .translated(group->pos());
                      } else {
                          // The frame stays empty in this case and contains nothing, so each radio
                          // button is reported as outside as well.
                          problems << "no group box";
                      }
                      for (HWND control : win16::ChildWindows(dialog)) {
                          QWidget* widget = Shown(control);
                          if (widget == nullptr) continue;
                          QRect layer = LayerRect(control);
                          // Widget geometry is in logical pixels and must equal the layer's at any
                          // factor. A grab is in device pixels, so a 60x12 control at factor 2 has
                          // to give 120x24.
                          if (widget->geometry() != layer) problems << QStringLiteral("a control is not where the layer has it");
                          // On the screen: `scale` device pixels for each of the layer's.
                          if (widget->isVisible() && widget->grab().size() != layer.size() * scale) {
                              problems << QStringLiteral("a control of %1x%2 is drawn %3x%4")
                                              .arg(layer.width()).arg(layer.height())
                                              .arg(widget->grab().width()).arg(widget->grab().height());
                          }
                          auto* radio = qobject_cast<QRadioButton*>(widget);
                          if (radio == nullptr) continue;
                          ++radios;
                          QStyleOptionButton option;
                          option.initFrom(radio);
                          option.text = radio->text();
                          QRect circle = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
                          QRect contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
                          // Measured without the ampersand, which marks the shortcut letter and
                          // takes no room when drawn.
                          int textWidth = radio->fontMetrics().horizontalAdvance(WithoutMnemonic(radio->text()));
                          QString name = WithoutMnemonic(radio->text());
                          if (!radio->rect().contains(circle)) problems << name + ": the circle spills out";
                          if (textWidth > contents.width()) problems << name + ": the text is cut";
                          // The text's rectangle starts where the contents do but is only as wide
                          // as the text, so unused space to its right may cross the frame. Both
                          // parts are moved by the button's position to be comparable with the
                          // frame.
                          if (!frame.contains(circle.translated(radio->pos())) ||
                              !frame.contains(QRect(contents.topLeft(), QSize(textWidth, contents.height()))
                                                  .translated(radio->pos()))) {
                              problems << name + ": outside the group box";
                          }
                      }
                      // Escape dismisses the dialog; the last step waits until its window is gone
                      // before closing the program.
                      PressKey(Qt::Key_Escape);
                  })
            .Step("the dialog is gone", [&] { return !IsWindow(dialog) && MainReady(); }, [&] { CloseMain(); });
        script.Start();
        QCOMPARE(RunProgram(), 0);
        // Catches a program that ended by itself before the script had taken all its steps.
        QVERIFY(script.Finished());
        // Keeps the test from passing with nothing checked, as an empty problem list would also
        // come from a dialog without radio buttons.
        QVERIFY(radios >= 4);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void thePictureIsItsWholeFactorNearestNeighbourEnlargement() {
        const int scale = ExpectedScale();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString name = folder.filePath(QStringLiteral("STRIPES.SC8"));
        WriteScreen8(name);
        QImage shown;
        win16::Surface surface;
        UiScript script;
        script.Step("the named picture is up",
                    [&] { return MainReady() && appState.imageReady &&
                                 ShownMain()->Client()->size() == QSize(256, 212); },
                    [&] {
                        // Both the layer's pixels and the drawn ones are taken now, because the
                        // window is closed before the comparison.
                        surface = *win16::GetClientSurface(MainWindow());
                        shown = ShownMain()->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                        CloseMain();
                    });
        script.Start();
        QCOMPARE(RunProgram({name.toStdString()}), 0);
        QVERIFY(script.Finished());
        QCOMPARE(QSize(surface.width, surface.height), QSize(256, 212));
        // The grab counts device pixels: 512x424 at factor 2.
        QCOMPARE(shown.size(), QSize(256, 212) * scale);
        long wrong = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Integer division maps each block of device pixels to one source pixel: at factor
                // 2, x 4 and 5 both read source column 2. Any smoothing between neighbours
                // therefore counts as wrong. The mask drops the top byte, which RGB32 fills with
                // 0xFF.
                wrong += (shown.pixel(x, y) & 0xFFFFFFu) != surface.At(x / scale, y / scale);
            }
        }
        QCOMPARE(wrong, 0L);
        // Not a plain picture: the stripes have many colours.
        QVERIFY(surface.At(0, 0) != surface.At(1, 0));
    }

    void openDialogShowsSizesAndDatesWhole() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (auto [file, bytes] : {std::pair{"SMALL.SC8", 54279}, std::pair{"LARGER.SC7", 1234567}}) {
            QFile out(folder.filePath(QString::fromLatin1(file)));
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The file is closed when `out` leaves scope at the end of the turn, so its full size
            // is on disk before the dialog lists it.
            out.write(QByteArray(bytes, '\x01'));
        }
        QStringList problems;
        int rowsSeen = 0;
        UiScript script;
        QFileDialog* dialog = nullptr;
        // Uses `dialog`, so it may be called only once that is set; the step's condition ensures
        // this by testing the pointer first. It gives 0 until the view has a model, and the step
        // keeps polling while the folder is being read.
        auto rows = [&] {
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            return tree != nullptr && tree->model() != nullptr ? tree->model()->rowCount(tree->rootIndex()) : 0;
        };
        script.Step("the Open dialog lists the folder",
                    [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr &&
                                 rows() == 2; },
                    [&] {
                        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                        QHeaderView* header = tree->header();
                        QModelIndex root = tree->rootIndex();
                        rowsSeen = rows();
                        for (int row = 0; row < rowsSeen; ++row) {
                            // Columns 1 and 3 of Qt's file system model are the size and the
                            // modification date.
                            for (int column : {1, 3}) {
                                QModelIndex index = tree->model()->index(row, column, root);
                                QRect cell = tree->visualRect(index);
                                QString text = index.data().toString();
                                // An item keeps its focus frame's margin and one pixel free on each side.
                                int needed = tree->fontMetrics().horizontalAdvance(text) +
                                             2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
                                // With a focus margin of 2, a text 70 wide needs 70 + 2 * (2 + 1)
                                // = 76, so a section of 75 is reported.
                                if (needed > header->sectionSize(column)) {
                                    problems << QStringLiteral("\"%1\" needs %2 of %3").arg(text).arg(needed).arg(
                                                    header->sectionSize(column));
                                }
                                // QRect::right() is the last column inside the cell, so in a
                                // viewport 400 wide 399 still fits and 400 does not.
                                if (cell.right() >= tree->viewport()->width()) {
                                    problems << QStringLiteral("\"%1\" is beyond the view's right edge").arg(text);
                                }
                            }
                        }
                        PressKey(Qt::Key_Escape);
                    });
        script.Start();
        char name[256] = "";
        // Kept in a named string because the request stores only a pointer to its characters.
        std::string folderName = folder.path().toStdString();
        OPENFILENAME request = {};
        request.lStructSize = sizeof request;
        // The filter is a list of label and pattern, each ended by a null, with one more null to
        // close it; the literal's own terminator supplies that last one.
        request.lpstrFilter = "MSX Screen File\0*.S??\0";
        request.nFilterIndex = 1;
        request.lpstrFile = name;
        request.nMaxFile = sizeof name;
        request.lpstrInitialDir = folderName.c_str();
        request.Flags = OFN_HIDEREADONLY;
        // Blocks while the script works, and returns false because Escape cancels the dialog.
        QVERIFY(!GetOpenFileName(&request));
        QVERIFY(script.Finished());
        // Shows that the loop over the rows really ran for both files.
        QCOMPARE(rowsSeen, 2);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

int main(int argc, char** argv) {
    // As build/pixador starts: the scale first, then Qt.
    win16::qt::ChooseWindowScale(argc, argv);
    QApplication application(argc, argv);
    WindowScaleTest test;
    // Returns the number of failed tests, so the process exits with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "window_scale_test.moc"
