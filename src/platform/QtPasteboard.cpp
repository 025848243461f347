// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPasteboard.h"

#include "platform/BackgroundPngConversion.h"
#include "platform/ClipboardImageDecoder.h"

#include <QFuture>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

void writeLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The ids Qt's own X connection gives its windows, so that the clipboard
// taken by one of them is known as our write.
std::optional<X11ClipboardReader::OwnClient> qtClient()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    return X11ClipboardReader::OwnClient{setup->resource_id_base, setup->resource_id_mask};
}

} // namespace

QtPasteboard::QtPasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent), m_clipboard(clipboard)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        openFollower();
    }
    // Qt's notification is the fallback where no reader follows the owner.
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (!m_follower) {
            onChanged(mode);
        }
    });
}

void QtPasteboard::openFollower()
{
    if (const std::optional<X11ClipboardReader::OwnClient> own = qtClient()) {
        m_follower = X11ClipboardFollower::open(*own);
    }
    if (!m_follower) {
        return;
    }
    connect(m_follower.get(), &X11ClipboardFollower::changed, this, &QtPasteboard::countChange);
    connect(m_follower.get(), &X11ClipboardFollower::abandoned, this, [this] {
        if (m_abandonListener) {
            m_abandonListener();
        }
    });
    connect(m_follower.get(), &X11ClipboardFollower::lost, this, [this] {
        // Emitted by the follower itself: it goes once that is over.
        m_follower.release()->deleteLater();
        writeLine(QStringLiteral("[Wrenfold] The clipboard reader lost its connection to the X "
                                 "server and could not be opened again; the clipboard is read "
                                 "through Qt from now on"));
    });
}

QtPasteboard::~QtPasteboard() = default;

namespace {

// Not QMimeData::hasText(): it also answers yes for copied files, whose URLs
// are not text the user copied.
bool holdsText(const QMimeData& data)
{
    return data.hasFormat(QStringLiteral("text/plain")) ||
           data.hasFormat(QStringLiteral("text/plain;charset=utf-8"));
}

bool isSecret(const QMimeData& data)
{
    const QString hint = QString::fromLatin1(QtPasteboard::passwordManagerHintFormat);
    return data.hasFormat(hint) && data.data(hint) == "secret";
}

} // namespace

std::optional<QString> QtPasteboard::recordableText(const QMimeData* data)
{
    if (data == nullptr || !holdsText(*data) || isSecret(*data)) {
        return std::nullopt;
    }
    return data->text();
}

std::optional<ClipboardImage> QtPasteboard::recordableImage(const QMimeData* data)
{
    if (data == nullptr || holdsText(*data) || isSecret(*data)) {
        return std::nullopt;
    }
    QList<QByteArray> offered;
    for (const QString& format : data->formats()) {
        offered.append(format.toLatin1());
    }
    const QByteArray type = ClipboardImageDecoder::preferredMimeType(offered);
    if (type.isEmpty()) {
        return std::nullopt;
    }
    return ClipboardImageDecoder::describe(type, data->data(QString::fromLatin1(type)));
}

std::optional<QString> QtPasteboard::text() const
{
    if (m_follower) {
        return m_follower->text();
    }
    return recordableText(m_clipboard->mimeData(QClipboard::Clipboard));
}

std::optional<ClipboardImage> QtPasteboard::image() const
{
    if (m_follower) {
        return m_follower->image();
    }
    return recordableImage(m_clipboard->mimeData(QClipboard::Clipboard));
}

void QtPasteboard::clearAndWriteText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    write(data);
}

void QtPasteboard::clearAndWriteImage(const ClipboardImage& image)
{
    auto* data = new QMimeData;
    data->setData(image.mimeType, image.data);
    write(data);
    const QString png = QString::fromLatin1(ClipboardImageDecoder::pngMimeType());
    if (image.mimeType == png) {
        return;
    }
    // The PNG joins the types offered when it is ready. Qt asks the data for
    // its types at each request, so nothing else changes. The clipboard
    // deletes the data once other content replaces it.
    BackgroundPngConversion::start(image).then(
        this, [data = QPointer<QMimeData>(data), png](const QByteArray& bytes) {
            if (data && !bytes.isEmpty()) {
                data->setData(png, bytes);
            }
        });
}

void QtPasteboard::write(QMimeData* data)
{
    // Counted before the write: depending on the platform the notification
    // arrives inside setMimeData() or later from the event loop, and either way
    // the store must already see the new count when this returns.
    ++m_changeCount;
    // The reader knows our writes by the window that owns the clipboard.
    if (m_follower) {
        m_follower->ownWrite();
    }
    m_pendingOwnData = m_follower ? nullptr : data;
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
}

bool QtPasteboard::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    // Qt reports changes made by other applications on X11 (XFixes) and on
    // Wayland only while one of our windows has focus: there the store polls.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool QtPasteboard::setAbandonListener(std::function<void()> listener)
{
    m_abandonListener = std::move(listener);
    return m_follower != nullptr;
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
    countChange();
}

void QtPasteboard::countChange()
{
    ++m_changeCount;
    if (m_changeListener) {
        m_changeListener();
    }
}
