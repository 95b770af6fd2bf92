// The fonts dialogs are drawn in, and their base units for the layer's layout.
#pragma once

#include <QFont>
#include <string>

#include "win16/presentation.h"

namespace win16::qt {

// The installed font for a template's face name and point size. The system font
// (an empty face name) and the Japanese Windows faces map to IPA Gothic or Mincho,
// so that Japanese texts show; other faces fall back to IPA Gothic for the glyphs
// they lack.
QFont DialogFont(const std::string& faceName, int pointSize);
// Windows' base units of a font: the average width of the 52 Latin letters
// (rounded as Windows rounds it) and the font's height.
DialogFontMetrics MeasureFont(const QFont& font);

}  // namespace win16::qt
