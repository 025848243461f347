// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestStoreFixture.h"
#include "core/ClipboardItem.h"
#include "ui/history/ContentView.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/settings/ConfirmationPrompter.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Answers every confirmation with `answer`, without a dialog, and records the
// questions asked.
class ScriptedPrompter final : public ConfirmationPrompter
{
public:
    bool answer = true;
    QList<Confirmation> asked;

    bool confirm(QWidget*, const Confirmation& question) override
    {
        asked.append(question);
        return answer;
    }
};

// Delayed tasks that run only when the test moves time on, in the order of
// their due times (then of scheduling).
class ManualScheduler
{
public:
    HistoryItemListView::Scheduler scheduler()
    {
        return [this](int delayMs, std::function<void()> task) {
            m_tasks.push_back({m_nowMs + delayMs, m_nextSequence++, std::move(task)});
        };
    }

    void advance(int ms)
    {
        const int until = m_nowMs + ms;
        for (;;) {
            const auto next =
                std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                    return std::pair(a.dueMs, a.sequence) < std::pair(b.dueMs, b.sequence);
                });
            if (next == m_tasks.end() || next->dueMs > until) {
                break;
            }
            m_nowMs = next->dueMs;
            const std::function<void()> task = std::move(next->task);
            m_tasks.erase(next);
            task();
        }
        m_nowMs = until;
    }

    int pendingCount() const { return int(m_tasks.size()); }

private:
    struct Task
    {
        int dueMs;
        int sequence;
        std::function<void()> task;
    };

    int m_nowMs = 0;
    int m_nextSequence = 0;
    std::vector<Task> m_tasks;
};

// A local time of 2024 as seconds since 1970, in the zone the test runs in.
inline double localTime(int month, int day, int hour, int minute = 0, int second = 0)
{
    return double(
        QDateTime(QDate(2024, month, day), QTime(hour, minute, second)).toSecsSinceEpoch());
}

inline ClipboardItem itemAt(const QString& content, double createdAt, bool isSensitive = false)
{
    ClipboardItem item = ClipboardItem::create(content, createdAt);
    item.isSensitive = isSensitive;
    return item;
}

// A store over a temporary database whose clock stands at 15:00 on 6 March
// 2024, keeping a year of history.
inline TestStoreFixture::Options historyStoreOptions()
{
    TestStoreFixture::Options options;
    options.now = localTime(3, 6, 15);
    options.storedSettings = {{QStringLiteral("retentionPeriod"), 366}};
    return options;
}

// The history browser over `fixture`'s store at the main window's size, shown,
// with the confirmations and the row timers under the test's control.
inline std::unique_ptr<ContentView>
showBrowser(TestStoreFixture& fixture, ConfirmationPrompter& prompter, ManualScheduler& scheduler)
{
    ContentViewServices services;
    services.settings = &fixture.settings();
    services.store = &fixture.store();
    services.prompter = &prompter;
    auto view = std::make_unique<ContentView>(services);
    view->itemList()->setScheduler(scheduler.scheduler());
    view->resize(1200, 820);
    view->show();
    return view;
}
