// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class ClipboardStore;

// Every quit request from our windows goes through here: the user is asked
// unless Alt is held, and a confirmed quit stops clipboard monitoring before
// the event loop ends.
class QuitConfirmation : public QObject
{
    Q_OBJECT

public:
    // Asks the user; true when the answer is "Quit Wrenfold".
    using Question = std::function<bool()>;
    // The modifier keys held right now.
    using ModifierState = std::function<Qt::KeyboardModifiers()>;

    QuitConfirmation(ClipboardStore& store, Question question = askWithMessageBox,
                     ModifierState modifiers = heldModifiers, QObject* parent = nullptr);

    // Whether the application may end now (monitoring is then already
    // stopped). `eventModifiers` are those of the event that asked to quit.
    bool shouldTerminate(Qt::KeyboardModifiers eventModifiers = Qt::NoModifier);
    // shouldTerminate(), then the end of the event loop when it answers yes.
    void requestQuit(Qt::KeyboardModifiers eventModifiers = Qt::NoModifier);

    // The modal warning: "Quit Wrenfold?" with "Keep Running" as the default.
    static bool askWithMessageBox();
    // The keyboard's state, and the state the event being processed carried.
    static Qt::KeyboardModifiers heldModifiers();

private:
    ClipboardStore& m_store;
    Question m_question;
    ModifierState m_modifiers;
    bool m_asking = false;
};
