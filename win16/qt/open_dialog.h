// GetOpenFileName's dialog as Qt's own (never the desktop's native one, so that
// it behaves alike everywhere), with Windows' filter rules.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "win16/presentation.h"

namespace win16::qt {

OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request, QWidget* owner);

// One filter as a Qt name filter, "description (patterns)": each pattern made
// case-blind ("*.S?8" -> "*.[sS]?8", as Windows matches names) and "*.*" made
// "*", which Windows also lets match names without a dot.
QString QtNameFilter(const FileFilter& filter);
QString CaseBlindPattern(const QString& pattern);

}  // namespace win16::qt
