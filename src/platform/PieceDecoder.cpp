// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PieceDecoder.h"

#include <algorithm>

namespace {

// A UTF-8 decoder may hold back the start of a split character and give it
// out with the next piece.
constexpr qsizetype heldBack = 4;

} // namespace

PieceDecoder::PieceDecoder(Encoding encoding, qint64 expectedBytes)
    : m_decoder(encoding == Encoding::utf8 ? QStringConverter::Utf8 : QStringConverter::Latin1),
      m_text(qsizetype(expectedBytes) + heldBack, Qt::Uninitialized)
{
}

void PieceDecoder::append(const char* data, qsizetype size)
{
    // Never more UTF-16 units than bytes, in either encoding.
    const qsizetype needed = m_length + size + heldBack;
    if (needed > m_text.size()) {
        m_text.resize(std::max(needed, m_text.size() * 2));
    }
    const QChar* end =
        m_decoder.appendToBuffer(m_text.data() + m_length, QByteArrayView(data, size));
    m_length = end - m_text.constData();
}

QString PieceDecoder::take()
{
    if (m_length > 0 && m_text.at(m_length - 1) == QChar(u'\0')) {
        --m_length;
    }
    const bool oversized = m_text.size() - m_length > m_length / 8 + heldBack;
    m_text.truncate(m_length);
    if (oversized) {
        m_text.squeeze();
    }
    m_length = 0;
    return std::move(m_text);
}
