#include "core/SearchRule.h"
