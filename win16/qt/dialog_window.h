// A dialog box: a fixed-size real window whose client area is the layer's, in
// the dialog font, holding the controls at the layer's pixel places.
#pragma once

#include <QFont>

#include "win16/qt/top_level_window.h"

namespace win16::qt {

class DialogWindow : public TopLevelWindow {
    Q_OBJECT
public:
    DialogWindow(HWND handle, const WindowView& view, const QFont& font);

protected:
    void ApplySize(const WindowView& view) override;
};

}  // namespace win16::qt
