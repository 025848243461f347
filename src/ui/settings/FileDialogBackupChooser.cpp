// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/FileDialogBackupChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace {

// Asks for the path of a backup with Qt's own file dialog, headed by a line of explanation. Both
// public methods build the dialog on the stack, pass it through prepare(), set its mode and start
// folder, and end in chosenFile(), which blocks until the dialog closes and turns a cancel into an
// empty string.
const QString jsonFilter = QStringLiteral("JSON (*.json)");

// Our own dialog rather than the desktop's, because only it can carry the
// message that says what the chosen file is for.
void prepare(QFileDialog& dialog, const QString& title, const QString& message)
{
    // Comes first because the grid rearranged below belongs to Qt's own widget dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setNameFilter(jsonFilter);
    // A name typed without a suffix gets this one: "history" becomes "history.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setWindowModality(Qt::WindowModal);

    auto* label = new QLabel(message, &dialog);
    label->setWordWrap(true);
    label->setContentsMargins(0, 0, 0, 6);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Move the dialog's own rows down by one so the message heads it.
        QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
        // Taking item 0 moves the next one to index 0, so the loop reads that index until the grid
        // is empty. The position must be read before takeAt(), which removes the item from the
        // grid.
        while (grid->count() > 0) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
            items.append({grid->takeAt(0), row, column, rowSpan, columnSpan});
        }
        // A column span of -1 stretches the label to the grid's right edge.
        grid->addWidget(label, 0, 0, 1, -1);
        for (const auto& [item, row, column, rowSpan, columnSpan] : items) {
            // takeAt() gave up the layout's ownership and addItem() returns it. An item from row 2
            // lands in row 3, its column and spans unchanged.
            grid->addItem(item, row + 1, column, rowSpan, columnSpan);
        }
    }
}

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder does not exist.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // Both file modes used here allow a single file, so the first entry is the whole choice.
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace

QString FileDialogBackupChooser::getSaveFileName(QWidget* parent, const QString& suggestedName)
{
    QFileDialog dialog(parent);
    prepare(dialog,
            QCoreApplication::translate("FileDialogBackupChooser", "Export Wrenfold Backup"),
            QCoreApplication::translate("FileDialogBackupChooser",
                                        "Creates a backup of your clipboard history."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(startFolder());
    // Follows setDirectory(), so the bare file name is taken relative to the start folder.
    dialog.selectFile(suggestedName);
    return chosenFile(dialog);
}

QString FileDialogBackupChooser::getOpenFileName(QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog,
            QCoreApplication::translate("FileDialogBackupChooser", "Import Wrenfold Backup"),
            QCoreApplication::translate(
                "FileDialogBackupChooser",
                "Select a Wrenfold backup file to restore your clipboard history."));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(startFolder());
    return chosenFile(dialog);
}
