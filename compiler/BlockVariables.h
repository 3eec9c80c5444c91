// The variables compiled equations lean on: the variables of the current
// block (found, added with their defaults, registered at first use), the
// locals and parameters of the user function being compiled, and the current
// string of a string variable.
#pragma once

#include <string>
#include <string_view>

#include "core/Globals.h"
#include "core/Types.h"

// Variable varNo (1..NVars) of the current block; nullptr when there is none.
VariableRec* CurrentBlockVariable(Integer varNo);

// The number of the variable of that name (cut to 30) in the current block,
// added when absent, then registered in use. namePos is the name's position in
// the Equations text and endPos the end of the current equation (for the case
// rewrite under SameCase). 0 or less with the error set when it cannot be added.
// key, when given, is UpperCaseName(name) made already.
Integer FindOrAddVariable(std::string_view name, Integer namePos, Integer endPos,
                          const VariableString* key = nullptr);
// Appends a new variable with the defaults of its first letter ("@" as A) to
// the current block; error 70 beyond 12000 variables (NVars stays).
void AddVariable(std::string_view name);
// First use of a variable: appended to VarRefNo and AlphaVar, InUse := its
// position, Name := the spelling given (not empty). In detached mode only the
// name is replaced. Numbers outside 1..NVars are ignored.
void MarkVariableInUse(Integer varNo, std::string_view name);

// The ParVarNo of the local or parameter of that name of the function being
// compiled, added at the end of its list when absent; offset is the name's
// offset in the current equation's text. 0 with the error set (253: a
// procedure's own name).
Integer FindOrAddParameter(std::string_view name, Integer offset);
// Fills a new ParRec of function funcNo and takes back the units and format
// saved for it at the previous compile (FunctionUnitsList).
void InitParRec(ParRec& p, Integer funcNo, Integer parVarNo, std::string_view name);

// In detached mode an element with a symbolic subscript (X[k]) is made as the
// template element X[i] when no variable of that name exists yet.
void MapDetachedElementName(std::string& name, Integer maxLength);
