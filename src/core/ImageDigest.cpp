// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ImageDigest.h"

#include <QCryptographicHash>

namespace ImageDigest {

QByteArray of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace ImageDigest
