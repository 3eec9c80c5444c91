// Until the block and user-function call compilers are built, no name is a
// call of theirs: the name reader goes on to constants, system names and
// variables. Each definition moves to its compiler's own file when that is built.
#include "compiler/ExpressionTranslator.h"

Boolean CompileBlockCall(Integer& namePos, TNameContext& ctx) { return false; }
Boolean CompileUserFunctionCall(Integer& namePos, TNameContext& ctx) { return false; }
