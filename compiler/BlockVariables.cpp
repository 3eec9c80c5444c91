#include "compiler/BlockVariables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"

namespace {

constexpr std::size_t NameLimit = VariableString::Capacity;

[[gnu::always_inline]] inline std::string_view CutName(std::string_view name) {
  return name.substr(0, std::min(name.size(), NameLimit));
}

Boolean EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

// A string variable: "A$" or an element of a string array "A$[..]".
Boolean IsStringVariableName(std::string_view name) {
  return EndsWith(name, '$') || name.find("$[") != std::string_view::npos;
}

// A local is a string when its name ends in "$" or its first "[" (not the
// first character) follows a "$".
Boolean IsStringLocalName(std::string_view name) {
  if (EndsWith(name, '$')) return true;
  std::size_t bracket = name.find('[');
  return bracket != std::string_view::npos && bracket > 0 && name[bracket - 1] == '$';
}

// Number of the variable of that key in a block other than the current one.
Integer VariableOfBlock(BlockRec& block, std::string_view key) {
  if (block.VarNameHashHndl.empty()) return 0;
  Integer slot = BlockVariableHashSlot(block, key);
  if (slot <= 0 || slot >= static_cast<Integer>(block.VarNameHashHndl.size())) return 0;
  Integer n = block.VarNameHashHndl[static_cast<std::size_t>(slot)];
  if (n < 1 || n > block.NVars || n >= static_cast<Integer>(block.Variable.size())) return 0;
  return block.Variable[static_cast<std::size_t>(n)] ? n : 0;
}

// Recent look-ups of names in the main block: most names of an equation were
// met a line or two before. A remembered number holds while the block's name
// index keeps its stamp (no name left the hash or moved in it since) and the
// record still carries the name; anything else asks the hash.
struct RememberedName {
  const BlockRec* block = nullptr;
  std::uint64_t stamp = 0;
  VariableString key;
  Integer varNo = 0;
};
constexpr std::size_t RememberedNames = 512;
RememberedName remembered[RememberedNames];

// From the length and the first and last eight characters: names of a
// model mostly differ in their digits at the end. The first eight bytes are
// read whole, past a shorter name too: a copy of a key has the same bytes.
inline std::size_t RememberedIndex(const VariableString& key) {
  static_assert(VariableString::Capacity >= 8);
  const std::size_t n = key.size();
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, key.data(), 8);
  if (n > 8) std::memcpy(&tail, key.data() + n - 8, 8);
  const std::uint64_t h = ((head * 0x9E3779B97F4A7C15ull) ^ tail ^ n) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h >> 40) % RememberedNames;
}

// The whole key, its length and the bytes past it: a copy matches its
// original (a key padded otherwise only misses).
inline bool SameKey(const VariableString& a, const VariableString& b) {
  // In four overlapping words instead of a call of memcmp.
  static_assert(sizeof(VariableString) >= 16 && sizeof(VariableString) <= 32);
  constexpr std::size_t Size = sizeof(VariableString);
  const auto word = [](const VariableString& k, std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(&k) + at, 8);
    return w;
  };
  return ((word(a, 0) ^ word(b, 0)) | (word(a, 8) ^ word(b, 8)) | (word(a, Size / 2) ^ word(b, Size / 2)) |
          (word(a, Size - 8) ^ word(b, Size - 8))) == 0;
}

// v.HasKey(key) in words: the name upper-cased eight characters at a time
// (UpperCaseWord), against the key; the bytes past the name do not
// count. Called for every name an equation reads: kept small and inline.
[[gnu::always_inline]] inline bool RecordHasKey(const VariableRec& v, const VariableString& key) {
  const std::size_t n = key.size();
  if (v.Name.size() != n) return false;
  if (const VariableExtrasRec* x = v.ExtrasIfAny(); x != nullptr && x->HasOwnKey) return v.HasKey(key.view());
  constexpr std::size_t Room = VariableString::Capacity;
  static_assert(Room >= 24 && Room <= 32);
  const char* const name = v.Name.data();
  const char* const text = key.data();
  const auto differs = [name, text](std::size_t at) {
    std::uint64_t w, k;
    std::memcpy(&w, name + at, 8);
    std::memcpy(&k, text + at, 8);
    return UpperCaseWord(w) ^ k;
  };
  if (n <= 8) return n == 0 || (differs(0) << (64 - 8 * n)) == 0;
  std::uint64_t diff = differs(0);
  if (n <= 16) return (diff | differs(n - 8)) == 0;
  diff |= differs(8);
  if (n <= 24) return (diff | differs(n - 8)) == 0;
  return (diff | differs(16) | differs(n - 8)) == 0;
}

void Remember(RememberedName& r, BlockRec* block, const VariableString& key, Integer varNo) {
  r.block = block;
  r.stamp = block->VarNameSlots.Stamp();
  r.key = key;
  r.varNo = varNo;
}

// FindVariableByKey for the main block (a subprogram's look-up also checks
// the block's own name), remembering what it found.
Integer FindRememberedVariable(const VariableString& key) {
  BlockRec* block = CurrentBlock;
  if (block->Tag > 0) return FindVariableByKey(key);
  RememberedName& r = remembered[RememberedIndex(key)];
  if (r.block == block && r.stamp == block->VarNameSlots.Stamp() && SameKey(r.key, key)) {
    // The record's key as a whole: a copy of key matches; anything else asks the hash.
    const VariableRec* v = BlockVariableAt(*block, r.varNo);
    if (v != nullptr && RecordHasKey(*v, key)) return r.varNo;
  }
  const Integer varNo = FindVariableByKey(key);
  if (varNo > 0) Remember(r, block, key, varNo);
  return varNo;
}

// A variable just added under key is what the hash gives for it from now on.
void RememberAddedVariable(const VariableString& key, Integer varNo) {
  BlockRec* block = CurrentBlock;
  const VariableRec* v = BlockVariableAt(*block, varNo);
  if (block->Tag > 0 || v == nullptr || !RecordHasKey(*v, key)) return;
  Remember(remembered[RememberedIndex(key)], block, key, varNo);
}

}  // namespace

VariableRec* CurrentBlockVariable(Integer varNo) { return BlockVariableAt(CurrentBlock, varNo); }

Integer FindOrAddVariable(std::string_view name, Integer namePos, Integer endPos, const VariableString* givenKey) {
  (void)endPos;  // the case rewrite finds the name on its own line
  if (CurrentBlock == nullptr) {
    SetError(StackError);
    return 0;
  }
  const std::string_view written = CutName(name);
  std::optional<VariableString> madeKey;  // made only when none is given
  if (givenKey == nullptr) madeKey.emplace(UpperCaseName(written));
  const VariableString& key = givenKey != nullptr ? *givenKey : *madeKey;
  Integer varNo = FindRememberedVariable(key);
  if (varNo <= 0) {
    // A subprogram or module cannot have a variable named like itself.
    if (CurrentBlock->Tag > 0 && key == CurrentBlock->UCName) return 0;
    Integer before = CurrentBlock->NVars;
    AddVariable(written);
    if (CurrentBlock->NVars <= before) return 0;
    varNo = CurrentBlock->NVars;
    RememberAddedVariable(key, varNo);
  } else if (ActiveFormatInfo.SameCase) {
    VariableHndl v = CurrentBlock->Variable[static_cast<std::size_t>(varNo)];
    if (v != nullptr) NormalizeNameCase(written, v->Name.view(), namePos, NameKindVariable);
  }
  // A variable in use already, as most are, is passed as MarkVariableInUse
  // would pass it.
  const BlockRec* block = CurrentBlock;
  const VariableRec* v = static_cast<std::size_t>(varNo) < block->Variable.size() && varNo <= block->NVars
                             ? block->Variable[static_cast<std::size_t>(varNo)]
                             : nullptr;
  if (v == nullptr || v->InUse == 0 || DetachedExpression) MarkVariableInUse(varNo, written);
  return varNo;
}

void MapDetachedElementName(std::string& name, Integer maxLength) {
  if (!DetachedExpression || CompilingWrittenForm) return;
  std::size_t open = name.find('[');
  if (open == std::string::npos || !EndsWith(name, ']') || name.find('$') != std::string::npos) return;
  std::size_t close = name.size() - 1;
  if (close <= open + 1) return;  // empty subscript
  char first = name[open + 1];
  if (first >= '0' && first <= '9') return;
  std::string templ = name.substr(0, open) + "[i]";
  if (maxLength > 0 && templ.size() > static_cast<std::size_t>(maxLength)) templ.resize(static_cast<std::size_t>(maxLength));
  if (FindVariable(templ) == 0) name = templ;
}

void AddVariable(std::string_view name) {
  BlockRec* block = CurrentBlock;
  if (block == nullptr) {
    SetError(StackError);
    return;
  }
  const Integer limit = std::min<Integer>(MaxVars > 0 ? MaxVars : MaxVarsLimit, MaxVarsLimit);
  if (block->NVars + 1 > limit) {
    block->NVars = static_cast<SmallInt>(limit);
    SetError(TooManyVariablesError, {IntToShortStr(limit, 120)});
    ErrorHelpContext = 17;
    return;
  }
  const Integer varNo = block->NVars + 1;
  VariableHndl v = nullptr;
  try {
    if (block->Variable.size() <= static_cast<std::size_t>(varNo)) block->Variable.resize(static_cast<std::size_t>(varNo) + 1, nullptr);
    v = new VariableRec;
    while (VariableComments.size() <= static_cast<std::size_t>(varNo)) VariableComments.emplace_back();
  } catch (const std::bad_alloc&) {
    delete v;
    SetError(OutOfMemoryError);
    return;
  }
  delete block->Variable[static_cast<std::size_t>(varNo)];  // a stale record beyond NVars
  block->Variable[static_cast<std::size_t>(varNo)] = v;
  block->NVars = static_cast<SmallInt>(varNo);

  std::string finalName(CutName(name));
  MapDetachedElementName(finalName, static_cast<Integer>(NameLimit));
  v->Name = finalName;
  v->isStringVar = IsStringVariableName(finalName);

  const DefaultVarInfoRec& d = ActiveDefaultVarInfo[static_cast<std::size_t>(
      DefaultVarInfoIndex(finalName.empty() ? 'A' : finalName[0]))];
  v->Guess = d.Guess;
  v->Lower = d.Lower;
  v->Upper = d.Upper;
  v->Value = NotSetValue;
  v->GuessVarNo = v->LowerVarNo = v->UpperVarNo = 0;
  v->Extra = 0;
  v->DisplayF = d.DisplayF;
  v->SetExtra(&VariableExtrasRec::Show, 1);
  if (v->DisplayF.Style == 2) {  // the letter's variables start hidden
    v->DisplayF.Style = 3;
    v->SetExtra(&VariableExtrasRec::Show, 0);
  }
  if (v->isStringVar) {
    v->DisplayF.Style = 4;
    v->DisplayF.Digits = 0;
    v->Guess = 1;
    v->Value = 1;
  }
  v->Units = d.Units;
  v->InUse = 0;
  v->ArrayNo = NoArrayNo;
  v->ColNo = 0;

  if (EndsWith(finalName, ']') && !v->isStringVar) InheritArrayElementSettings();

  if (InsertVariableName(*block, varNo) <= 0) {
    // No slot in the name hash: the variable cannot be found, so it is not kept.
    block->Variable[static_cast<std::size_t>(varNo)] = nullptr;
    delete v;
    block->NVars = static_cast<SmallInt>(varNo - 1);
    if (ErrorNo == 0) SetError(TooManyVariablesError, {IntToShortStr(limit, 120)});
    return;
  }

  v->DebugUse = v->DebugBlock = 0;
  v->DidJCCalc = false;
  v->AutoSetUnits = false;
  // A record without extras has these at their defaults already.
  if (v->ExtrasIfAny() != nullptr) {
    v->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
    v->SetExtra(&VariableExtrasRec::CommonVarNo, 0);
    v->SetExtra(&VariableExtrasRec::SolnRect, TRect{});
    v->SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
    v->SetExtra(&VariableExtrasRec::RelativeUC, false);
    v->SetExtra(&VariableExtrasRec::showedWarning, false);
    v->SetExtra(&VariableExtrasRec::UncertaintyPos, NewUncertaintyPos);
    v->SetExtra(&VariableExtrasRec::UCXTra, 0);
    v->SetExtra(&VariableExtrasRec::PVarNo, 0);
    v->SetExtra(&VariableExtrasRec::IntegralColWidth, 0);
  }
  v->EType = realPart;
  v->HoldValue = v->Value;

  if (block != MainBlock && MainBlock != nullptr) {
    Integer mainNo = VariableOfBlock(*MainBlock, v->Key().view());
    if (mainNo > 0) {
      const VariableRec& m = *MainBlock->Variable[static_cast<std::size_t>(mainNo)];
      v->Guess = m.Guess;
      v->Lower = m.Lower;
      v->Upper = m.Upper;
      v->Units = m.Units;
      v->AutoSetUnits = false;
    }
  }
}

void MarkVariableInUse(Integer varNo, std::string_view name) {
  BlockRec* block = CurrentBlock;
  if (block == nullptr || varNo < 1 || varNo > block->NVars ||
      static_cast<std::size_t>(varNo) >= block->Variable.size())
    return;
  VariableHndl v = block->Variable[static_cast<std::size_t>(varNo)];
  if (v == nullptr) return;
  const std::string_view written = CutName(name);
  if (DetachedExpression) {
    // Through a copy: the name may be a view of the record's own.
    if (!written.empty() && written != v->Name.view()) v->RenameKeepingKey(written);
    return;
  }
  if (v->InUse != 0) return;
  CloseVarRefHoles(block);
  try {
    std::size_t next = static_cast<std::size_t>(block->NVarRefNo) + 1;
    if (block->VarRefNo.size() <= next) block->VarRefNo.resize(next + 1, 0);
    std::size_t nextAlpha = static_cast<std::size_t>(block->NAlphaVar) + 1;
    if (block->AlphaVar.size() <= nextAlpha) block->AlphaVar.resize(nextAlpha + 1, 0);
  } catch (const std::bad_alloc&) {
    SetError(OutOfMemoryError);
    return;
  }
  block->NVarRefNo += 1;
  block->VarRefNo[static_cast<std::size_t>(block->NVarRefNo)] = static_cast<SmallInt>(varNo);
  v->InUse = block->NVarRefNo;
  if (!written.empty() && written != v->Name.view()) v->RenameKeepingKey(written);
  block->NAlphaVar += 1;
  block->AlphaVar[static_cast<std::size_t>(block->NAlphaVar)] = static_cast<SmallInt>(varNo);
}

Integer FindOrAddParameter(std::string_view name, Integer offset) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) {
    SetError(StackError);
    return 0;
  }
  std::string written(CutName(name));
  VariableString key = UpperCaseName(written);
  Integer position = 0;
  ParRecHndl last = nullptr;
  ParRecHndl entry = nullptr;
  for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next, ++position) {
    last = p;
    if (p->UCName == key) {
      entry = p;
      break;
    }
  }
  if (entry != nullptr) {
    if (position == 0 && f->NOuts > 0) {
      std::string procName = f->Name.str();
      SetError(ReservedNameError, {"Procedure " + procName, procName});
      ErrorHelpContext = 148;
      return 0;
    }
    NormalizeNameCase(written, entry->Name.view(), StatementStart + offset,
                      position == 0 ? NameKindFunction : NameKindVariable);
  } else {
    entry = new (std::nothrow) ParRec;
    if (entry == nullptr) {
      SetError(OutOfMemoryError);
      return 0;
    }
    InitParRec(*entry, CurrentFunctionNo, position, written);
    if (last == nullptr)
      f->FirstParHndl = entry;
    else
      last->next = entry;
  }
  if (EndsWith(written, '$')) entry->IsStringVar = true;
  return entry->ParVarNo;
}

void InitParRec(ParRec& p, Integer funcNo, Integer parVarNo, std::string_view name) {
  std::string written(CutName(name));
  p.Name = written;
  p.UCName = UpperCaseName(written);
  p.Value = ParNotSetValue;
  p.ExtraV1 = 0;
  p.ExtraV2 = 0;
  p.Units.clear();
  p.DisplayF = DecForm{3, 4};
  p.Show = 1;
  p.ParVarNo = parVarNo;
  p.InUse = 0;
  p.inFuncNo = funcNo;
  p.ArrayNo = NoArrayNo;
  p.ColNo = 0;
  p.IsStringVar = IsStringLocalName(written);
  if (p.IsStringVar) p.DisplayF.Style = 4;
  p.AutoSetUnits = p.SetUnits = p.Selected = false;
  p.ExtraB1 = p.ExtraB2 = false;
  p.SolnRect = TRect{};
  p.next = nullptr;

  VariableString owner;
  if (funcNo >= 1 && funcNo <= MaxFunctions && FunctionTable[funcNo] != nullptr) {
    const FunctionRec& f = *FunctionTable[funcNo];
    owner = f.UCName.empty() ? UpperCaseName(f.Name.view()) : f.UCName;
  }
  for (auto it = FunctionUnitsList.begin(); it != FunctionUnitsList.end(); ++it) {
    if (UpperCaseName(it->Name.view()) != p.UCName) continue;
    Boolean sameOwner = (!owner.empty() && it->UCName == owner) || it->inFuncNo == funcNo;
    if (!sameOwner) continue;
    p.Units = it->Units;
    p.DisplayF = it->DisplayF;
    p.Show = it->Show;
    p.SetUnits = !p.Units.empty() ? true : it->SetUnits;
    FunctionUnitsList.erase(it);
    break;
  }
}
