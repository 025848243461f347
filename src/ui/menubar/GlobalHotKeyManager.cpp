// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/GlobalHotKeyManager.h"

#include <QByteArray>
#include <QMetaObject>
#include <cstdio>

namespace {

// Registers one hot key with the key grabber and passes its presses on to a callback. Construction
// registers the key and then the handler, and destruction undoes both. Two flags record which of
// these steps succeeded, so unregister() releases just what is held. The grabber is kept by
// reference and must outlive the manager.
GlobalHotKeyManager* sharedManager = nullptr;

void printLine(const char* prefix, int status)
{
    std::printf("%s%d\n", prefix, status);
    std::fflush(stdout);
}

} // namespace

quint32 fourCharCodeValue(QStringView text)
{
    // Four code points never take more than eight UTF-16 units, and they
    // already give at least four bytes.
    const QByteArray bytes = text.left(8).toUtf8().left(4);
    quint32 value = 0;
    for (const char byte : bytes) {
        // Shifts earlier bytes up: "WFHK" becomes 0x5746484B. The cast to quint8 keeps a byte
        // above 0x7F from turning negative where char is signed.
        value = (value << 8) + static_cast<quint8>(byte);
    }
    return value;
}

quint32 wrenfoldHotKeySignature()
{
    static const quint32 signature = fourCharCodeValue(u"WFHK");
    return signature;
}

GlobalHotKeyManager::GlobalHotKeyManager(GlobalKeyGrabber& grabber, std::function<void()> onHotKey,
                                         QObject* parent)
    : QObject(parent), m_grabber(grabber), m_onHotKey(std::move(onHotKey))
{
    registerDefaultShortcut();
}

GlobalHotKeyManager::~GlobalHotKeyManager()
{
    // The installed handler captures this object, so it must be removed before the object goes.
    unregister();
    // Clears the pointer only if it still refers to this instance; another one may have been set
    // since.
    if (sharedManager == this) {
        sharedManager = nullptr;
    }
}

GlobalHotKeyManager& GlobalHotKeyManager::shared()
{
    // setShared() has to run before the first use.
    Q_ASSERT(sharedManager != nullptr);
    return *sharedManager;
}

void GlobalHotKeyManager::setShared(GlobalHotKeyManager* manager)
{
    sharedManager = manager;
}

void GlobalHotKeyManager::registerDefaultShortcut()
{
    unregister();
    const HotKeyId id{wrenfoldHotKeySignature(), hotKeyNumber};
    const int registerStatus = m_grabber.registerHotKey(defaultShortcut, id);
    if (registerStatus != 0) {
        printLine("Failed to register global hotkey: ", registerStatus);
        return;
    }
    m_hotKeyRegistered = true;

    const int handlerStatus =
        m_grabber.installHandler([this](const HotKeyId& pressed) { hotKeyHandler(pressed); });
    if (handlerStatus != 0) {
        printLine("Failed to install hotkey event handler: ", handlerStatus);
        // No registration is left without a handler.
        m_grabber.unregisterHotKey(id);
        m_hotKeyRegistered = false;
        return;
    }
    m_handlerInstalled = true;
}

void GlobalHotKeyManager::unregister()
{
    if (m_hotKeyRegistered) {
        m_grabber.unregisterHotKey({wrenfoldHotKeySignature(), hotKeyNumber});
        m_hotKeyRegistered = false;
    }
    if (m_handlerInstalled) {
        m_grabber.removeHandler();
        m_handlerInstalled = false;
    }
}

void GlobalHotKeyManager::hotKeyHandler(const HotKeyId& id)
{
    // Both parts must match, since events for other hot keys can arrive here too.
    if (id.signature != wrenfoldHotKeySignature() || id.id != hotKeyNumber) {
        return;
    }
    // With this object as the context, Qt drops a queued call if the manager is destroyed before
    // it runs.
    QMetaObject::invokeMethod(
        this, [this] { m_onHotKey(); }, Qt::QueuedConnection);
}
