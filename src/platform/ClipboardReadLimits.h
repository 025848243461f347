#pragma once

#include <QtGlobal>
#include <chrono>

// How much a clipboard read may take before it is abandoned. Every reader of
// another application's clipboard data takes its limits from here.
struct ClipboardReadLimits
{
    // Larger texts are not taken: a runaway source must not fill our memory.
    static constexpr qsizetype defaultMaximumBytes = qsizetype{128} * 1024 * 1024;
    // A source that sends nothing for this long is given up on; every chunk
    // that arrives restarts the wait, so a large transfer may take longer.
    static constexpr std::chrono::milliseconds defaultStallTimeout{2000};
    // The password manager's hint is a short word; anything longer is not it.
    static constexpr qsizetype hintMaximumBytes = 64;

    qsizetype maximumBytes = defaultMaximumBytes;
    std::chrono::milliseconds stallTimeout = defaultStallTimeout;
};
