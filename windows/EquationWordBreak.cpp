#include "windows/EquationWordBreak.h"
