// The values of every block's variables across a compile made for a view or
// a dialog.
#pragma once

#include <map>
#include <string>

#include "core/Globals.h"
#include "core/VariableLookup.h"

// Each variable that was there before gets its value back, found by its
// block's and its own name (a compile may number them anew).
class HeldValues {
 public:
  HeldValues() {
    ForEachVariable([this](const std::string& key, VariableRec& v) { values_[key] = v.Value; });
  }
  void Restore() const {
    ForEachVariable([this](const std::string& key, VariableRec& v) {
      if (auto it = values_.find(key); it != values_.end()) v.Value = it->second;
    });
  }

 private:
  template <class F>
  static void ForEachVariable(F f) {
    for (BlockRec* b : BlockList)
      if (b)
        for (Integer n = 1; n <= b->NVars; ++n)
          if (VariableHndl v = BlockVariableAt(*b, n)) f(b->UCName.str() + "/" + v->Key().str(), *v);
  }
  std::map<std::string, Extended> values_;
};
