// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A 3840 × 2160 PNG of about 9 MB: gradients under fine noise, which PNG
// compresses badly, as a busy 4K screenshot. Made afresh, the same each time.
QByteArray noisyScreenshotPng();
