#include "compiler/LineCompiler.h"
