// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// What tells two pictures apart: the SHA-256 of their bytes, so that the same
// picture copied again is the same content and no two pictures can be made to
// pass for each other.
namespace ImageDigest {

QByteArray of(const QByteArray& data);

} // namespace ImageDigest
