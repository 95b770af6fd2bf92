// bare-window: what a plain Qt 6 program takes to show a picture in a main window
// with PIXADOR's three menus (the same items, checks and greyed ones), the peer
// bench/start_ratio.sh measures build/pixador's start against. Nothing else:
// the picture is a BMP read by Qt and shown by a label, one pixel for a pixel.
//   bare-window PICTURE.BMP
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

namespace {

QAction* Item(QMenu* menu, const char* text, bool checked = false) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return action;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) return 2;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare-window"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    Item(file, "&Converte...");
    Item(file, "&View...");
    file->addSeparator();
    Item(file, "E&xit");
    QMenu* size = window.menuBar()->addMenu(QStringLiteral("&Size"));
    Item(size, "&Fit Window");
    size->addSeparator();
    Item(size, "Zoom &In\tCtrl++");
    Item(size, "Zoom &Out\tCtrl+-")->setEnabled(false);
    QMenu* zoom = size->addMenu(QStringLiteral("&Zoom"));
    Item(zoom, "&1\xC3\x97\tCtrl+0", true);
    for (int factor = 2; factor <= 8; ++factor) Item(zoom, QStringLiteral("&%1\u00D7").arg(factor).toUtf8().constData());
    size->addSeparator();
    Item(size, "&Square pixels", true);
    Item(size, "&60 Hz MSX pixels");
    Item(size, "&50 Hz MSX pixels");
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    Item(help, "&Index");
    Item(help, "&About...");
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    window.setCentralWidget(picture);
    window.show();
    return application.exec();
}
