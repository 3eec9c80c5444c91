#include "windows/EditingRules.h"
