// What a screen reader learns of the layer's windows through Qt's accessibility
// (AT-SPI on Linux): roles, names, relations, states and values.
#pragma once

#include <QWidget>

namespace win16::qt {

// Makes the program's windows and controls known to readers by their Windows
// kinds: the main window a frame, a dialog a dialog (modal while its owner is
// disabled), the client area an image named after its window, push buttons,
// radio buttons and check boxes with their mnemonic keys, the controls inside a
// group box as its children, static texts as labels of the fields after them,
// and a static that reads as a percentage ("37%") as a progress bar with that
// value. Qt's own widgets (edits, menus, scroll bars, message boxes) keep
// Qt's descriptions. Once a process; needs the QApplication.
void InstallAccessibility();

// After the controls of `container` (a dialog) were made or a static's text
// changed: each edit is named by the static text that labels it, without the
// mnemonic, and the first edit after a label is that label's field.
void LabelFields(QWidget* container);

// A control's text changed: readers hear the new name, or a progress bar's value.
void TellReadersTextChanged(QWidget* control);

}  // namespace win16::qt
