#include "compiler/EquationRecords.h"
