#include "core/ClipboardItem.h"
