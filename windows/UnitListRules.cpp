#include "windows/UnitListRules.h"
