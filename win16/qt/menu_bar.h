// A window's menu bar built from the layer's menu, items handed back as commands.
#pragma once

#include <QMenuBar>

#include "win16/presentation.h"

namespace win16::qt {

// Replaces the bar's menus by `menu`'s popups; choosing an item hands its
// command to `window`. The texts keep their '&' marks: Qt's mnemonics are
// Windows' (Alt+F opens "&File").
void FillMenuBar(QMenuBar* bar, const MenuTemplate& menu, HWND window);
// A description of the menu's texts and states, to tell whether it changed.
std::string MenuSignature(const MenuTemplate& menu);
// The item the keyboard selected (F10, Alt, Left and Right) is drawn as Windows
// draws it, highlighted as an open one is; Qt's style leaves it plain until its
// popup opens, so that a user could not see that the bar has the keyboard.
void ShowKeyboardSelection(QMenuBar* bar);

}  // namespace win16::qt
