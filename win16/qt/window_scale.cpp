// Choosing the window scale. Qt's own scaling follows the desktop's DPI in
// fractions, and at a fraction rounded down it still draws text and the style's
// parts (radio circles, frames) at the screen's DPI, so that they no longer fit
// the layer's layout. Instead Qt is told to measure everything at 96 DPI
// (QT_FONT_DPI=96) and to scale by one whole factor. The factor depends on the
// screen, which only the QApplication opens: it is set as soon as the
// application has its screens, while it is still being made and before any
// window exists (Qt's own QT_SCALE_FACTOR would have to be known before).
#include "win16/qt/window_scale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <string>

namespace win16::qt {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// What the user's settings ask of Qt's scaling, kept before the program's own
// replace them: the screen is measured as Qt would have measured it with them.
struct DesktopSettings {
    bool pending = false;       // the factor is still to be set
    int wanted = 0;             // PIXADOR_SCALE; 0: the screen decides
    double fontDpi = 0;         // QT_FONT_DPI, 0 when unset
    bool physicalDpi = false;   // QT_USE_PHYSICAL_DPI
    QString screenFactors;      // QT_SCREEN_SCALE_FACTORS: "2;1.5" by place, "DP-1=2;HDMI-1=1" by name
};

DesktopSettings desktop;

// The factor QT_SCREEN_SCALE_FACTORS gives `screen`, 0 when it names none.
double ScreenFactorOf(const QScreen& screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    qsizetype place = 0;
    for (const QString& entry : desktop.screenFactors.split(u';')) {
        qsizetype equals = entry.lastIndexOf(u'=');
        bool ok = false;
        double factor = (equals < 0 ? entry : entry.mid(equals + 1)).toDouble(&ok);
        if (!ok || factor <= 0) continue;
        bool mine = equals < 0 ? place < screens.size() && screens.at(place) == &screen : entry.left(equals) == screen.name();
        if (equals < 0) ++place;
        if (mine) return factor;
    }
    return 0;
}

struct ScreenMeasure {
    double dpi = 96;        // the DPI Qt would see, the desktop's scaling included
    double compositor = 1;  // the factor the window system scales by itself (Wayland)
};

// The screen as Qt would have shown it under the user's settings alone: the
// logical DPI it reports (Xft.dpi on X11), or QT_FONT_DPI over it, or its
// physical DPI; a factor of QT_SCREEN_SCALE_FACTORS replaces the one that DPI
// makes, and keeps the part of the DPI Qt's rounding left over; times the
// factor the window system applies itself.
ScreenMeasure MeasureScreen(const QScreen& screen) {
    ScreenMeasure measure;
    const QPlatformScreen* platform = screen.handle();
    if (platform == nullptr) return measure;
    double base = platform->logicalBaseDpi().first;
    double dpi = desktop.fontDpi > 0 ? desktop.fontDpi : platform->logicalDpi().first;
    QSizeF physical = platform->physicalSize();
    if (desktop.physicalDpi && physical.width() > 0 && physical.height() > 0) {
        QSize pixels = platform->geometry().size();
        dpi = std::round((pixels.height() / physical.height() + pixels.width() / physical.width()) * 25.4 / 2);
    }
    if (base <= 0 || dpi <= 0) return measure;
    double raw = dpi / base;
    double rounded = QHighDpiScaling::roundScaleFactor(raw);
    double given = ScreenFactorOf(screen);
    double factor = given > 0 && QHighDpiScaling::roundScaleFactor(given) != 1 ? QHighDpiScaling::roundScaleFactor(given)
                                                                              : rounded;
    measure.compositor = platform->devicePixelRatio() > 0 ? platform->devicePixelRatio() : 1;
    measure.dpi = base * raw / rounded * factor * measure.compositor;
    return measure;
}

// Run by the QApplication as it starts, once it has its screens.
void ApplyWindowScale() {
    if (!desktop.pending || qGuiApp == nullptr) return;
    desktop.pending = false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ScreenMeasure measure = screen != nullptr ? MeasureScreen(*screen) : ScreenMeasure{};
    int factor = desktop.wanted != 0 ? desktop.wanted : WholeScaleForDpi(measure.dpi);
    // A Wayland compositor scales by whole numbers itself (and tells Qt, whatever
    // the DPI setting); on X11 the factor is all Qt's.
    bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QHighDpiScaling::setGlobalFactor(factor / (wayland ? measure.compositor : 1.0));
}

}  // namespace

int WholeScaleForDpi(double dpi) {
    int factor = static_cast<int>(std::floor(dpi / 96.0 + 0.25));
    return std::clamp(factor, 1, kLargestWindowScale);
}

int WindowScaleFromText(const char* text) {
    if (text == nullptr || *text < '1' || *text > '9') return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > kLargestWindowScale) return 0;
    return static_cast<int>(value);
}

void ChooseWindowScale(int, char**) {
    int wanted = 0;
    if (Set("PIXADOR_SCALE")) {
        wanted = WindowScaleFromText(std::getenv("PIXADOR_SCALE"));
        if (wanted == 0) {
            std::fprintf(stderr, "pixador: PIXADOR_SCALE=%s is not a whole number from 1 to %d; the screen decides\n",
                         std::getenv("PIXADOR_SCALE"), kLargestWindowScale);
        }
    }
    if (wanted == 0 && (Set("QT_SCALE_FACTOR") || Set("QT_ENABLE_HIGHDPI_SCALING"))) return;
    desktop.wanted = wanted;
    desktop.fontDpi = Set("QT_FONT_DPI") ? std::atof(std::getenv("QT_FONT_DPI")) : 0;
    desktop.physicalDpi = Set("QT_USE_PHYSICAL_DPI") && std::atoi(std::getenv("QT_USE_PHYSICAL_DPI")) > 0;
    desktop.screenFactors = QString::fromLocal8Bit(std::getenv("QT_SCREEN_SCALE_FACTORS"));
    // Qt starts unscaled, measuring at 96 DPI: the factor comes when it has the screen.
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_ENABLE_HIGHDPI_SCALING");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    unsetenv("QT_USE_PHYSICAL_DPI");
    setenv("QT_FONT_DPI", "96", 1);
    if (!desktop.pending) {
        desktop.pending = true;
        qAddPreRoutine(ApplyWindowScale);
    }
}

}  // namespace win16::qt
