#include "compiler/ExpressionTranslator.h"
