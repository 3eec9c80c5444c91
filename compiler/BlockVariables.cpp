#include "compiler/BlockVariables.h"
