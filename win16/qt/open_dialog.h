// GetOpenFileName's dialog: the desktop's own file dialog where its Qt platform
// theme offers one (GTK, KDE, the portal), Qt's own otherwise or with
// PIXADOR_FILE_DIALOG=qt (the tests: Qt's dialog behaves alike everywhere), with
// Windows' filter rules.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QFileDialog;

#include "win16/presentation.h"

namespace win16::qt {

OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request, QWidget* owner);

// One filter as a Qt name filter, "description (patterns)": each pattern made
// case-blind ("*.S?8" -> "*.[sS]?8", as Windows matches names) and "*.*" made
// "*", which Windows also lets match names without a dot.
QString QtNameFilter(const FileFilter& filter);
QString CaseBlindPattern(const QString& pattern);

// Whether the desktop's own dialog may be used: not with PIXADOR_FILE_DIALOG=qt.
bool DesktopFileDialogAllowed();
// Qt's own dialog: the size and date columns as wide as their widest texts (Qt
// would cut "53.0 KiB" to "53....KiB"), and the dialog wide enough to show them
// beside the names.
void WidenDetailColumns(QFileDialog* dialog);

}  // namespace win16::qt
