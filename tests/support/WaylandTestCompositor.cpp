// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandTestCompositor.h"

// Carries each call over to the compositor's thread and blocks the caller until it is done. The
// constructor moves m_context to the thread, starts it and only then builds the server there.
// Because callers wait, lambdas may capture their arguments by reference. A call made from the
// compositor's own thread would deadlock.
WaylandTestCompositor::WaylandTestCompositor(Protocol protocol)
{
    m_thread.setObjectName(QStringLiteral("test compositor"));
    m_context.moveToThread(&m_thread);
    m_thread.start();
    // Built on its thread, where its socket notifiers must live.
    onServer([this, protocol] { m_server = new WaylandTestServer(protocol); });
}

WaylandTestCompositor::~WaylandTestCompositor()
{
    // Deleted while the thread's event loop still runs, since the blocking call needs that loop.
    onServer([this] { delete m_server; });
    m_thread.quit();
    m_thread.wait();
}

QByteArray WaylandTestCompositor::displayName() const
{
    return onServer([this] { return m_server->displayName(); });
}

int WaylandTestCompositor::deviceCount() const
{
    return onServer([this] { return m_server->deviceCount(); });
}

void WaylandTestCompositor::setSelection(const Selection& selection)
{
    onServer([this, &selection] { m_server->setSelection(selection); });
}

void WaylandTestCompositor::clearSelection()
{
    onServer([this] { m_server->clearSelection(); });
}

QList<QByteArray> WaylandTestCompositor::clientSelectionTypes() const
{
    return onServer([this] { return m_server->clientSelectionTypes(); });
}

std::optional<QByteArray> WaylandTestCompositor::readClientSelection(const QByteArray& mimeType)
{
    return onServer([this, &mimeType] { return m_server->readClientSelection(mimeType); });
}
