/*
 * Finds or adds a variable by making the wanted block current for a single FindOrAddVariable call
 * and keeping that call's error out of ErrorNo.
 */
#include "compiler/MainBlockVariable.h"

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/VariableLookup.h"

Integer FindOrAddBlockVariable(BlockRec* block, std::string_view name, Integer* failure) {
  if (failure) *failure = 0;
  if (block == nullptr) return 0;
  CurrentBlockScope scope(block);
  const Integer held = ErrorNo;
  // Cleared so that an older error is not taken for a failure of this call.
  ErrorNo = 0;
  Integer n = FindOrAddVariable(name, 0, 0);
  if (ErrorNo != 0 || BlockVariableAt(block, n) == nullptr) {
    if (failure) *failure = ErrorNo;
    n = 0;
  }
  ErrorNo = held;
  return n;
}

Integer FindOrAddMainVariable(std::string_view name) { return FindOrAddBlockVariable(MainBlock, name); }
