#include "ui/settings/MessageBoxPrompter.h"

#include <QMessageBox>
#include <QPushButton>

bool MessageBoxPrompter::confirm(QWidget* parent, const Confirmation& question)
{
    QMessageBox box(parent);
    box.setWindowTitle(question.title);
    box.setIcon(question.isDestructive ? QMessageBox::Warning : QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(question.title);
    box.setInformativeText(question.message);
    QPushButton* confirmButton = box.addButton(
        question.confirmText,
        question.isDestructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton* cancelButton = box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(cancelButton);
    // Enter must not delete history by accident.
    box.setDefaultButton(question.isDestructive ? cancelButton : confirmButton);
    box.exec();
    return box.clickedButton() == confirmButton;
}
