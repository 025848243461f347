// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QString>

// The text an image item stands for in lists and searches, such as
// "Image 1920 × 1080 (PNG)": searching finds a picture by "image", by its type
// and by its size.
namespace ImageCaption {

// The caption of `image`, from its size and type.
QString of(const ClipboardImage& image);

// The short name of a MIME type as people know it: "PNG" for image/png,
// "JPEG" for image/jpeg, "SVG" for image/svg+xml; an unknown type by its
// subtype in capitals, without an "x-" prefix or a "+..." suffix.
QString typeLabel(const QString& mimeType);

} // namespace ImageCaption
