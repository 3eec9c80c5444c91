// Translation of a checked equation text into postfix code by operator
// precedence: operands are emitted at once, operators wait on a stack until
// one of equal or lower precedence arrives; a function byte ranks above every
// operator, then ^ 11, unary minus 10, / 9, * 8, = 7, - 6, + 5, separator 4,
// ( 3. Names go through a chain of resolvers that may rewrite the text ahead
// of the reading position (function bytes and inserted arguments), which the
// translator then reads.
#pragma once

#include <string>
#include <string_view>

#include "compiler/CompilerState.h"
#include "core/Types.h"

// Takes the text over (the caller's string is left empty) and emits the code
// of the current equation. Result: ErrorNo. The operator stack grows as needed.
Integer TranslateToPostfix(std::string& text);
// Reads the name at position (letters, digits, subscripts), offers it to the
// resolvers in order, else reads it as a variable; position ends where the
// translator reads on (the name's last character, or before a rewritten call).
void ReadNameOperand(std::string& text, Integer& position);
// A variable of the main program, a subprogram or a module; in complex mode a
// plain name stands for its _r and _i parts. Uses NamePos. key, when given,
// is UpperCaseName(name).
void ReadMainVariableOperand(std::string_view name, const VariableString* key = nullptr);
// Emits every element of the range whose ".." is at dotsPos in name (several
// ranges expand recursively); a second bound below the first emits nothing.
void ExpandRangeOperand(std::string_view name, Integer dotsPos);
// TABLERUN#, TABLENAME$, LOOP#, PIXELSPERINCH# and the folder, file, date and
// time names. True when the name was one of them.
Boolean ReadSystemName(TNameContext& ctx);
// A name ending in "#" or "#$" found in the user constants: -7 and its index.
// True when accepted.
Boolean ReadNamedConstant(TNameContext& ctx);
// At byte 208: links the first pending function reference to the equation,
// emits 208 and sets CallsFunction; none pending is error 229.
void ClaimFunctionRef();

// ---- resolvers of call names (built with the call compilers) ---------------------------
// Each gets NamePos in/out and the name's context; true when the name was
// taken (also when an error was set while compiling it), false when it is not
// theirs. A taken call is rewritten in ctx.Text: the name replaced by its
// function byte, constant arguments inserted, TextShift increased by L - 1.

Boolean CompileBuiltInCall(Integer& namePos, TNameContext& ctx);
Boolean CompileExternalFunctionCall(Integer& namePos, TNameContext& ctx);
Boolean CompilePropertyCall(Integer& namePos, TNameContext& ctx);
Boolean CompileBlockCall(Integer& namePos, TNameContext& ctx);
Boolean CompileUserFunctionCall(Integer& namePos, TNameContext& ctx);
