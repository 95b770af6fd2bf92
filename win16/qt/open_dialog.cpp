// The Open dialog: filters, the filter in use, the initial name and folder.
#include "win16/qt/open_dialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <cstring>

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

bool DesktopFileDialogAllowed() {
    const char* choice = std::getenv("PIXADOR_FILE_DIALOG");
    return choice == nullptr || std::strcmp(choice, "qt") != 0;
}

void WidenDetailColumns(QFileDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree == nullptr) return;
    // Columns of QFileSystemModel: name, size, type, date modified.
    constexpr int kSize = 1, kDate = 3;
    constexpr int kNameRoom = 200;
    QFontMetrics metrics(tree->font());
    QLocale locale = QLocale::system();
    int sizeText = 0;
    for (qint64 bytes : {qint64(1023), qint64(1023) << 10, qint64(1023) << 20, qint64(1023) << 30}) {
        sizeText = std::max(sizeText, metrics.horizontalAdvance(locale.formattedDataSize(bytes + (bytes >> 10) * 1000)));
    }
    int dateText = 0;
    for (int month = 1; month <= 12; ++month) {
        QDateTime late(QDate(2000, month, 28), QTime(23, 58, 58));
        dateText = std::max(dateText, metrics.horizontalAdvance(locale.toString(late, QLocale::ShortFormat)));
    }
    // What an item keeps free around its text, on both sides, and a little air.
    int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + metrics.averageCharWidth();
    QHeaderView* header = tree->header();
    int sizeWidth = std::max(sizeText + margins, header->sectionSizeHint(kSize));
    int dateWidth = std::max(dateText + margins, header->sectionSizeHint(kDate));
    int wanted = kNameRoom;
    for (int column = 0; column < header->count(); ++column) {
        if (column == kSize) {
            header->resizeSection(column, sizeWidth);
        } else if (column == kDate) {
            header->resizeSection(column, dateWidth);
        }
        if (column != 0 && !header->isSectionHidden(column)) wanted += header->sectionSize(column);
    }
    int missing = wanted - tree->viewport()->width();
    if (missing > 0) dialog->resize(dialog->width() + missing, dialog->height());
    // The name takes what is left.
    header->resizeSection(0, std::max(kNameRoom, tree->viewport()->width() - (wanted - kNameRoom)));
}

OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request, QWidget* owner) {
    QFileDialog dialog(owner);
    if (!DesktopFileDialogAllowed()) dialog.setOption(QFileDialog::DontUseNativeDialog);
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

    // The dialog takes the keyboard as soon as it is up; Qt's own is laid out by
    // then, and its columns can be measured.
    QTimer::singleShot(0, &dialog, [&dialog] {
        WidenDetailColumns(&dialog);
        dialog.activateWindow();
    });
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
