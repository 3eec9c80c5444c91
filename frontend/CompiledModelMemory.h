// The records a compile left, ready for its solve, kept so that a model whose
// text, settings and variable information have not changed since is solved
// again without compiling it again (a second Solve, a macro's SOLVE loop):
// what the solve of the kept records gives is what a compile's would, to the
// bit. Only plain models are kept: the main program alone, equations of
// arithmetic on variables and numbers, nothing read from outside the text
// (no directive, function, table or file), nothing set from outside (a
// macro's variables, the Diagram, a table run), no warning of the compile.
#pragma once

#include <string_view>

#include "core/Types.h"

// Called by the compile just before the solve it starts; keeps the records
// when the model qualifies, else forgets any kept before.
void KeepCompiledModel(Boolean summaryRequested, Boolean prepareIntegralTable);

// Puts the kept records back as the compile left them, when nothing the
// compile reads has changed since; false (nothing changed) otherwise.
Boolean RestoreCompiledModel(Boolean summaryRequested, Boolean prepareIntegralTable);

// Arithmetic on variables and numbers alone: no directive, no call of a
// function (a name before "(", blanks between), no string, no comment, whose
// text could name anything outside the model.
Boolean PlainModelText(std::string_view text);

// Nothing is kept any more.
void ForgetCompiledModel();

// Compiles the kept records spared, since the program started.
extern Integer CompilesSpared;
