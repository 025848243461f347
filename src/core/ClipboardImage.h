// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A picture copied to the clipboard, as captured, stored and given back. The
// clipboard readers fill in the type, the size, the original bytes and the
// thumbnail (decoding needs the GUI library, which this layer does without);
// the storage adds the digest as it writes the picture. Lists hold it without
// `data`, which is read only when the picture is shown whole or copied back.
struct ClipboardImage
{
    // The longest edge of a thumbnail, in pixels: sharp in a list row and in
    // the preview card on a screen scaled by two.
    static constexpr int thumbnailEdge = 160;

    // The type it was offered as, such as "image/png".
    QString mimeType;
    int width = 0;
    int height = 0;
    // The bytes as the clipboard gave them; empty in lists.
    QByteArray data;
    // A PNG no larger than thumbnailEdge on either side, made once at capture.
    QByteArray thumbnail;
    // SHA-256 of `data`: two copies of the same bytes are the same content.
    QByteArray digest;

    friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};
