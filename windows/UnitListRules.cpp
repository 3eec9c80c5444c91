/*
 * Keeps a list of unit strings in order and gathers the units of the model's blocks into it. Blank
 * text and exact repeats are not added. Both ways of adding sort the list first, because insertion
 * finds its place by binary search.
 */
#include "windows/UnitListRules.h"

#include <algorithm>

#include "core/Globals.h"
#include "core/TextUtils.h"
#include "platform/CodePage1252.h"

namespace {

// Letter case ignored first (as the list shows them), then byte order so
// that the order is total.
bool UnitLess(const std::string& a, const std::string& b) {
  // Texts that differ only in case are not repeats: "KG" and "kg" both stay, "KG" first because
  // its bytes are lower.
  std::string ua = Cp1252UpperCase(a), ub = Cp1252UpperCase(b);
  if (ua != ub) return ua < ub;
  return a < b;
}

Boolean AddTrimmed(std::vector<std::string>& list, const std::string& text) {
  std::string unit = TrimText(text);
  if (unit.empty()) return false;
  if (std::find(list.begin(), list.end(), unit) != list.end()) return false;
  list.insert(std::upper_bound(list.begin(), list.end(), unit, UnitLess), unit);
  return true;
}

}  // namespace

Boolean AddUnitString(std::vector<std::string>& list, const std::string& text) {
  SortUnitStrings(list);
  return AddTrimmed(list, text);
}

void MergeModelUnits(std::vector<std::string>& list) {
  SortUnitStrings(list);
  for (BlockRec* block : BlockList) {
    if (!block || !(block->inUse || block == MainBlock)) continue;
    // Variables count from 1, so the last index is size - 1; an empty vector gives -1 and the loop
    // is skipped.
    const Integer n = std::min<Integer>(block->NVars, static_cast<Integer>(block->Variable.size()) - 1);
    for (Integer i = 1; i <= n; ++i) {
      const VariableRec* v = block->Variable[i];
      if (v) AddTrimmed(list, std::string(v->Units.view()));
    }
  }
}

void SortUnitStrings(std::vector<std::string>& list) { std::stable_sort(list.begin(), list.end(), UnitLess); }
