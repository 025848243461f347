// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/ClipboardItemObjectReader.h"

#include <QByteArray>
#include <QList>
#include <functional>

// Decodes a document that must be one JSON array of items while it is being
// read, one element at a time, so a large backup never has its whole text and
// its whole parsed tree in memory beside the items. The items, and the error
// thrown for a document that is wrong anywhere, are exactly those of
// ClipboardItemJson::decodeDocument().
class ClipboardItemArrayDecoder
{
public:
    // `nextChunk` gives the document's bytes in order and an empty array at the
    // end. `wholeDocument` gives all of it again; it is called only for a
    // document that fails, to report it as decodeDocument() does. Either may
    // throw, and the exception passes through.
    ClipboardItemArrayDecoder(std::function<QByteArray()> nextChunk,
                              std::function<QByteArray()> wholeDocument);

    // Throws ClipboardItemDecodeError.
    QList<ClipboardItem> decode();

private:
    enum class Expect
    {
        arrayStart,
        firstElementOrEnd,
        element,
        separatorOrEnd,
        nothingMore
    };

    enum class Scan
    {
        needsMore,
        complete,
        refused
    };

    // False when the document is not one this reader takes: the slow path
    // then decides, and reports.
    bool consume();
    Scan scanElement(qsizetype& position);
    bool finishElement(qsizetype end);

    std::function<QByteArray()> m_nextChunk;
    std::function<QByteArray()> m_wholeDocument;
    // Reads the plain elements; the others go through the JSON parser.
    ClipboardItemObjectReader m_reader;
    QList<ClipboardItem> m_items;
    QByteArray m_buffer;
    Expect m_expect = Expect::arrayStart;
    // Where the element being scanned starts in m_buffer, and how far it has
    // been scanned: an element may span several chunks.
    qsizetype m_elementStart = -1;
    qsizetype m_scanned = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
};
