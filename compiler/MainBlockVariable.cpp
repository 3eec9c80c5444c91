#include "compiler/MainBlockVariable.h"

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"

Integer FindOrAddMainVariable(std::string_view name) {
  if (MainBlock == nullptr) return 0;
  CurrentBlockScope scope(MainBlock);
  const Integer held = ErrorNo;
  ErrorNo = 0;
  Integer n = FindOrAddVariable(name, 0, 0);
  if (ErrorNo != 0 || BlockVariableAt(MainBlock, n) == nullptr) n = 0;
  ErrorNo = held;
  return n;
}
