#include "core/ClipboardStore.h"
