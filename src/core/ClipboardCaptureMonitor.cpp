// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardCaptureMonitor.h"

#include "core/Clock.h"
#include "core/ImageCaption.h"
#include "core/Pasteboard.h"
#include "core/StoreLines.h"
#include "core/TextSize.h"
#include "settings/AppSettings.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace {

constexpr qint64 bytesPerMegabyte = 1'000'000;

} // namespace

ClipboardCaptureMonitor::ClipboardCaptureMonitor(AppSettings& settings, Pasteboard& pasteboard,
                                                 Clock& clock, Keep keep, QObject* parent)
    : QObject(parent), m_settings(settings), m_pasteboard(pasteboard), m_clock(clock),
      m_keep(std::move(keep)), m_lastChangeCount(pasteboard.changeCount())
{
    m_pasteboardNotifies = m_pasteboard.setChangeListener([this] { onPasteboardChanged(); });
    m_pasteboard.setAbandonListener([this] { onPasteboardAbandoned(); });
}

ClipboardCaptureMonitor::~ClipboardCaptureMonitor()
{
    m_pasteboard.setChangeListener({});
    m_pasteboard.setAbandonListener({});
}

void ClipboardCaptureMonitor::startMonitoring()
{
    if (m_timer) {
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(pollIntervalMs);
    m_timer->setSingleShot(m_pasteboardNotifies);
    connect(m_timer, &QTimer::timeout, this, &ClipboardCaptureMonitor::schedulePoll);
    m_cadence.start();
    if (!m_pasteboardNotifies) {
        m_timer->start();
    }
}

void ClipboardCaptureMonitor::stopMonitoring()
{
    delete m_timer;
    m_timer = nullptr;
}

void ClipboardCaptureMonitor::schedulePoll()
{
    // The poll runs as its own event, after the tick has returned.
    QPointer<ClipboardCaptureMonitor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->pollClipboard();
            }
        },
        Qt::QueuedConnection);
}

void ClipboardCaptureMonitor::onPasteboardChanged()
{
    if (!m_timer || m_timer->isActive()) {
        return;
    }
    // A change is taken on the next tick of the cadence that started with
    // monitoring, exactly as a repeating timer would take it; between changes
    // nothing is armed, so an idle clipboard costs no wake-ups.
    const qint64 sinceTick = m_cadence.elapsed() % pollIntervalMs;
    m_timer->start(int(pollIntervalMs - sinceTick));
}

void ClipboardCaptureMonitor::pollClipboard()
{
    if (m_pasteboard.changeCount() == m_lastChangeCount) {
        return;
    }
    m_lastChangeCount = m_pasteboard.changeCount();
    // Other content consumes the change: it is not looked at again.
    const std::optional<QString> text = m_pasteboard.text();
    if (text && add(*text)) {
        m_keeper.hold(*text);
        return;
    }
    // Only a text is put back when its owner leaves, never a picture.
    m_keeper.letGo();
    if (!text && m_settings.recordImages()) {
        if (std::optional<ClipboardImage> image = m_pasteboard.image()) {
            addImage(std::move(*image));
        }
    }
}

void ClipboardCaptureMonitor::onPasteboardAbandoned()
{
    if (!m_timer) {
        return;
    }
    // A copy not taken yet is the one whose owner left.
    pollClipboard();
    if (m_keeper.restore()) {
        noteOwnWrite();
    }
}

bool ClipboardCaptureMonitor::add(const QString& content)
{
    // QString::trimmed() strips exactly the Unicode white space and line
    // breaks (the Z categories, U+0009 to U+000D and U+0085).
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty() || isOverSizeLimit(TextSize::utf8Bytes(trimmed))) {
        return false;
    }
    if (m_lastAcceptedContent && m_lastAcceptedContent->matches(trimmed) &&
        isWithinDuplicateWindow()) {
        return true;
    }
    return keep(ClipboardItem::create(trimmed, m_clock.now()), trimmed);
}

bool ClipboardCaptureMonitor::addImage(ClipboardImage image)
{
    if (image.mimeType.isEmpty() || image.data.isEmpty() || isOverSizeLimit(image.data.size())) {
        return false;
    }
    if (m_lastAcceptedImage && m_lastAcceptedImage->matches(image.data) &&
        isWithinDuplicateWindow()) {
        return true;
    }
    ClipboardItem item = ClipboardItem::create(ImageCaption::of(image), m_clock.now());
    item.image = std::move(image);
    return keep(std::move(item), std::nullopt);
}

bool ClipboardCaptureMonitor::keep(ClipboardItem item, const std::optional<QString>& text)
{
    const double createdAt = item.createdAt;
    std::optional<ImageFingerprint> image;
    if (item.isImage()) {
        image.emplace(item.image.data);
    }
    if (!m_keep(item)) {
        // A copy that was not kept must not suppress the same copy made again.
        return false;
    }
    m_lastAcceptedContent.reset();
    if (text) {
        m_lastAcceptedContent.emplace(*text);
    }
    m_lastAcceptedImage = image;
    m_lastAcceptedAt = createdAt;
    return true;
}

void ClipboardCaptureMonitor::noteOwnWrite()
{
    m_lastChangeCount = m_pasteboard.changeCount();
}

bool ClipboardCaptureMonitor::isWithinDuplicateWindow() const
{
    if (m_settings.captureMode() != CaptureMode::suppressConsecutiveDuplicates) {
        return false;
    }
    const int window = rawValue(m_settings.duplicateSuppressionWindow());
    if (window == 0 || !m_lastAcceptedAt) {
        return false;
    }
    // A clock set back gives a negative span, which counts as within the window.
    return m_clock.now() - *m_lastAcceptedAt < window;
}

bool ClipboardCaptureMonitor::isOverSizeLimit(qint64 bytes) const
{
    const int megabytes = rawValue(m_settings.maximumItemSize());
    if (megabytes == 0) {
        return false;
    }
    if (bytes <= qint64(megabytes) * bytesPerMegabyte) {
        return false;
    }
    StoreLines::write(QStringLiteral("[Wrenfold] Not recording a copy of %1 MB: larger than the %2 "
                                     "MB limit")
                          .arg(double(bytes) / bytesPerMegabyte, 0, 'f', 1)
                          .arg(megabytes));
    return true;
}
