#include "core/ClipboardFormatting.h"
