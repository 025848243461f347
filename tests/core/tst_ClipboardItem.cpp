// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItem.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Checks how a clipboard item gets its identity, how that identity is written and read as text,
// and when two items count as the same. The table-driven tests take their rows from the matching
// _data method, which runs first. Expected values start from sample(), which builds an equal item
// on each call, so a row changes one field of a copy and leaves the rest alone. Equality and
// hashing are tested together because QSet needs them to agree.
class TestClipboardItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createGivesFreshRandomIdentity();
    void idTextIsCanonicalUpperCase();
    void idFromText_data();
    void idFromText();
    void equalityComparesEveryField_data();
    void equalityComparesEveryField();
    void signedZeroInstantsHashAlike();
};

// The data tables carry ClipboardItem values through Qt's meta-type system, in addColumn and again
// in QFETCH.
Q_DECLARE_METATYPE(ClipboardItem)

namespace {

// Given in lower case, while idText() is expected to answer in upper case, so the case change is
// really exercised.
const QUuid sampleId = QUuid::fromString(u"5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3d");

ClipboardItem sample()
{
    // The fraction .25 is exact in binary, so comparing this instant with == is reliable.
    return ClipboardItem{sampleId, QStringLiteral("hello"), 1709647629.25, false};
}

} // namespace

void TestClipboardItem::createGivesFreshRandomIdentity()
{
    // Both items get the same content and instant, which leaves the id as the only thing that can
    // tell them apart.
    const ClipboardItem first = ClipboardItem::create(QStringLiteral("text\nwith lines"), 12.5);
    const ClipboardItem second = ClipboardItem::create(QStringLiteral("text\nwith lines"), 12.5);

    // Version Random with variant DCE is a version 4 UUID, so an id derived from the content or
    // the clock would fail here.
    QCOMPARE(first.id.version(), QUuid::Random);
    QCOMPARE(first.id.variant(), QUuid::DCE);
    QVERIFY(first.id != second.id);
    QCOMPARE(first.content, QStringLiteral("text\nwith lines"));
    QCOMPARE(first.createdAt, 12.5);
    QCOMPARE(first.isSensitive, false);
}

void TestClipboardItem::idTextIsCanonicalUpperCase()
{
    QCOMPARE(sample().idText(), QStringLiteral("5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D"));

    static const QRegularExpression canonical(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString created = ClipboardItem::create(QString(), 0).idText();
    QVERIFY2(canonical.match(created).hasMatch(), qPrintable(created));

    // The same text as Qt's own form, in upper case, for every digit in every place.
    for (const QUuid& id : {QUuid(), QUuid::fromString(u"ffffffff-ffff-ffff-ffff-ffffffffffff"),
                            QUuid::fromString(u"01234567-89ab-cdef-0123-456789abcdef"),
                            QUuid::fromString(u"fedcba98-7654-3210-fedc-ba9876543210")}) {
        const ClipboardItem item{id, QString(), 0.0, false};
        // Qt writes the hex digits in lower case, hence toUpper() on the reference text.
        QCOMPARE(item.idText(), id.toString(QUuid::WithoutBraces).toUpper());
    }
}

void TestClipboardItem::idFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("upper case") << "5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D" << true;
    QTest::newRow("lower case") << "5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3d" << true;
    QTest::newRow("mixed case") << "5c1F0b1E-8D2a-4f43-9C61-2e7D9a0B4c3D" << true;
    // QUuid::fromString answers a nil id for text it cannot read. Accepting this row shows that
    // idFromText() keeps a real nil id apart from a failure, which is what the optional is for.
    QTest::newRow("nil uuid") << "00000000-0000-0000-0000-000000000000" << true;
    // Qt's own parser takes a UUID in braces, so this refusal has to come from a stricter check of
    // the text.
    QTest::newRow("braces") << "{5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D}" << false;
    QTest::newRow("no hyphens") << "5C1F0B1E8D2A4F439C612E7D9A0B4C3D" << false;
    // Still 36 characters with 32 digits and four hyphens. Only the grouping is wrong, 7-5 instead
    // of 8-4, so checking length and characters alone would let it through.
    QTest::newRow("hyphen moved") << "5C1F0B1-E8D2A-4F43-9C61-2E7D9A0B4C3D" << false;
    QTest::newRow("non-hex digit") << "5C1F0B1G-8D2A-4F43-9C61-2E7D9A0B4C3D" << false;
    QTest::newRow("too short") << "5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3" << false;
    QTest::newRow("trailing space") << "5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D " << false;
    QTest::newRow("urn form") << "urn:uuid:5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D" << false;
    QTest::newRow("empty") << "" << false;
}

void TestClipboardItem::idFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    const std::optional<QUuid> id = ClipboardItem::idFromText(text);
    QCOMPARE(id.has_value(), accepted);
    // The optional may be read only when it holds a value. The text is lowered because Qt prints
    // ids in lower case.
    if (accepted)
        QCOMPARE(id->toString(QUuid::WithoutBraces), text.toLower());
}

void TestClipboardItem::equalityComparesEveryField_data()
{
    QTest::addColumn<ClipboardItem>("other");
    QTest::addColumn<bool>("equal");

    ClipboardItem otherId = sample();
    // Differs from sampleId in the last digit only, e instead of d.
    otherId.id = QUuid::fromString(u"5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3e");
    ClipboardItem otherContent = sample();
    otherContent.content = QStringLiteral("Hello");
    ClipboardItem otherInstant = sample();
    otherInstant.createdAt = 1709647629.0;
    ClipboardItem sensitive = sample();
    sensitive.isSensitive = true;

    QTest::newRow("identical") << sample() << true;
    QTest::newRow("id differs") << otherId << false;
    QTest::newRow("content differs only in case") << otherContent << false;
    QTest::newRow("createdAt differs by a fraction") << otherInstant << false;
    QTest::newRow("same id, marked sensitive") << sensitive << false;
}

void TestClipboardItem::equalityComparesEveryField()
{
    QFETCH(ClipboardItem, other);
    QFETCH(bool, equal);

    QCOMPARE(sample() == other, equal);
    // Equal items must collapse to one entry, which works only if their hashes agree as well.
    // Unequal items must stay two even if their hashes happen to collide.
    QCOMPARE(QSet<ClipboardItem>({sample(), other}).size(), equal ? 1 : 2);
    if (equal)
        QCOMPARE(qHash(sample(), 7), qHash(other, 7));
}

// In IEEE arithmetic 0.0 == -0.0 although the sign bits differ. A hash taken over the raw bytes
// would give equal items different hashes and break the rule that QSet and QHash rely on.
void TestClipboardItem::signedZeroInstantsHashAlike()
{
    ClipboardItem positive = sample();
    positive.createdAt = 0.0;
    ClipboardItem negative = sample();
    negative.createdAt = -0.0;

    QVERIFY(positive == negative);
    QCOMPARE(qHash(positive, 3), qHash(negative, 3));
}

QTEST_GUILESS_MAIN(TestClipboardItem)
#include "tst_ClipboardItem.moc"
