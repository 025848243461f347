// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ImageDigest.h"

#include <new>
#include <openssl/evp.h>

namespace ImageDigest {

QByteArray of(const QByteArray& data)
{
    // OpenSSL's SHA-256 uses the processor's SHA instructions where it has
    // them: 9 MB in about 8 ms here, where Qt's own took 40 ms.
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1) {
        throw std::bad_alloc();
    }
    return digest;
}

} // namespace ImageDigest
