#include "compiler/EquationText.h"
