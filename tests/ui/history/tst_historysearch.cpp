// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryLabels.h"

#include <QTest>

namespace {

// The point at which the search text reaches the controller: straight after construction, once its
// reading ahead has ended, or after the store has changed on top of that.
enum class Moment
{
    typedAtOnce,
    afterReadingAhead,
    afterChanges,
};

// What a search shows: the days listed and, for each, its matching items.
struct Found
{
    QList<QDateTime> days;
    QList<QList<ClipboardItem>> items;
    bool operator==(const Found&) const = default;
};

// The search rule applied to every stored item, day by day.
Found readFromTheStore(ClipboardStore& store, const QString& searchText)
{
    // The query is normalized once here, and the same form is used for items and day labels.
    const QString query = SearchRule::normalizedQuery(searchText);
    Found found;
    for (const QDateTime& day : store.dayBuckets()) {
        QList<ClipboardItem> items = store.items(day);
        items.removeIf([&](const ClipboardItem& item) { return !store.matches(item, query); });
        // A day whose label matches stays listed even if none of its items match, and then gets an
        // empty list. Appending to both lists together keeps index i of days and items about the
        // same day.
        if (!items.isEmpty() || SearchRule::matches(HistoryLabels::dayLabel(day), query)) {
            found.days.append(day);
            found.items.append(items);
        }
    }
    return found;
}

// Walks the listed days by selecting each one, so it leaves the controller on the last day.
// Anything to be checked about the selection must be read before this call.
Found shownBy(HistoryBrowserController& c)
{
    Found found;
    found.days = c.filteredDays();
    for (const QDateTime& day : found.days) {
        c.selectDay(day);
        found.items.append(c.itemsForSelectedDay());
    }
    return found;
}

// Builds the failure message. Items are cut to 20 characters, so two long texts that differ
// further on look the same here although the comparison tells them apart.
QString describe(const Found& found)
{
    QStringList days;
    for (qsizetype i = 0; i < found.days.size(); ++i) {
        QStringList items;
        for (const ClipboardItem& item : found.items[i]) {
            items.append(item.content.left(20));
        }
        days.append(found.days[i].toString(QStringLiteral("MM-dd: ")) + items.join(u','));
    }
    return days.join(QStringLiteral("; "));
}

// The filler alone is as long as the shown content, so with any start in front of it the tail lies
// wholly past the cut.
QString longText(const QString& start, const QString& tail)
{
    return start + QString(ClipboardItem::shownContentLength, u'x') + tail;
}

} // namespace

// The macro specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Moment)

class TestHistorySearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchShowsWhatTheRuleFindsInTheStore_data();
    void searchShowsWhatTheRuleFindsInTheStore();
};

void TestHistorySearch::searchShowsWhatTheRuleFindsInTheStore_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<Moment>("moment");

    // "alphabeta" exists in no single item: it would appear only if "first alpha" and "beta
    // second" were joined without a separator. The lone 0xD83D is the first half of the thumbs-up
    // emoji in the store, whose UTF-16 form is D83D DC4D.
    const QList<std::pair<const char*, QString>> searches = {
        {"plain word", QStringLiteral("alpha")},
        {"across the end of one text and the start of the next", QStringLiteral("alphabeta")},
        {"in the start of a cut text", QStringLiteral("LONG start")},
        {"past the start of a cut text", QStringLiteral("hidden tail")},
        {"across the cut of a text", QStringLiteral("xxxx hidden")},
        {"only in a text cut after the read", QStringLiteral("late tail")},
        {"decomposed accent", QStringLiteral("CAFE\u0301")},
        {"dotted capital I", QStringLiteral("\u0130st")},
        {"emoji", QStringLiteral("\U0001F44D ok")},
        {"one half of a surrogate pair", QString(QChar(0xD83D))},
        {"replacement character", QStringLiteral("\uFFFD")},
        {"day label", QStringLiteral("04/march")},
        {"nothing", QStringLiteral("zzz")},
    };
    const QList<std::pair<const char*, Moment>> moments = {
        {"typed at once", Moment::typedAtOnce},
        {"after reading ahead", Moment::afterReadingAhead},
        {"after changes", Moment::afterChanges},
    };
    // Thirteen searches at three moments give 39 rows, so a failure names both the text and the
    // moment.
    for (const auto& [searchName, search] : searches) {
        for (const auto& [momentName, moment] : moments) {
            QTest::addRow("%s, %s", searchName, momentName) << search << moment;
        }
    }
}

void TestHistorySearch::searchShowsWhatTheRuleFindsInTheStore()
{
    QFETCH(QString, search);
    QFETCH(Moment, moment);

    TestStoreFixture store(historyStoreOptions());
    // These two are kept in variables because their ids are needed for the deletion below. They
    // lie on different days, 6 and 5 March, so the deletion touches the selected day and another
    // one.
    const ClipboardItem firstAlpha = itemAt("first alpha", localTime(3, 6, 10));
    const ClipboardItem olderAlpha = itemAt("alpha to delete", localTime(3, 5, 12));
    store.seed({
        firstAlpha,
        itemAt("beta second", localTime(3, 6, 9)),
        itemAt(longText("Long start ", " hidden tail"), localTime(3, 5, 11)),
        olderAlpha,
        itemAt("CAF\u00C9 au lait", localTime(3, 4, 8)),
        itemAt("\u0130stanbul", localTime(3, 4, 7)),
        itemAt("all \U0001F44D OK", localTime(3, 1, 9), true),
        itemAt("stray \uFFFD mark", localTime(2, 28, 9)),
    });

    HistoryBrowserController c(store.store(), store.settings());
    if (moment != Moment::typedAtOnce) {
        c.keepSearchIndexWarm(true);
        QTRY_VERIFY(!c.isReadingAhead());
    }
    if (moment == Moment::afterChanges) {
        // Today's items are kept, as a search shows them, and every day is
        // kept folded when the store adds a text, cuts one and deletes two.
        c.setSearchText(QStringLiteral("a"));
        // Guards the setup: the changes below are meant to hit the day that is selected and
        // already read.
        QCOMPARE(c.selectedDay(), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
        store.store().add(QStringLiteral("gamma alpha"));
        store.clock().set(localTime(3, 6, 15, 1));
        store.store().add(
            longText(QStringLiteral("beta late start "), QStringLiteral(" late tail")));
        store.store().deleteItems({firstAlpha.id, olderAlpha.id});
    }
    c.setSearchText(search);

    // Read after the changes, so the expectation follows the store as it is now.
    const Found expected = readFromTheStore(store.store(), search);
    // Checked before shownBy moves the selection. If the selected day is not expected, indexOf
    // gives -1 and value(-1) an empty list, so such a day must show no items.
    if (c.selectedDay()) {
        QCOMPARE(c.itemsForSelectedDay(),
                 expected.items.value(expected.days.indexOf(*c.selectedDay())));
    }
    const Found shown = shownBy(c);
    // The defaulted comparison goes through both lists in order, so right days or items in a wrong
    // order fail too.
    QVERIFY2(shown == expected,
             qPrintable(describe(shown) + QStringLiteral(" instead of ") + describe(expected)));
}

QTEST_MAIN(TestHistorySearch)
#include "tst_historysearch.moc"
