// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarItemDelegate.h"
#include "ui/menubar/RecentItemsModel.h"

#include <QTest>

namespace {

// Contents newest first; a leading "!" marks a sensitive item.
QList<ClipboardItem> itemsFrom(const QStringList& contents)
{
    QList<ClipboardItem> items;
    double createdAt = 1'700'000'000.0;
    for (const QString& content : contents) {
        const bool sensitive = content.startsWith('!');
        // The mark is stripped before the item is made, so expected lists name the bare content,
        // "hunter2" for "!hunter2".
        ClipboardItem item = ClipboardItem::create(sensitive ? content.mid(1) : content, createdAt);
        item.isSensitive = sensitive;
        items.append(item);
        // Each item is a minute older than the one before, so the times agree with the
        // newest-first order of the list.
        createdAt -= 60;
    }
    return items;
}

QStringList contentsOf(const QList<ClipboardItem>& items)
{
    QStringList contents;
    for (const ClipboardItem& item : items) {
        contents.append(item.content);
    }
    return contents;
}

QStringList numbered(int count)
{
    QStringList contents;
    for (int i = 0; i < count; ++i) {
        contents.append(QStringLiteral("item %1").arg(i));
    }
    return contents;
}

} // namespace

// Checks the model's search, from the raw text that was typed to the rows shown and the line that
// counts them, and the single line of text the delegate draws for an item. Each test builds a
// fresh model, so no search or matcher carries over from one row to the next. The filter is
// observed through filteredItems, rowCount and countLine, which must agree after a change of
// either the items or the search text.
class TestRecentItemsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countLine_data();
    void countLine();
    void filter_data();
    void filter();
    void newItemsKeepTheSearch();
    void searchAsksTheMatcher();
    void textLine_data();
    void textLine();
};

void TestRecentItemsModel::countLine_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("line");

    QTest::newRow("no items") << QStringList() << ""
                              << "0 recent items";
    // The wording is the same for every number, so one item also reads "items".
    QTest::newRow("one item has no singular form") << numbered(1) << ""
                                                   << "1 recent items";
    QTest::newRow("42 items") << numbered(42) << ""
                              << "42 recent items";
    // The two uses of the search text differ: blanks are trimmed away for matching, so all 42
    // items stay, but the line switches to "Searching" because the typed text is not empty.
    QTest::newRow("blanks alone search everything") << numbered(42) << "   "
                                                    << "Searching 42 matches";
    // "x" is the only item that drops out. "ABC!" matches without regard to case and is not
    // sensitive, since the mark counts only at the start.
    QTest::newRow("three matches") << QStringList{"abc", "x", "xabcx", "ABC!"} << "abc"
                                   << "Searching 3 matches";
    QTest::newRow("no match") << numbered(5) << "zzz"
                              << "Searching 0 matches";
    QTest::newRow("a search over no items") << QStringList() << "abc"
                                            << "Searching 0 matches";
}

void TestRecentItemsModel::countLine()
{
    QFETCH(QStringList, contents);
    QFETCH(QString, searchText);
    QFETCH(QString, line);

    RecentItemsModel model;
    model.setRecentItems(itemsFrom(contents));
    model.setSearchText(searchText);
    QCOMPARE(model.countLine(), line);
}

void TestRecentItemsModel::filter_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("shown");

    const QStringList mixed{"xabcx", "nothing", "aBc", "ABCDEF", "ab c"};
    QTest::newRow("empty search shows all in order") << mixed << "" << mixed;
    QTest::newRow("letter case is ignored, order kept")
        << mixed << "ABC" << QStringList{"xabcx", "aBc", "ABCDEF"};
    QTest::newRow("blanks and line breaks around the query are dropped")
        << mixed << " \n abc\t " << QStringList{"xabcx", "aBc", "ABCDEF"};
    // Only the ends of the query are trimmed. Removing the inner blank as well would turn "b c"
    // into "bc" and match the three items that contain abc.
    QTest::newRow("inner blanks count") << mixed << "b c" << QStringList{"ab c"};
    // A hidden item can still be found by what it contains, so the search must look at the content
    // and not at the mask shown in the list.
    QTest::newRow("a sensitive item matches on its hidden content")
        << QStringList{"!hunter2", "hunting"} << "hunt" << QStringList{"hunter2", "hunting"};
    QTest::newRow("accents matter") << QStringList{"cafe", "café"} << QStringLiteral(u"café")
                                    << QStringList{QStringLiteral(u"café")};
    // The query has é as one code point, the item as e plus a combining accent. They meet only
    // after Unicode normalization, and the item comes back with its own spelling unchanged.
    QTest::newRow("decomposed text matches a composed query")
        << QStringList{QStringLiteral(u"cafe\u0301")} << QStringLiteral(u"caf\u00E9")
        << QStringList{QStringLiteral(u"cafe\u0301")};
}

void TestRecentItemsModel::filter()
{
    QFETCH(QStringList, contents);
    QFETCH(QString, searchText);
    QFETCH(QStringList, shown);

    RecentItemsModel model;
    model.setRecentItems(itemsFrom(contents));
    model.setSearchText(searchText);
    QCOMPARE(contentsOf(model.filteredItems()), shown);
    QCOMPARE(model.rowCount(), shown.size());
    // The trimmed, case-folded form serves matching only; the model must hand back the text
    // exactly as it was set, blanks included.
    QCOMPARE(model.searchText(), searchText);
}

void TestRecentItemsModel::newItemsKeepTheSearch()
{
    RecentItemsModel model;
    // The search is set before there are items, so each later setRecentItems has to apply it again
    // to the new list.
    model.setSearchText("new");
    model.setRecentItems(itemsFrom({"old"}));
    QCOMPARE(model.rowCount(), 0);
    model.setRecentItems(itemsFrom({"brand new", "old"}));
    QCOMPARE(contentsOf(model.filteredItems()), QStringList{"brand new"});
    QCOMPARE(model.countLine(), "Searching 1 matches");
}

void TestRecentItemsModel::searchAsksTheMatcher()
{
    RecentItemsModel model;
    model.setRecentItems(itemsFrom({"start of a cut text", "whole"}));
    model.setSearchText("hidden END");
    // With no matcher set, the model compares the query with the item's own content, and neither
    // text contains it.
    QCOMPARE(model.rowCount(), 0);

    // The store answers for an item whose list text is only its start.
    QStringList asked;
    model.setMatcher([&](const ClipboardItem& item, const QString& query) {
        asked.append(query);
        return item.content.startsWith("start") && query == "hidden end";
    });
    // Setting the matcher is enough to change the result; the search text is not set again.
    QCOMPARE(contentsOf(model.filteredItems()), QStringList{"start of a cut text"});
    // The matcher receives the query already in lower case, "hidden end" for "hidden END", and is
    // asked once for each of the two items, which also rules out a second filtering pass.
    QCOMPARE(asked, QStringList({"hidden end", "hidden end"}));
}

void TestRecentItemsModel::textLine_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("sensitive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("continues");

    const QString masked = QString(16, QChar(0x2022)) + "  Sensitive item hidden";
    QTest::newRow("one short line") << "hello" << false << "hello" << false;
    QTest::newRow("the first of several lines") << "first\nsecond" << false << "first" << true;
    QTest::newRow("a carriage return ends the line")
        << "first\r\nsecond" << false << "first" << true;
    QTest::newRow("a paragraph separator ends the line")
        << QStringLiteral(u"first\u2029second") << false << "first" << true;
    // The limit is 300 characters. Cutting there counts as continuing even though the content has
    // no line break, while exactly 300 below does not.
    QTest::newRow("a long line is cut before layout")
        << QString(5000, 'x') << false << QString(300, 'x') << true;
    QTest::newRow("exactly the longest line")
        << QString(300, 'x') << false << QString(300, 'x') << false;
    // The content has a second line, yet the flag stays false: it describes the mask, so it gives
    // no hint about the hidden text.
    QTest::newRow("a sensitive item shows only the mask")
        << "hunter2\nmore" << true << masked << false;
}

void TestRecentItemsModel::textLine()
{
    QFETCH(QString, content);
    QFETCH(bool, sensitive);
    QFETCH(QString, text);
    QFETCH(bool, continues);

    ClipboardItem item = ClipboardItem::create(content, 0);
    item.isSensitive = sensitive;
    const MenuBarItemDelegate::TextLine line = MenuBarItemDelegate::textLine(item);
    QCOMPARE(line.text, text);
    QCOMPARE(line.continues, continues);
}

// QTEST_MAIN creates an application object before the tests run, unlike the appless variant, so a
// build with GUI modules also needs a usable platform plugin.
QTEST_MAIN(TestRecentItemsModel)
#include "tst_RecentItemsModel.moc"
