#include "compiler/Names.h"
