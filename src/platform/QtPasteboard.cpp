#include "platform/QtPasteboard.h"

#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent), m_clipboard(clipboard)
{
    connect(m_clipboard, &QClipboard::changed, this, &QtPasteboard::onChanged);
}

std::optional<QString> QtPasteboard::recordableText(const QMimeData* data)
{
    // Not QMimeData::hasText(): it also answers yes for copied files, whose
    // URLs are not text the user copied.
    if (data == nullptr || !(data->hasFormat(QStringLiteral("text/plain")) ||
                             data->hasFormat(QStringLiteral("text/plain;charset=utf-8")))) {
        return std::nullopt;
    }
    if (data->hasFormat(QString::fromLatin1(passwordManagerHintFormat)) &&
        data->data(QString::fromLatin1(passwordManagerHintFormat)) == "secret") {
        return std::nullopt;
    }
    return data->text();
}

std::optional<QString> QtPasteboard::text() const
{
    return recordableText(m_clipboard->mimeData(QClipboard::Clipboard));
}

void QtPasteboard::clearAndWriteText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // Counted before the write: depending on the platform the notification
    // arrives inside setMimeData() or later from the event loop, and either way
    // the store must already see the new count when this returns.
    ++m_changeCount;
    m_pendingOwnData = data;
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
}

bool QtPasteboard::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    // Qt reports changes made by other applications on X11 (XFixes) and on
    // Wayland only while one of our windows has focus: there the store polls.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void QtPasteboard::onChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard) {
        return;
    }
    const QMimeData* ownData = m_pendingOwnData;
    m_pendingOwnData = nullptr;
    // Comparing the data object is enough: when another application takes the
    // clipboard, Qt drops ours and answers with an object of its own.
    // (ownsClipboard() cannot be asked: not every platform implements it.)
    if (ownData != nullptr && m_clipboard->mimeData(QClipboard::Clipboard) == ownData) {
        return;
    }
    ++m_changeCount;
    if (m_changeListener) {
        m_changeListener();
    }
}
