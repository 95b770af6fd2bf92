// The predefined controls as Qt widgets: push and radio buttons, check boxes,
// group boxes, edits, static texts, icons and frames. Clicks and edits go to the
// layer; checks, texts and focus come only from it.
#pragma once

#include <QPoint>
#include <QWidget>

#include "win16/presentation.h"

namespace win16::qt {

// The widget for a control, a child of `parent`; nullptr for a kind not shown.
QWidget* CreateControl(const WindowView& view, QWidget* parent);
// Shows what changed; `origin` is the parent's client top-left on the screen.
void UpdateControl(QWidget* control, const WindowView& view, unsigned what, QPoint origin);
// Static text with its '&' mark shown underlined (rich text), "&&" as one '&'.
QString MnemonicRichText(const std::string& text);
// The text as a reader says it and a group box shows it: without its '&' mark
// ("MSX &Screen file:" is "MSX Screen file:"), "&&" as one '&'.
QString WithoutMnemonic(const std::string& text);
// The letter the '&' marks, 0 for none.
QChar MnemonicOf(const std::string& text);

}  // namespace win16::qt
