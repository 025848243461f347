#include "settings/SettingsEnums.h"
