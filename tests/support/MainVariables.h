// Variables of the main block made by hand, for tests that need a table's
// columns to name variables without compiling a model.
#pragma once

#include "core/Globals.h"
#include "core/Settings.h"

// Appends a variable to the main block; its number.
inline Integer AddMainVariable(const char* name, const char* units = "", DecForm form = DecForm{1, 2}) {
  auto* v = new VariableRec;
  v->Name = name;
  v->SetKey(name);
  v->Units = units;
  v->DisplayF = form;
  Integer n = MainBlock->NVars + 1;
  if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
  delete MainBlock->Variable[n];
  MainBlock->Variable[n] = v;
  MainBlock->NVars = static_cast<SmallInt>(n);
  return n;
}
