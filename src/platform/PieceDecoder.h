// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringDecoder>

// Decodes a text that arrives in pieces straight into the string that will
// hold it, so that a large copy is never held as bytes beside its text: each
// piece goes from the connection's buffer into the text, and a character
// split between two pieces is joined. (Fresh memory is the dearest part of a
// large read: every page is faulted in once.)
class PieceDecoder
{
public:
    enum class Encoding
    {
        utf8,
        latin1,
    };

    // `expectedBytes` sizes the text once; more is taken all the same.
    PieceDecoder(Encoding encoding, qint64 expectedBytes);

    void append(const char* data, qsizetype size);
    // The text so far; a C string's terminator at its end, which some owners
    // count as part of the text, is left out.
    QString take();

private:
    QStringDecoder m_decoder;
    QString m_text;
    qsizetype m_length = 0;
};
