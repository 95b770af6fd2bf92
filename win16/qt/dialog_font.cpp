// Dialog fonts: the system font and the templates' faces mapped to installed fonts.
#include "win16/qt/dialog_font.h"

#include <QFontMetrics>
#include <QStringList>

namespace win16::qt {

namespace {

// The system font of Japanese Windows is 16 pixels high with 8-pixel half-width
// characters; IPA Gothic at 15 pixels measures the same (height 16, half width
// 8), so dialogs come out the size they have on Windows.
constexpr int kSystemFontPixels = 15;
constexpr const char* kGothic = "IPAGothic";

struct FaceMapping {
    const char* windowsFace;  // UTF-8, compared exactly
    const char* installedFace;
};

constexpr FaceMapping kFaces[] = {
    {"System", kGothic},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", kGothic},  // ＭＳ ゴシック
    {"MS Gothic", kGothic},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAPGothic"},  // ＭＳ Ｐゴシック
    {"MS PGothic", "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},  // ＭＳ 明朝
    {"MS Mincho", "IPAMincho"},
};

}  // namespace

QFont DialogFont(const std::string& faceName, int pointSize) {
    QFont font;
    std::string face = faceName.empty() ? "System" : faceName;
    QString installed = QString::fromUtf8(face.c_str());
    for (const FaceMapping& mapping : kFaces) {
        if (face == mapping.windowsFace) installed = QString::fromUtf8(mapping.installedFace);
    }
    font.setFamilies(QStringList{installed, QString::fromUtf8(kGothic)});
    font.setStyleHint(QFont::SansSerif);
    // Windows turns points into pixels at 96 dots per inch.
    int pixels = faceName.empty() || face == "System" || pointSize <= 0 ? kSystemFontPixels
                                                                         : (pointSize * 96 + 36) / 72;
    font.setPixelSize(pixels);
    return font;
}

DialogFontMetrics MeasureFont(const QFont& font) {
    // The Latin letters and the height are the face's own: measured in it alone,
    // the faces that stand in for the glyphs it lacks are looked for only when a
    // dialog is drawn in it.
    QFont face(font);
    face.setStyleStrategy(QFont::NoFontMerging);
    QFontMetrics metrics(face);
    int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogFontMetrics units;
    units.averageWidth = (letters / 26 + 1) / 2;
    units.height = metrics.height();
    if (units.averageWidth <= 0) units.averageWidth = 8;
    if (units.height <= 0) units.height = 16;
    return units;
}

}  // namespace win16::qt
