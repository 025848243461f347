// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ImageFingerprint.h"

#include <QHashFunctions>

namespace {

// Hashes with the process-wide seed both at construction and in matches(), so that the two results
// can be compared.
size_t hashOf(const QByteArray& bytes)
{
    return qHash(QByteArrayView(bytes), QHashSeed::globalSeed());
}

} // namespace

ImageFingerprint::ImageFingerprint(const QByteArray& bytes)
    : m_length(bytes.size()), m_hash(hashOf(bytes))
{
}

bool ImageFingerprint::matches(const QByteArray& bytes) const
{
    // Bytes of another length are never hashed.
    return bytes.size() == m_length && hashOf(bytes) == m_hash;
}
