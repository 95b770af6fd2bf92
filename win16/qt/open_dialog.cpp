// The Open dialog: filters, the filter in use, the initial name and folder.
#include "win16/qt/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "win16/commdlg.h"
#include "win16/qt/modal_loop.h"

namespace win16::qt {

QString CaseBlindPattern(const QString& pattern) {
    if (pattern == QStringLiteral("*.*")) return QStringLiteral("*");
    QString result;
    for (QChar c : pattern) {
        QChar lower = c.toLower(), upper = c.toUpper();
        if (lower != upper) {
            result += u'[';
            result += lower;
            result += upper;
            result += u']';
        } else {
            result += c;
        }
    }
    return result;
}

QString QtNameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : QString::fromStdString(filter.pattern).split(u';', Qt::SkipEmptyParts)) {
        patterns << CaseBlindPattern(pattern.trimmed());
    }
    // Qt reads the patterns from the last parentheses; the description shows
    // alone (HideNameFilterDetails), as Windows shows it.
    return QString::fromStdString(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request, QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without OFN_FILEMUSTEXIST a name that does not exist yet is a good answer.
    dialog.setFileMode(request.flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(request.title));
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << QtNameFilter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.initialFolder.empty()) dialog.setDirectory(QString::fromStdString(request.initialFolder));
    if (!request.initialName.empty()) {
        QFileInfo initial(QString::fromStdString(request.initialName));
        if (initial.isAbsolute() && request.initialFolder.empty()) dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.isAbsolute() ? initial.fileName() : QString::fromStdString(request.initialName));
    }

    // The dialog takes the keyboard as soon as it is up.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.activateWindow(); });
    OpenDialogAnswer answer;
    answer.filterIndex = request.filterIndex;
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.chosen = true;
    answer.name = dialog.selectedFiles().first().toStdString();
    // With the details hidden, Qt may name the filter by its description alone.
    QString chosen = dialog.selectedNameFilter();
    for (size_t i = 0; i < request.filters.size(); ++i) {
        if (chosen == filters[static_cast<qsizetype>(i)] ||
            chosen.trimmed() == QString::fromStdString(request.filters[i].description).trimmed()) {
            answer.filterIndex = static_cast<int>(i) + 1;
            break;
        }
    }
    return answer;
}

}  // namespace win16::qt
