// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/FoldedDay.h"

#include "core/SearchRule.h"

#include <algorithm>

namespace {

// UTF-8, except that a lone surrogate is written as the three bytes its value
// would take. A query without lone surrogates then occurs in the bytes exactly
// where it occurs in the UTF-16 text: UTF-8 never starts a character with a
// byte that continues one, and no character encodes like a surrogate.
void appendEncoded(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    // A unit takes at most three bytes, a surrogate pair four.
    out.resize(start + 3 * text.size());
    auto* const begin = reinterpret_cast<uchar*>(out.data());
    uchar* write = begin + start;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *write++ = uchar(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        }
        if (c < 0x800) {
            *write++ = uchar(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *write++ = uchar(0xE0 | (c >> 12));
            *write++ = uchar(0x80 | ((c >> 6) & 0x3F));
        } else {
            *write++ = uchar(0xF0 | (c >> 18));
            *write++ = uchar(0x80 | ((c >> 12) & 0x3F));
            *write++ = uchar(0x80 | ((c >> 6) & 0x3F));
        }
        *write++ = uchar(0x80 | (c & 0x3F));
    }
    out.resize(write - begin);
}

bool holdsLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

FoldedDay::FoldedDay(const QList<ClipboardItem>& items)
{
    m_ends.reserve(items.size());
    m_ids.reserve(items.size());
    for (const ClipboardItem& item : items) {
        add(item);
    }
    // Adding grows the buffer ahead of its size; the day is mostly read, not added to.
    m_texts.squeeze();
}

std::optional<QByteArray> FoldedDay::encodedQuery(const QString& normalizedQuery)
{
    if (holdsLoneSurrogate(normalizedQuery)) {
        return std::nullopt;
    }
    QByteArray encoded;
    appendEncoded(encoded, normalizedQuery);
    return encoded;
}

bool FoldedDay::remove(QSet<QUuid>& ids)
{
    QSet<QUuid> removed;
    for (const QUuid& id : std::as_const(m_ids)) {
        if (ids.contains(id)) {
            removed.insert(id);
        }
    }
    if (removed.isEmpty()) {
        return false;
    }
    QByteArray texts;
    texts.reserve(m_texts.size());
    QList<qsizetype> ends;
    QList<QUuid> kept;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        if (!removed.contains(m_ids[i])) {
            texts.append(QByteArrayView(m_texts).sliced(start, m_ends[i] - start));
            ends.append(texts.size());
            kept.append(m_ids[i]);
        }
        start = m_ends[i];
    }
    texts.squeeze();
    m_texts = std::move(texts);
    m_ends = std::move(ends);
    m_ids = std::move(kept);
    m_cutItemIds.removeIf([&removed](const QUuid& id) { return removed.contains(id); });
    ids.subtract(removed);
    return true;
}

bool FoldedDay::anyHolds(QByteArrayView encodedQuery) const
{
    const QByteArrayView texts(m_texts);
    qsizetype item = 0;
    qsizetype from = 0;
    while (item < m_ends.size()) {
        const qsizetype found = texts.indexOf(encodedQuery, from);
        if (found < 0) {
            return false;
        }
        while (m_ends[item] <= found) {
            ++item;
        }
        if (found + encodedQuery.size() <= m_ends[item]) {
            return true;
        }
        // Found across the end of a text: a later find in that text would cross it too.
        from = m_ends[item];
        ++item;
    }
    return false;
}

void FoldedDay::add(const ClipboardItem& item)
{
    appendEncoded(m_texts, SearchRule::folded(item.content));
    m_ends.append(m_texts.size());
    m_ids.append(item.id);
    if (item.isContentCut) {
        m_cutItemIds.append(item.id);
    }
}
