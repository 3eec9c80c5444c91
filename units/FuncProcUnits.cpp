/*
 * Reads and writes units through items that mean either a function's local (Par) or, with Par
 * null, a variable of CurrentBlock found by number. BlockVariable makes that choice for all three
 * public functions, so CurrentBlock must still be the block the items were made for.
 */
#include "units/FuncProcUnits.h"

#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

VariableRec* BlockVariable(const FuncProcUnitsItem& item) {
  return item.Par == nullptr && CurrentBlock ? BlockVariableAt(CurrentBlock, item.BlockVarNo) : nullptr;
}

}  // namespace

std::string FuncProcUnitsName(const FuncProcUnitsItem& item) {
  if (VariableRec* v = BlockVariable(item)) return v->Name.str();
  if (!item.Par) return item.Name;
  return item.Par->Name.view().find('[') != std::string_view::npos ? item.Name : item.Par->Name.str();
}

std::string FuncProcUnitsUnits(const FuncProcUnitsItem& item) {
  if (VariableRec* v = BlockVariable(item)) return v->Units.str();
  return item.Par ? item.Par->Units.str() : std::string();
}

void StoreFuncProcUnits(Integer funcNo, const std::vector<FuncProcUnitsItem>& items,
                        const std::vector<std::string>& cells) {
  // A funcNo out of range leaves f null: the local itself is still stored, but not the other
  // elements of its array.
  FunctionRec* f = funcNo >= 1 && funcNo <= MaxFunctions ? FunctionTable[funcNo] : nullptr;
  Boolean changed = false;
  for (std::size_t k = 0; k < items.size() && k < cells.size(); ++k) {
    const UnitString units = cells[k];
    if (VariableRec* v = BlockVariable(items[k])) {
      // Block variables too: their units are saved with the document.
      if (v->Units.view() != units.view()) changed = true;
      v->Units = units;
      continue;
    }
    ParRec* p = items[k].Par;
    // Equal units leave the flags alone, so units set automatically stay marked so.
    if (!p || p->Units.view() == units.view()) continue;
    p->Units = units;
    p->SetUnits = true;
    p->AutoSetUnits = false;
    changed = true;
    const std::string upper = AsciiUpperText(p->Name.view());
    const std::size_t open = upper.find('[');
    if (open == std::string::npos || !f || !f->FirstParHndl) continue;
    // For x[2] the prefix is X[, which matches X[1] and x[3] but not XY[1].
    const std::string prefix = upper.substr(0, open + 1);
    for (ParRec* q = f->FirstParHndl->next; q; q = q->next)
      if (AsciiUpperText(q->Name.view()).rfind(prefix, 0) == 0) {
        q->Units = units;
        q->SetUnits = true;
        q->AutoSetUnits = false;
      }
  }
  if (changed) DocumentUnchanged = false;
}
