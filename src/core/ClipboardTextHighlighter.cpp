#include "core/ClipboardTextHighlighter.h"
