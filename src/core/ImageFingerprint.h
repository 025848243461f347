// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstddef>

// Tells whether a picture's bytes equal an earlier picture's without keeping
// them alive or waiting for a digest: their length and a hash seeded afresh
// for each process, so that no two pictures can be made to collide on purpose.
// Hashing a screenshot of 8 MB this way takes well under a millisecond, where
// its SHA-256 digest (ImageDigest) takes tens of them; the digest is made
// where the picture is written, off the user-interface thread.
class ImageFingerprint
{
public:
    explicit ImageFingerprint(const QByteArray& bytes);

    bool matches(const QByteArray& bytes) const;

private:
    qsizetype m_length = 0;
    size_t m_hash = 0;
};
