#include "settings/ThemePalette.h"
