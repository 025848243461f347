// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QuitConfirmation.h"

#include "core/ClipboardStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

QuitConfirmation::QuitConfirmation(ClipboardStore& store, Question question,
                                   ModifierState modifiers, QObject* parent)
    : QObject(parent), m_store(store), m_question(std::move(question)),
      m_modifiers(std::move(modifiers))
{
}

bool QuitConfirmation::shouldTerminate(Qt::KeyboardModifiers eventModifiers)
{
    // A second request while the question is open (Ctrl+Q pressed again
    // behind it) would stack a second dialog.
    if (m_asking) {
        return false;
    }
    const bool altHeld = ((m_modifiers() | eventModifiers) & Qt::AltModifier) != 0;
    if (!altHeld) {
        m_asking = true;
        const bool confirmed = m_question();
        m_asking = false;
        if (!confirmed) {
            return false;
        }
    }
    m_store.stopMonitoring();
    return true;
}

void QuitConfirmation::requestQuit(Qt::KeyboardModifiers eventModifiers)
{
    // exit() rather than quit(): quit() first asks every window to close and
    // gives up if one refuses, which would leave the program running with
    // monitoring already stopped.
    if (shouldTerminate(eventModifiers)) {
        QCoreApplication::exit(0);
    }
}

bool QuitConfirmation::askWithMessageBox()
{
    // Over the window the request came from, when there is one.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Wrenfold"), tr("Quit Wrenfold?"),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(tr("Clipboard monitoring will stop."));
    QPushButton* keepRunning = box.addButton(tr("Keep Running"), QMessageBox::RejectRole);
    QPushButton* quit = box.addButton(tr("Quit Wrenfold"), QMessageBox::AcceptRole);
    box.setDefaultButton(keepRunning);
    box.setEscapeButton(keepRunning);
    box.exec();
    return box.clickedButton() == quit;
}

Qt::KeyboardModifiers QuitConfirmation::heldModifiers()
{
    return QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
}
