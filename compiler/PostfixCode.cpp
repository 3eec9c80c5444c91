#include "compiler/PostfixCode.h"
