// The whole factor the program's windows are shown at on the screen: chosen from
// the screen's DPI (1 at 96, 2 at 192, ...) or given by PIXADOR_SCALE. Qt draws
// everything at that factor -- fonts, dialog units, the picture, pixel for pixel
// -- while the layer and the program go on measuring in their own pixels.
#pragma once

namespace win16::qt {

// Sets Qt's scaling up; called before the QApplication exists (given the
// arguments it will be made with, whose -platform and -display Qt reads itself).
// The application, as it starts, measures its primary screen and takes the
// factor before it makes any window. Leaves Qt alone when the user has set
// QT_SCALE_FACTOR or QT_ENABLE_HIGHDPI_SCALING and not PIXADOR_SCALE.
void ChooseWindowScale(int argc, char** argv);

// 96 DPI a step; a DPI three quarters of the way to the next step rounds up
// (144 stays 1, 168 makes 2). From 1 to kLargestWindowScale.
int WholeScaleForDpi(double dpi);
// PIXADOR_SCALE's text as a factor; 0 when it is not a whole number in range.
int WindowScaleFromText(const char* text);

constexpr int kLargestWindowScale = 8;

}  // namespace win16::qt
