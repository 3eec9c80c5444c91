#include "units/ModelUnitChecks.h"

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "units/UnitCheck.h"

namespace {

Boolean Enabled() { return ActiveFormatInfo.AutoCheckUnits && ErrorNo == 0 && ModelSolved; }

Boolean BlockTaken(const BlockRec* b) {
  if (!b) return false;
  if (b == MainBlock) return true;
  return b->NCalls > 0 && !b->isExternal && !b->HasError && b->inUse && !b->AppendtoMain;
}

// Checks the equations of the functions in use, then of the blocks in use,
// each with its block current, storing each result in UnitsOK; found is
// told of each equation and its error (0 when consistent) and returns true
// to stop there. True when it stopped. CurrentBlock is kept.
template <typename Found>
Boolean CheckModelUnits(Found found) {
  const auto checkChain = [&found](EquationRecHndl first, Integer funcNo) {
    for (EquationRecHndl e = first; e; e = e->NextEqn) {
      ClearErrorState();
      CheckUnits(*e, 0, funcNo, false);
      const Boolean stop = found(*e);
      ClearErrorState();
      if (stop) return true;
    }
    return false;
  };
  for (Integer j = 1; j <= MaxFunctions; ++j) {
    FunctionRec* f = FunctionTable[j];
    if (f && f->Called && !f->isExternal && f->DoCheckUnits && checkChain(f->FirstEqnHndl, j)) return true;
  }
  CurrentBlockScope scope;
  for (BlockRec* b : BlockList) {
    if (!BlockTaken(b)) continue;
    CurrentBlock = b;
    if (checkChain(b->FirstEqnHndl, 0)) return true;
  }
  return false;
}

}  // namespace

Boolean HasUnitErrors() {
  if (!Enabled() || !UnitCheckAvailable()) return false;
  const UnitCheckPass pass;
  return CheckModelUnits([](const EquationRec& e) { return e.UnitsOK > 0; });
}

std::vector<TUnitFinding> ModelUnitFindings() {
  std::vector<TUnitFinding> found;
  if (!Enabled() || !UnitCheckAvailable()) return found;
  const TErrorStateHold held;
  const UnitCheckPass pass;
  // Unattended, nobody reads the equations' marks: they need not be set.
  if (pass.NothingToFind()) return found;
  CheckModelUnits([&found](const EquationRec& e) {
    // A table the check could not find is no unit problem.
    if (ErrorNo > 0 && ErrorNo != LookupNotFoundError) found.push_back({e.LineNo > 0 ? e.LineNo : 0, PendingErrorText()});
    return false;
  });
  held.Restore();
  return found;
}

Boolean HasAutoSetUnits(std::string& text, Integer maxLen) {
  text.clear();
  if (!Enabled() || !MainBlock || MainBlock->doComplex) return false;
  Integer n = 0;
  for (Integer j = 1; j <= MaxFunctions && n < 5; ++j) {
    FunctionRec* f = FunctionTable[j];
    if (!f || !f->Called || f->isExternal) continue;
    for (ParRec* p = f->FirstParHndl; p && n < 5; p = p->next)
      if (p->AutoSetUnits) {
        text += f->Name.str() + ":" + p->Name.str() + " ";
        ++n;
      }
  }
  for (BlockRec* b : BlockList) {
    if (!BlockTaken(b)) continue;
    for (Integer k = 1; k <= b->NAlphaVar && k < static_cast<Integer>(b->AlphaVar.size()) && n < 5; ++k) {
      VariableRec* v = BlockVariableAt(b, b->AlphaVar[k]);
      if (!v || !v->AutoSetUnits || (!v->Name.empty() && v->Name[0] == '@')) continue;
      text += (b == MainBlock ? std::string() : b->Name.str() + ":") + v->Name.str() + " ";
      ++n;
    }
  }
  if (n == 0) return false;
  text = ("Check the units for: " + text).substr(0, maxLen);
  return true;
}
