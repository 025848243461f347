// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QByteArray>
#include <QFuture>

// A picture copied back in a type other than PNG is offered as PNG too, for
// the programs that read no other type. Converting a large picture takes a
// good part of a second, so it is done on the global thread pool.
class BackgroundPngConversion
{
public:
    // The PNG once made; empty when the picture cannot be decoded.
    static QFuture<QByteArray> start(const ClipboardImage& image);
};
