// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/ClipboardKeeper.h"
#include "core/ImageFingerprint.h"
#include "core/TextFingerprint.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppSettings;
class Clock;
class Pasteboard;
class QTimer;

// Watches the clipboard at the store's cadence and turns each new text, or
// picture when no text is offered and pictures are recorded, into an item,
// applying the trimming, the Largest Item limit and the duplicate rule.
// What it captures goes to the `keep` callback, which answers whether the copy
// was kept (written or waiting to be); only a kept copy counts for the
// duplicate rule. Lives on the user-interface thread.
class ClipboardCaptureMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 800;

    using Keep = std::function<bool(const ClipboardItem& item)>;

    ClipboardCaptureMonitor(AppSettings& settings, Pasteboard& pasteboard, Clock& clock, Keep keep,
                            QObject* parent = nullptr);
    ~ClipboardCaptureMonitor() override;

    bool isMonitoring() const { return m_timer != nullptr; }
    void startMonitoring();
    void stopMonitoring();

    // Runs one poll at once; the timer queues the same step.
    void pollClipboard();
    // Takes one text as if it had just been copied; true when the history
    // holds it afterwards (kept now, or a repeat of the copy kept last).
    bool add(const QString& content);
    // Takes one picture as if it had just been copied, captioned; true when
    // the history holds it afterwards. Its digest is left to the writing.
    bool addImage(ClipboardImage image);
    // The change count after our own write, so that the write is not captured.
    void noteOwnWrite();

private:
    void schedulePoll();
    void onPasteboardChanged();
    // The clipboard was left empty by its owner: the newest copy the history
    // holds is put back, unless capture is paused.
    void onPasteboardAbandoned();
    bool isOverSizeLimit(qint64 bytes) const;
    // Whether a copy the same as the last one kept is, now, one to ignore.
    bool isWithinDuplicateWindow() const;
    // Hands the item to `m_keep` and, when kept, remembers it for the
    // duplicate rule by `text`, or by its picture's bytes.
    bool keep(ClipboardItem item, const std::optional<QString>& text);

    AppSettings& m_settings;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    Keep m_keep;
    // Present while monitoring. Repeats on a clipboard that cannot notify;
    // otherwise armed once per change notification, for the next tick of the
    // cadence that `m_cadence` measures.
    QTimer* m_timer = nullptr;
    QElapsedTimer m_cadence;
    bool m_pasteboardNotifies = false;
    long long m_lastChangeCount = 0;
    ClipboardKeeper m_keeper{m_pasteboard};
    // The last copy kept: a text or a picture. A text never matches a picture.
    std::optional<TextFingerprint> m_lastAcceptedContent;
    std::optional<ImageFingerprint> m_lastAcceptedImage;
    std::optional<double> m_lastAcceptedAt;
};
