// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AppSettings;
class ClipboardStore;

// The history window's first showing pays once for what every later showing
// finds ready: the font engines, shaping and glyph caches of the fonts it
// draws, the database pages its day list reads, the symbol renderer and the
// style's theme icons. Run once while the program rests after its start, this
// moves that cost off the user's first showing without building the window
// (which would follow every copy while hidden).
namespace FirstShowingWarmUp {

void run(const AppSettings& settings, ClipboardStore& store);

} // namespace FirstShowingWarmUp
