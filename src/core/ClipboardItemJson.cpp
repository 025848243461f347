#include "core/ClipboardItemJson.h"
