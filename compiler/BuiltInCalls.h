// Calls of built-in and external functions: the argument scanner every call
// compiler uses, and the rewrites that turn unit texts, variable names and
// array ranges inside a call into numbers before translation. A unit text
// becomes UnitCodeBase plus its string-pool index, so the evaluator never
// parses a unit name at run time.
//
// The resolvers CompileBuiltInCall and CompileExternalFunctionCall are
// declared with the other resolvers in compiler/ExpressionTranslator.h.
#pragma once

#include <string>
#include <string_view>

#include "compiler/CompilerState.h"
#include "compiler/ExpressionTranslator.h"
#include "core/Types.h"

// A unit argument known at compile time: this plus the pool index of its text.
// Smaller values mean the argument is an expression evaluated at run time.
constexpr Integer UnitCodeBase = 216006;
// The factor text of a CONVERT whose units are only known at run time.
constexpr char UnknownConversionFactorText[] = "9999";
// The third argument RANDOM and RANDG get: compile afresh, draw anew.
constexpr char RandomCallMarkText[] = "99999";

// ---- argument scanner ----------------------------------------------------------------------

// Scans the arguments of the call whose first argument begins at start (the
// character after "(") in *ctx.Text, up to the call's ")": fills ctx.ArgCount,
// FirstString, CloseParenPos, LastSeparatorPos, LastCloseParenPos,
// FirstBracketPos and LastArgument. In string mode quoted strings are cut out
// of the text and interned. With ref, every argument end closes one argument
// of the reference (AddFunctionRefArg) and an array range X[a..b] is expanded
// into its elements. Errors 1, 3, 162. Result: the argument count.
Integer ScanCallArguments(Integer start, Boolean stringMode, FunctionRefHndl ref,
                          TNameContext& ctx);

// ---- rewrites of single built-ins (each on the call scanned last) ------------------------------

// CONVERT(from, to) -> CONVERT(factor, code1, code2); error 303 unless two
// arguments. A unit held in a string variable not fixed yet stays as written
// with the factor 9999 (the equation is then compiled afresh every time).
void CompileConvertCall(TNameContext& ctx);
// CONVERTTEMP(s1, s2, value): both scales coded like CONVERT units (literal
// scales trimmed and upper-cased); error 497 unless three arguments.
void CompileConvertTempCall(TNameContext& ctx);
// UNCERTAINTYOF(X) -> UNCERTAINTYOF(X,n), n the number of variable X; an
// argument that is not a single name is error 3.
void CompileUncertaintyOfCall(TNameContext& ctx);
// UNITSOF$(X) -> UNITSOF$(n): the block variable, or the local inside a function.
void CompileUnitsOfCall(TNameContext& ctx);
// RANDOM(a,b) / RANDG(a,b) get the third argument 99999; the equation is
// compiled afresh every time, the function being compiled loses its result
// cache (NoCache), a block becomes table-run dependent. No ")" is error 3.
void CompileRandomCall(TNameContext& ctx);
// Only while a user function is compiled: the first X[lo..hi] in text after
// start becomes "k,lo,hi" with k the pool index of the name with the range as
// the byte 2. True when a range was rewritten.
Boolean RewriteArrayRangeInFunction(Integer start, std::string& text);
