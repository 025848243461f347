// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemArrayDecoder.h"

#include "core/ClipboardItemJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The white space JSON allows between tokens.
bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

ClipboardItemArrayDecoder::ClipboardItemArrayDecoder(std::function<QByteArray()> nextChunk,
                                                     std::function<QByteArray()> wholeDocument)
    : m_nextChunk(std::move(nextChunk)), m_wholeDocument(std::move(wholeDocument))
{
}

QList<ClipboardItem> ClipboardItemArrayDecoder::decode()
{
    bool understood = true;
    try {
        // consume() is called after each chunk, so the buffer holds little more than one chunk
        // plus an element that is still incomplete.
        for (QByteArray chunk = m_nextChunk(); understood && !chunk.isEmpty();
             chunk = m_nextChunk()) {
            m_buffer.append(chunk);
            understood = consume();
        }
        // Running out of chunks is not enough: an empty document still expects '[', and a
        // truncated one still expects an element or a separator. Both go to the slow path.
        understood = understood && m_expect == Expect::nothingMore;
    } catch (const ClipboardItemDecodeError&) {
        // A wrong item is reported only when the document parses as a whole:
        // otherwise its syntax error comes first.
        understood = false;
    }
    // The items are moved out and the parse state is not reset, so a decoder serves one decode()
    // call.
    if (understood)
        return std::move(m_items);
    // Frees the partial result before the whole document is loaded and parsed.
    m_items.clear();
    m_buffer.clear();
    return ClipboardItemJson::decodeDocument(m_wholeDocument());
}

bool ClipboardItemArrayDecoder::consume()
{
    // An element left open by the last chunk resumes where its scan stopped. Otherwise the earlier
    // bytes were all dropped, and reading starts at the front of the buffer.
    qsizetype position = m_elementStart >= 0 ? m_scanned : 0;
    while (position < m_buffer.size()) {
        if (m_expect == Expect::element && m_elementStart >= 0) {
            const Scan scan = scanElement(position);
            if (scan == Scan::refused)
                return false;
            // The scan has reached the end of the buffer; the code after the loop keeps the open
            // element for the next chunk.
            if (scan == Scan::needsMore)
                break;
            continue;
        }
        const char c = m_buffer.at(position);
        if (isJsonSpace(c)) {
            ++position;
            continue;
        }
        switch (m_expect) {
        case Expect::arrayStart:
            if (c != '[')
                return false;
            m_expect = Expect::firstElementOrEnd;
            ++position;
            break;
        case Expect::firstElementOrEnd:
            // A closing bracket is accepted here but not after a comma, so "[]" is an empty list
            // while "[{},]" is refused.
            if (c == ']') {
                m_expect = Expect::nothingMore;
                ++position;
                break;
            }
            m_expect = Expect::element;
            [[fallthrough]];
        case Expect::element:
            if (c == ']' || c == ',')
                return false;
            // The position stays on the element's first character, so that scanElement() sees the
            // opening bracket or quote and counts it.
            m_elementStart = position;
            m_depth = 0;
            m_inString = false;
            m_escaped = false;
            break;
        case Expect::separatorOrEnd:
            if (c == ',')
                m_expect = Expect::element;
            else if (c == ']')
                m_expect = Expect::nothingMore;
            else
                return false;
            ++position;
            break;
        case Expect::nothingMore:
            return false;
        }
    }
    // Keep only the unfinished element; everything before it is done with.
    const qsizetype keepFrom = m_elementStart >= 0 ? m_elementStart : position;
    // Offsets are rebased to the shortened buffer. With an element starting at 100 in a fully
    // scanned buffer of 150 bytes, 100 bytes go, m_scanned becomes 50 and m_elementStart 0.
    m_buffer.remove(0, keepFrom);
    if (m_elementStart >= 0) {
        m_scanned = position - m_elementStart;
        m_elementStart = 0;
    }
    return true;
}

// Advances over the element that starts at m_elementStart and decodes it once
// it is complete.
ClipboardItemArrayDecoder::Scan ClipboardItemArrayDecoder::scanElement(qsizetype& position)
{
    const char* const data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    // The first character decides how the element ends: an object or array at the bracket that
    // brings the depth back to 0, a string at its closing quote, anything else at the next comma,
    // ']' or white space.
    const bool isComposite = data[m_elementStart] == '{' || data[m_elementStart] == '[';
    const bool isString = data[m_elementStart] == '"';
    for (; position < size; ++position) {
        const char c = data[position];
        // Brackets and commas inside a string are content. The string and escape flags are members
        // because a chunk may end between a backslash and the character it escapes.
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"') {
                m_inString = false;
                if (isString)
                    return finishElement(++position) ? Scan::complete : Scan::refused;
            }
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (isComposite && (c == '{' || c == '[')) {
            // Both kinds of bracket share one counter. A mismatch such as "{]" still ends the
            // element here, and finishElement() judges it.
            ++m_depth;
        } else if (isComposite && (c == '}' || c == ']')) {
            if (--m_depth == 0)
                return finishElement(++position) ? Scan::complete : Scan::refused;
        } else if (!isComposite && (c == ',' || c == ']' || isJsonSpace(c))) {
            // The terminator is left unread for consume(): in "[12,", the element ends before the
            // comma, which is then taken as the separator.
            return finishElement(position) ? Scan::complete : Scan::refused;
        }
    }
    // A bare value at the end of a chunk is not known to be complete: "12" may go on as "123".
    return Scan::needsMore;
}

bool ClipboardItemArrayDecoder::finishElement(qsizetype end)
{
    const char* const data = m_buffer.constData();
    // An empty result is not yet an error; the element then gets a second reading by the JSON
    // parser below.
    if (std::optional<ClipboardItem> item = m_reader.read(data + m_elementStart, data + end)) {
        m_items.append(std::move(*item));
        m_elementStart = -1;
        m_expect = Expect::separatorOrEnd;
        return true;
    }
    // Parsed inside an array of its own, so that any value, and any nesting,
    // meets the same parser rules as in the whole document.
    QByteArray wrapped;
    wrapped.reserve(end - m_elementStart + 2);
    wrapped.append('[');
    wrapped.append(m_buffer.constData() + m_elementStart, end - m_elementStart);
    wrapped.append(']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    const QJsonArray array = document.array();
    if (error.error != QJsonParseError::NoError || array.size() != 1)
        return false;
    // Items from both readers land in m_items, so its size plus one is this element's 1-based
    // place. The exception for a wrong item is caught in decode().
    m_items.append(ClipboardItemJson::decodeAt(array.at(0), m_items.size() + 1));
    m_elementStart = -1;
    m_expect = Expect::separatorOrEnd;
    return true;
}
