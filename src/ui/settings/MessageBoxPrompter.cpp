// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/MessageBoxPrompter.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// QMessageBox sizes itself to its shortest line, which wraps a sentence into
// a narrow column and cuts the title in the window's caption.
constexpr int minimumTextWidth = 380;

} // namespace

bool MessageBoxPrompter::confirm(QWidget* parent, const Confirmation& question)
{
    QMessageBox box(parent);
    box.setWindowTitle(question.title);
    box.setIcon(question.isDestructive ? QMessageBox::Warning : QMessageBox::Question);
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<b>%1</b>").arg(question.title.toHtmlEscaped()));
    box.setInformativeText(question.message.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    QPushButton* confirmButton =
        box.addButton(question.confirmText, question.isDestructive ? QMessageBox::DestructiveRole
                                                                   : QMessageBox::AcceptRole);
    QPushButton* cancelButton = box.addButton(
        QCoreApplication::translate("MessageBoxPrompter", "Cancel"), QMessageBox::RejectRole);
    box.setEscapeButton(cancelButton);
    // Enter must not delete history by accident.
    box.setDefaultButton(question.isDestructive ? cancelButton : confirmButton);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(minimumTextWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    return box.clickedButton() == confirmButton;
}
