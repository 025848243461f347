#pragma once

#include <QtGlobal>
#include <chrono>

// How long and how much reading another application's clipboard may take,
// shared by every clipboard reader so that a hung, slow or hostile owner costs
// the same on every desktop. A read over a limit is given up: the change is
// taken as one without text, and the next change is read as usual.
namespace ClipboardReadLimits {

// The owner must name the formats it offers within this time.
inline constexpr std::chrono::milliseconds targetsTimeout{2000};
// The text must start to arrive within this time, and each later piece of an
// incremental transfer within this time of the one before.
inline constexpr std::chrono::milliseconds dataTimeout{2000};
// A whole transfer may last dataTimeout plus this long for every mebibyte
// received so far, so a large text from an honest owner gets the time its
// size needs while a trickling owner is still cut off.
inline constexpr std::chrono::milliseconds timePerMebibyte{500};
// The largest text read at all; a larger offer is abandoned unread.
inline constexpr qint64 maximumBytes = qint64(256) * 1024 * 1024;

} // namespace ClipboardReadLimits
