#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/CompiledModelSerial.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "units/UnitCheck.h"
#include "units/UnitsList.h"
#include "units/UserConstants.h"

namespace {

// FNV-1a over what the check reads besides the compiled code.
class Fingerprint {
 public:
  void Add(std::string_view s) {
    Bytes(s.data(), s.size());
    Bytes("\0", 1);
  }
  template <typename T>
  void Add(const T& value) {
    Bytes(&value, sizeof value);
  }
  std::uint64_t Value() const { return h_; }

 private:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ULL;
  }
  std::uint64_t h_ = 14695981039346656037ULL;
};

// A string's value is a pool index; its bits, not the 80-bit padding.
void AddValue(Fingerprint& f, Extended value) {
  unsigned char bytes[10];
  std::memcpy(bytes, &value, sizeof bytes);
  f.Add(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// The records themselves: a road that makes equations without a compile
// pass still gets a check of its own.
void AddEquations(Fingerprint& f, const EquationRec* e) {
  for (; e; e = e->NextEqn) {
    f.Add(e);
    f.Add(e->NPols);
  }
}

struct Inputs {
  Cardinal Serial = 0;
  std::uint64_t Print = 0;
  UnitInfoRec Units;
  friend bool operator==(const Inputs&, const Inputs&) = default;
};

// What the check finds units in: a unit, a string, the units display style.
template <typename Rec>
Boolean CarriesUnits(const Rec& r, Boolean isString) {
  return !r.Units.empty() || isString || r.DisplayF.Style == 6;
}

Inputs CurrentInputs(Boolean& anyUnits) {
  Fingerprint f;
  anyUnits = false;
  for (const BlockRec* b : BlockList) {
    if (!b) continue;
    f.Add(b);
    AddEquations(f, b->FirstEqnHndl);
    for (Integer k = 1; k <= b->NVars; ++k) {
      const VariableRec* v = BlockVariableAt(b, k);
      if (!v) continue;
      f.Add(v->Units.view());
      f.Add(v->isStringVar);
      f.Add(v->DisplayF.Style);
      if (v->isStringVar) AddValue(f, v->Value);
      anyUnits = anyUnits || CarriesUnits(*v, v->isStringVar);
    }
  }
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j) {
    const FunctionRec* fn = FunctionTable[j];
    if (!fn) continue;
    f.Add(j);
    AddEquations(f, fn->FirstEqnHndl);
    for (const ParRec* p = fn->FirstParHndl; p; p = p->next) {
      f.Add(p->Units.view());
      f.Add(p->IsStringVar);
      f.Add(p->DisplayF.Style);
      if (p->IsStringVar) AddValue(f, p->Value);
      anyUnits = anyUnits || CarriesUnits(*p, p->IsStringVar);
    }
  }
  for (const auto& c : ConstantsList)
    if (c)
      for (const auto& u : c->Units) f.Add(u.view());
  f.Add(ActiveFormatInfo.DoAutoSetUnits);
  f.Add(DecimalSeparator);
  f.Add(UnitsListRevision);
  f.Add(UnitsList.size());
  return Inputs{CompiledModelSerial, f.Value(), ActiveUnitInfo};
}

// Whether a variable or parameter carries units, as CurrentInputs finds them.
Boolean AnyUnitsRead() {
  for (const BlockRec* b : BlockList) {
    if (!b) continue;
    for (Integer k = 1; k <= b->NVars; ++k) {
      const VariableRec* v = BlockVariableAt(b, k);
      if (v && CarriesUnits(*v, v->isStringVar)) return true;
    }
  }
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j) {
    const FunctionRec* fn = FunctionTable[j];
    if (!fn) continue;
    for (const ParRec* p = fn->FirstParHndl; p; p = p->next)
      if (CarriesUnits(*p, p->IsStringVar)) return true;
  }
  return false;
}

// An equation of arithmetic on numbers and variables: its check finds
// nothing, whatever the values, in a model whose variables have no units
// (ModelWithoutUnits' caller has found none: AnyUnitsRead).
Boolean PlainArithmetic(const EquationRec& e, const BlockRec& block) {
  if (e.FirstPropFunc) return false;
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  Integer constants = 0;
  for (Integer pc = 0; pc < n;) {
    const Integer code = e.PolArray[pc++];
    if (code >= 5 && code <= 11) continue;
    if (code == CodeConstant) {
      const Integer k = constants++;
      if (k < static_cast<Integer>(e.ConUnitsArray.size()) && e.ConUnitsArray[k] != 0) return false;
    } else if (code == CodeVariable) {
      if (pc >= n) return false;
      if (!BlockVariableAt(block, e.PolArray[pc++])) return false;
    } else {
      return false;
    }
  }
  return true;
}

Boolean ModelWithoutUnits() {
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j)
    if (FunctionTable[j] && FunctionTable[j]->FirstEqnHndl) return false;
  for (const BlockRec* b : BlockList) {
    if (!b) continue;
    for (const EquationRec* e = b->FirstEqnHndl; e; e = e->NextEqn)
      if (!PlainArithmetic(*e, *b)) return false;
  }
  return true;
}

struct Result {
  Integer FuncNo = 0;
  Integer HelpContext = 0;
  const BlockRec* Block = nullptr;
  SmallInt UnitsOK = 0;
  Integer Problem = -1;  // index in Problems, -1 for a clean check
};

struct Kept {
  Boolean Valid = false;
  Inputs At;
  Boolean NoUnits = false;
  std::unordered_map<const EquationRec*, Result> Results;
  std::vector<TErrorStateHold> Problems;
  void Clear() {
    Valid = false;
    NoUnits = false;
    Results.clear();
    Problems.clear();
  }
};

Kept& KeptResults() {
  static Kept kept;
  return kept;
}

Integer passDepth = 0;
Cardinal walks = 0;

}  // namespace

Cardinal UnitsListRevision = 0;

UnitCheckPass::UnitCheckPass() {
  if (passDepth++ > 0) return;
  Kept& kept = KeptResults();
  Boolean anyUnits = false;
  Inputs at;
  if (kept.Valid && kept.At.Serial == CompiledModelSerial) {
    at = CurrentInputs(anyUnits);
    if (kept.At == at) return;
  } else {
    // Another compile: nothing kept can hold, and the end of the pass
    // records the inputs it leaves (no fingerprint is read before then).
    anyUnits = AnyUnitsRead();
    at = Inputs{CompiledModelSerial, 0, ActiveUnitInfo};
  }
  kept.Clear();
  kept.Valid = true;
  kept.At = at;
  kept.NoUnits = !anyUnits && ModelWithoutUnits();
}

UnitCheckPass::~UnitCheckPass() {
  if (--passDepth > 0) return;
  // Units the check set itself belong to the kept state.
  Kept& kept = KeptResults();
  if (!kept.Valid) return;
  // A compile during the pass leaves results of records that are gone.
  if (kept.At.Serial != CompiledModelSerial) {
    kept.Clear();
    return;
  }
  Boolean anyUnits = false;
  kept.At = CurrentInputs(anyUnits);
}

Boolean UnitCheckPass::NothingToFind() const {
  const Kept& kept = KeptResults();
  return kept.Valid && kept.NoUnits && kept.At.Serial == CompiledModelSerial;
}

void ForgetUnitCheckResults() { KeptResults().Clear(); }

Cardinal UnitCheckWalkCount() { return walks; }

Boolean KeptUnitCheck(EquationRec& equation, Integer helpContext, Integer funcNo) {
  if (passDepth == 0) return false;
  Kept& kept = KeptResults();
  if (!kept.Valid || kept.At.Serial != CompiledModelSerial) return false;
  if (kept.NoUnits) {
    ClearErrorState();
    equation.UnitsOK = 0;
    return true;
  }
  const auto found = kept.Results.find(&equation);
  if (found == kept.Results.end() || found->second.FuncNo != funcNo || found->second.HelpContext != helpContext ||
      found->second.Block != CurrentBlock)
    return false;
  const Result& r = found->second;
  if (r.Problem >= 0)
    kept.Problems[static_cast<std::size_t>(r.Problem)].Restore();
  else
    ClearErrorState();
  equation.UnitsOK = r.UnitsOK;
  return true;
}

void KeepUnitCheck(const EquationRec& equation, Integer helpContext, Integer funcNo) {
  ++walks;
  if (passDepth == 0) return;
  Kept& kept = KeptResults();
  if (!kept.Valid || kept.At.Serial != CompiledModelSerial) return;
  Result r{funcNo, helpContext, CurrentBlock, equation.UnitsOK, -1};
  if (ErrorNo != 0) {
    r.Problem = static_cast<Integer>(kept.Problems.size());
    kept.Problems.emplace_back();
  }
  kept.Results[&equation] = r;
}
