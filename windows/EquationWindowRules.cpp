#include "windows/EquationWindowRules.h"
