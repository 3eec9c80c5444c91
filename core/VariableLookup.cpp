/*
 * Maps variable names to their numbers and keeps that mapping right while variables come and go.
 * Each block has an open-addressed table, VarNameHashHndl, that decides which slot a name owns,
 * and an index beside it (VarNameSlots, VarNameNextFree, VarNameUsedSlots) that reaches the same
 * slot without the walk; code that changes the table must update the index or reset it. Names are
 * compared as upper-case keys of at most 30 characters. The rest deals with function locals,
 * string variables, units, value checks, the list of referenced variables and the traces of their
 * values.
 */
#include "core/VariableLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableHashProbes.h"

Boolean ValueMissing = false;
Integer TracedCount = 0;
std::vector<Integer> TracedVarNos;
Integer TraceHistoryLimit = 1000;
// TraceHistory[k] belongs to TracedVarNos[k], both counted from 1; cell 0 of a history holds the
// next position to write, not a value.
std::vector<Extendedarray> TraceHistory;
std::vector<std::string> RealVariableList;

namespace {

constexpr std::size_t KeyLength = VariableString::Capacity;

std::string_view Cut(std::string_view name) { return name.substr(0, KeyLength); }

// Goes through unsigned char because code page 1252 letters above 127 would be negative where char
// is signed and would shift the hash.
unsigned Code(char c) { return static_cast<unsigned char>(c); }

// The home-slot formula shared by both hashes; c is the character term.
Integer HomeSlot(std::string_view key, long c, Integer m) {
  // A one-letter key has no second character, so b and d take constants. For X with c = 88 the sum
  // is 1024*88 - 32*31 + 16*199 + 56 = 92360, and a table of 12 slots gives 92360 % 12 + 1 = 9.
  const long L = static_cast<long>(key.size());
  if (L == 0 || m <= 0) return 1;
  const long a = static_cast<long>(Code(key[0])) - 32;
  const long b = L == 1 ? 199 : static_cast<long>(Code(key[1])) - 32;
  const long d = L == 1 ? -31 : L - 33;
  long h = 1024 * c + 32 * d + 16 * b + a;
  if (L > 3) h += 3 * static_cast<long>(Code(key[L - 3])) - 20;
  // The remainder can be negative, hence labs; adding 1 keeps the result in 1..m, as slot 0 means
  // no slot.
  return static_cast<Integer>(std::labs(h % m) + 1);
}

enum class ProbeResult { Found, Full };

// The plain probe: slot of the key or first empty slot, passing removed (-1)
// entries. Full when the whole table holds no empty slot and not the key.
ProbeResult PlainProbe(const BlockRec& block, std::string_view key, Integer& slot) {
  const HashArray& hash = block.VarNameHashHndl;
  slot = BlockHashHomeSlot(key);
  for (Integer step = 0; step < VarNameHashSlots; ++step) {
    ++VariableHashSlotsProbed;
    SmallInt e = hash[slot];
    if (e == 0) return ProbeResult::Found;
    // A slot with -1, or one whose variable no longer exists, is stepped over rather than reused,
    // because the key may still sit further along.
    if (e > 0) {
      if (VariableHndl v = BlockVariableAt(block, e); v && v->HasKey(key)) return ProbeResult::Found;
    }
    slot = slot % VarNameHashSlots + 1;
  }
  slot = 0;
  return ProbeResult::Full;
}

// The home-slot formula clusters similar names (X1..X12000) into runs of
// thousands of slots, so the probe goes through an index that gives the same
// slots: the slot of every name entered, and for any slot the next empty one
// (a union-find over the runs of used slots).
Integer NextFreeSlot(BlockRec& block, Integer slot) {
  // A free slot points to itself. With slots 5 and 6 used, next[5] is 6 and next[6] is 7, so a
  // name whose home is 5 lands in 7. At least one slot has to be free: in a full table the links
  // form a ring and the first loop would not end.
  std::vector<SmallInt>& next = block.VarNameNextFree;
  Integer root = slot;
  while (next[root] != root) root = next[root];
  while (next[slot] != root) {
    Integer up = next[slot];
    next[slot] = static_cast<SmallInt>(root);
    slot = up;
  }
  return root;
}

// To be called once for a slot, when it stops being empty; a second call would count it twice and
// undo the shortcut NextFreeSlot left in its link.
void MarkSlotUsed(BlockRec& block, Integer slot) {
  block.VarNameNextFree[slot] = static_cast<SmallInt>(slot % VarNameHashSlots + 1);
  ++block.VarNameUsedSlots;
}

void BuildNameIndex(BlockRec& block) {
  const HashArray& hash = block.VarNameHashHndl;
  block.VarNameSlots.Clear();
  block.VarNameNextFree.resize(VarNameHashSlots + 1);
  block.VarNameUsedSlots = 0;
  for (Integer s = 1; s <= VarNameHashSlots; ++s) block.VarNameNextFree[s] = static_cast<SmallInt>(s);
  for (Integer s = 1; s <= VarNameHashSlots; ++s)
    if (hash[s] != 0) MarkSlotUsed(block, s);
  // Only the entries a probe reaches count (rarely more than an empty table).
  for (Integer s = 1; s <= VarNameHashSlots; ++s) {
    VariableHndl v = hash[s] > 0 ? BlockVariableAt(block, hash[s]) : nullptr;
    Integer found = 0;
    if (v == nullptr) continue;
    const VariableString key = v->Key();
    // An entry the probe does not reach, such as a second one with the same key, stays out of the
    // index, so both routes give the same answer.
    if (PlainProbe(block, key.view(), found) == ProbeResult::Found && found == s)
      block.VarNameSlots.Put(key.view(), static_cast<SmallInt>(s), false);
  }
}

ProbeResult Probe(BlockRec& block, std::string_view key, Integer& slot) {
  if (block.VarNameNextFree.empty()) BuildNameIndex(block);
  const HashArray& hash = block.VarNameHashHndl;
  // An index hit counts only after the table confirms it. When the record at that slot no longer
  // bears the key, the index is rebuilt and the plain probe decides.
  if (const SmallInt indexed = block.VarNameSlots.Find(key); indexed != 0) {
    slot = indexed;
    VariableHndl v = hash[slot] > 0 ? BlockVariableAt(block, hash[slot]) : nullptr;
    if (v && v->HasKey(key)) return ProbeResult::Found;
    BuildNameIndex(block);  // the table was changed behind the index
    return PlainProbe(block, key, slot);
  }
  // NextFreeSlot needs a free slot, so a full table goes to the plain probe, whose walk is limited
  // to one round.
  if (block.VarNameUsedSlots >= VarNameHashSlots) return PlainProbe(block, key, slot);
  slot = NextFreeSlot(block, BlockHashHomeSlot(key));
  if (hash[slot] == 0) return ProbeResult::Found;
  BuildNameIndex(block);
  return PlainProbe(block, key, slot);
}

bool HasHash(const BlockRec& block) {
  return static_cast<Integer>(block.VarNameHashHndl.size()) > VarNameHashSlots;
}

void SetVariableLimitError() {
  SetError(70, {"12000"});
  ErrorHelpContext = 17;
}

FunctionRecHndl FunctionAt(Integer funcNo) {
  if (funcNo < 1 || funcNo > MaxFunctions) return nullptr;
  return FunctionTable[funcNo];
}

}  // namespace

VariableString UpperCaseName(std::string_view name) {
  // Made in place, eight characters at a time. The bytes past the name are
  // 0 and stay so; the last word overlaps the one before, which does no
  // harm, as a byte already upper case stays as it is.
  VariableString out(name);
  const std::size_t n = out.size();
  constexpr std::size_t Room = VariableString::Capacity;
  static_assert(Room >= 24 && Room <= 32);
  char* const text = &out[0];
  const auto upper = [text](std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, text + at, 8);
    w = UpperCaseWord(w);
    std::memcpy(text + at, &w, 8);
  };
  // A name of 20 characters takes the words at 0, 8 and 16; one of 30 also takes the word at 22,
  // which ends exactly at the last byte instead of running past it.
  if (n > 0) upper(0);
  if (n > 8) upper(8);
  if (n > 16) upper(16);
  if (n > 24) upper(Room - 8);
  return out;
}

// ---- the key of a variable ---------------------------------------------------------------------

namespace {

// True when UpperCaseName(name) is key.
bool NameHasKey(std::string_view name, std::string_view key) {
  return name.size() == key.size() && UpperCaseName(name).view() == key;
}

}  // namespace

VariableString VariableRec::Key() const {
  if (const VariableExtrasRec* x = extras_.get(); x != nullptr && x->HasOwnKey) return x->OwnKey;
  return UpperCaseName(Name.view());
}

// The key passed in must already be upper case and cut to 30 characters, since it is compared byte
// by byte.
bool VariableRec::HasKey(std::string_view key) const {
  if (const VariableExtrasRec* x = extras_.get(); x != nullptr && x->HasOwnKey) return x->OwnKey.view() == key;
  return NameHasKey(Name.view(), key);
}

// Stores a key only when it differs from the one the name gives, and otherwise drops a stored one.
// The name table is not touched, so a variable already entered has to be taken out under its old
// key first and entered again afterwards.
void VariableRec::SetKey(std::string_view key) {
  const VariableString cut(key);
  if (NameHasKey(Name.view(), cut.view())) {
    if (VariableExtrasRec* x = extras_.get()) {
      x->HasOwnKey = false;
      x->OwnKey.clear();
      if (*x == NoVariableExtras) extras_.Reset();  // kept only for the key
    }
    return;
  }
  VariableExtrasRec& x = extras_.Make();
  x.HasOwnKey = true;
  x.OwnKey = cut;
}

void VariableRec::RenameKeepingKey(std::string_view name) {
  if (name.size() <= VariableString::Capacity && name == Name.view()) return;  // mostly spelt as before
  const VariableString next(name);
  const VariableExtrasRec* x = extras_.get();
  if ((x != nullptr && x->HasOwnKey) || NameHasKey(next.view(), UpperCaseName(Name.view()).view())) {
    Name = next;
    return;
  }
  // The old key must be read before Name changes: renaming abc to xyz stores ABC as the own key,
  // so the entry in the name table still matches.
  const VariableString key = UpperCaseName(Name.view());
  Name = next;
  SetKey(key.view());
}

// ---- block name hash -------------------------------------------------------------------------

Integer BlockHashHomeSlot(std::string_view key) {
  key = Cut(key);
  if (key.empty()) return 1;
  const std::size_t L = key.size();
  // An array element takes the third character from the end: X[12] uses the 1, while X[1] to X[9]
  // use the bracket and so share one home slot, leaving it to the probe to separate them.
  long c = Code(key[L - 1]);
  if (key[L - 1] == ']' && L >= 3) c = Code(key[L - 3]);
  return HomeSlot(key, c, VarNameHashSlots);
}

namespace {

// The empty slot where the last probe for a name not in the table ended: a
// name looked up in vain is mostly entered next, and the probe would end
// there again while the slot is empty and the index keeps its stamp (no
// name left the table or moved in it since).
struct MissedName {
  const BlockRec* block = nullptr;
  std::uint64_t stamp = 0;
  VariableString key;
  Integer slot = 0;
};
MissedName missed;

}  // namespace

// Returns the slot that holds the key or, for an unknown name, the empty one where it belongs; the
// caller tells them apart by looking at the table cell. 0 means that there is no table or that the
// limit error was set.
Integer BlockVariableHashSlot(BlockRec& block, std::string_view key) {
  if (!HasHash(block)) return 0;
  key = Cut(key);
  // The remembered slot serves only if block, stamp and key all match and the cell is still empty,
  // because a name entered meanwhile may have taken it.
  if (missed.block == &block && missed.stamp == block.VarNameSlots.Stamp() && !block.VarNameNextFree.empty() &&
      block.VarNameHashHndl[static_cast<std::size_t>(missed.slot)] == 0 && missed.key.view() == key)
    return missed.slot;
  Integer slot = 0;
  ProbeResult r = Probe(block, key, slot);
  if (r == ProbeResult::Full) {
    // Only removed entries are left to pass: compact them away.
    RebuildVariableHash(block);
    r = Probe(block, key, slot);
  }
  if (r == ProbeResult::Full) {
    SetVariableLimitError();
    return 0;
  }
  if (block.VarNameHashHndl[static_cast<std::size_t>(slot)] == 0)
    missed = MissedName{&block, block.VarNameSlots.Stamp(), VariableString(key), slot};
  return slot;
}

Integer VariableHashSlot(std::string_view key) {
  return CurrentBlock ? BlockVariableHashSlot(*CurrentBlock, key) : 0;
}

void RebuildVariableHash(BlockRec& block) {
  if (!HasHash(block)) return;
  HashArray& hash = block.VarNameHashHndl;
  // Keep exactly the entries some lookup finds now.
  std::vector<SmallInt> kept;
  for (Integer s = 1; s <= VarNameHashSlots; ++s) {
    SmallInt e = hash[s];
    if (e <= 0) continue;
    VariableHndl v = BlockVariableAt(block, e);
    if (!v) continue;
    Integer slot = 0;
    // Two entries with the same key cannot both pass this test, so the loop further down may give
    // each name the next free slot without comparing keys.
    if (Probe(block, v->Key().view(), slot) == ProbeResult::Found && slot == s) kept.push_back(e);
  }
  std::fill(hash.begin(), hash.end(), SmallInt{0});
  // The index has to be rebuilt from the emptied table before anything goes back in, as
  // NextFreeSlot below relies on it.
  BuildNameIndex(block);
  for (SmallInt e : kept) {
    const VariableString name = block.Variable[e]->Key();
    Integer slot = NextFreeSlot(block, BlockHashHomeSlot(name.view()));
    hash[slot] = e;
    MarkSlotUsed(block, slot);
    block.VarNameSlots.Put(name.view(), static_cast<SmallInt>(slot), false);
  }
}

// The empty VarNameNextFree is the sign that makes the next Probe build the index afresh from the
// table.
void ResetVariableNameIndex(BlockRec& block) {
  block.VarNameSlots.Clear();
  block.VarNameNextFree.clear();
  block.VarNameUsedSlots = 0;
}

Integer InsertVariableName(BlockRec& block, Integer varNo) {
  VariableHndl v = BlockVariableAt(block, varNo);
  if (!v) return 0;
  const VariableString key = v->Key();
  Integer slot = BlockVariableHashSlot(block, key.view());
  if (slot > 0) {
    // If the key is already in the table, the new number replaces the old one and the slot is not
    // counted a second time.
    if (block.VarNameHashHndl[slot] == 0) MarkSlotUsed(block, slot);
    block.VarNameHashHndl[slot] = static_cast<SmallInt>(varNo);
    block.VarNameSlots.Put(key.view(), static_cast<SmallInt>(slot), true);
  }
  return slot;
}

void RemoveVariableName(BlockRec& block, Integer varNo) {
  VariableHndl v = BlockVariableAt(block, varNo);
  if (!v || !HasHash(block)) return;
  Integer slot = 0;
  const VariableString key = v->Key();
  // The number is checked too, so removing one variable does not take out the entry of another
  // with the same key.
  if (Probe(block, key.view(), slot) == ProbeResult::Found && block.VarNameHashHndl[slot] == varNo) {
    // A 0 here would end the plain probe early and hide names placed beyond this slot; -1 keeps
    // the chain whole.
    block.VarNameHashHndl[slot] = -1;
    block.VarNameSlots.Erase(key.view());
  }
}

void RemoveVariablesAbove(BlockRec& block, Integer keep) {
  bool removed = false;
  while (block.NVars > keep) {
    const Integer n = block.NVars;
    if (VariableRec* v = BlockVariableAt(block, n)) {
      RemoveVariableName(block, n);
      delete v;
    }
    block.Variable[static_cast<std::size_t>(n)] = nullptr;
    block.NVars = static_cast<SmallInt>(n - 1);
    removed = true;
  }
  if (removed) RebuildVariableHash(block);
}

Integer FindVariable(std::string_view name) {
  if (!CurrentBlock) return 0;
  return FindVariableByKey(UpperCaseName(name));
}

Integer FindVariableByKey(const VariableString& key) {
  if (!CurrentBlock) return 0;
  Integer slot = VariableHashSlot(key.view());
  Integer found = slot > 0 ? CurrentBlock->VarNameHashHndl[slot] : 0;
  if (found < 0) found = 0;
  if (CurrentBlock->Tag > 0 && key == CurrentBlock->UCName) {
    std::string first = CurrentBlock->isSubProgram ? "Subprogram " : "Module ";
    first += CurrentBlock->Name.view();
    SetError(253, {first, CurrentBlock->Name.view()});
  }
  return found;
}

Integer FindMainVariable(std::string_view name) {
  if (!MainBlock) return 0;
  CurrentBlockScope scope(MainBlock);
  // An error number set by this lookup must not reach the caller, so the earlier one is put back
  // afterwards.
  const Integer heldError = ErrorNo;
  const Integer n = FindVariable(name);
  ErrorNo = heldError;
  return n;
}

std::string MainVariableName(Integer n) {
  VariableHndl v = BlockVariableAt(MainBlock, n);
  return v ? v->Name.str() : std::string();
}

// ---- function variable index ------------------------------------------------------------------

Integer FunctionHashHomeSlot(std::string_view key, Integer n) {
  key = Cut(key);
  if (key.empty()) return 1;
  const std::size_t L = key.size();
  long c = Code(key[L - 1]);
  if (key[L - 1] == ']') {
    std::size_t open = key.rfind('[', L - 1);
    std::size_t from = open == std::string_view::npos ? 0 : open + 1;
    // Unlike the block hash, this sums the characters between the last opening bracket and the
    // closing one: for A[12] c is 49 + 50 = 99.
    c = 0;
    for (std::size_t i = from; i + 1 < L; ++i) c += Code(key[i]);
  }
  return HomeSlot(key, c, n);
}

Integer FunctionVariableHashSlot(std::string_view key, Integer funcNo) {
  FunctionRecHndl f = FunctionAt(funcNo);
  if (!f) return 0;
  const Integer n = f->NameHashSize;
  if (n < 5 || static_cast<Integer>(f->NameHashHndl.size()) <= n) return 0;
  key = Cut(key);
  // The search does not wrap: when it runs past slot n the result is 0, the same as for a missing
  // index.
  for (Integer slot = FunctionHashHomeSlot(key, n); slot <= n; ++slot) {
    ParRecHndl p = f->NameHashHndl[slot];
    if (!p || p->UCName == key) return slot;
  }
  return 0;
}

Integer FindFunctionVariable(std::string_view name, Integer funcNo, Integer& inUse, Extended& value) {
  VariableString key = UpperCaseName(name);
  inUse = 0;
  value = 0;
  FunctionRecHndl f = FunctionAt(funcNo);
  if (!f) return -1;
  for (ParRecHndl p = f->FirstParHndl; p; p = p->next) {
    if (p->UCName != key) continue;
    inUse = p->InUse;
    value = p->Value;
    if (p->InUse >= 0 && key.view().find('[') != std::string_view::npos) SetError(481);
    return p->ParVarNo;
  }
  return -1;
}

void RebuildFunctionVariableIndex(Integer funcNo) {
  FunctionRecHndl f = FunctionAt(funcNo);
  if (!f) return;
  f->ParVarArrayHndl.clear();
  f->ParVarArrayHndl.shrink_to_fit();
  Integer count = 0;
  for (ParRecHndl p = f->FirstParHndl; p; p = p->next) ++count;
  f->NParVars = count;
  try {
    f->ParVarArrayHndl.reserve(count);
  } catch (const std::bad_alloc&) {
    SetError(75);
    return;
  }
  f->NameHashHndl.clear();
  f->NameHashHndl.shrink_to_fit();
  f->NameHashSize = 4 * count;
  try {
    f->NameHashHndl.assign(f->NameHashSize + 1, nullptr);
  } catch (const std::bad_alloc&) {
    f->NameHashSize = 0;
    f->NameHashHndl.clear();
    SetError(75);
    return;
  }
  f->HasNegativeParVarNo = false;
  for (ParRecHndl p = f->FirstParHndl; p; p = p->next) {
    f->ParVarArrayHndl.push_back(p);
    if (p->ParVarNo < 0) f->HasNegativeParVarNo = true;
    // Names that get no slot land in cell 0, which the search, starting at slot 1 or later, does
    // not read. A lone variable goes there too, as its size of 4 is below the minimum of 5.
    f->NameHashHndl[FunctionVariableHashSlot(p->UCName.view(), funcNo)] = p;
  }
  if (!f->HasNegativeParVarNo) f->HasCommon = false;
}

void FreeFunctionCode(Integer funcNo) {
  FunctionRecHndl f = FunctionAt(funcNo);
  if (!f) return;
  for (EquationRecHndl e = f->FirstEqnHndl; e; e = e->NextEqn) {
    e->PEqn.clear();
    e->PEqn.shrink_to_fit();
  }
}

// ---- names ------------------------------------------------------------------------------

std::string StripNameComments(std::string_view name) {
  std::string s(name);
  std::size_t p = s.find('\\');
  if (p != std::string::npos) {
    std::size_t q = s.find('\\', p + 1);
    if (q != std::string::npos) s.erase(p, q - p + 1);
  }
  p = s.find('{');
  if (p != std::string::npos) {
    std::size_t q = s.find('}', p + 1);
    if (q != std::string::npos) s.erase(p, q - p + 1);
  }
  if (s.size() > KeyLength) s.resize(KeyLength);
  return s;
}

std::string ResolveStringVariable(std::string_view name, Integer funcNo, Boolean stripComments) {
  std::string n(Cut(name));
  if (n == "-") n.clear();
  if (n.size() > 1 && n.back() == '$') {
    Extended value = 0;
    if (funcNo == 0) {
      Integer v = FindVariable(n);
      if (v <= 0 || !CurrentBlock || !CurrentBlock->Variable[v]) return n;
      value = CurrentBlock->Variable[v]->Value;
    } else {
      Integer inUse = 0;
      FindFunctionVariable(n, funcNo, inUse, value);
    }
    const Extended rounded = RoundValue(value);
    // Pool indexes below 2 are not taken as text, so the variable's own name remains, as it does
    // when a function variable is not found and value stays 0.
    if (rounded >= 2 && rounded <= StringPoolCount()) {
      std::string pooled = PooledString(static_cast<Integer>(rounded));
      if (pooled.size() > KeyLength) pooled.resize(KeyLength);
      n = pooled;
    }
  }
  return stripComments ? StripNameComments(n) : n;
}

std::string LocalVariableDisplayName(const VariableRec& variable) {
  std::string name(Cut(variable.Name.view()));
  if (name.empty() || name[0] != '@') return name;
  std::string rest = name.substr(1);
  std::size_t p = rest.find('\\');
  if (p == std::string::npos) return name;
  std::string blockPart = rest.substr(0, p);
  std::string localPart = rest.substr(p);
  // With block 3 named Pump, @3\a.x becomes Pump\a: x. If the part is not a number or there is no
  // such block, it stays as written.
  Integer n = 0;
  if (TryShortStrToInt(blockPart, n) && n >= 0 && n < static_cast<Integer>(BlockList.size()) &&
      BlockList[n])
    blockPart = BlockList[n]->Name.str();
  std::size_t dot = localPart.find('.');
  if (dot != std::string::npos) localPart.replace(dot, 1, ": ");
  std::string out = blockPart + localPart;
  if (out.size() > KeyLength) out.resize(KeyLength);
  return out;
}

// ---- values -----------------------------------------------------------------------------------

namespace {

VariableHndl MainVariable(Integer varNo) {
  if (!MainBlock) return nullptr;
  return BlockVariableAt(*MainBlock, varNo);
}

}  // namespace

Boolean VariableHasValue(Integer varNo) {
  VariableHndl v = MainVariable(varNo);
  if (!v) return false;
  // The first query of a variable still at NotSetValue turns it into NotComputedValue without
  // raising ValueMissing; a second query then finds NotComputedValue and does raise it.
  if (v->Value == NotSetValue) {
    v->Value = NotComputedValue;
    return false;
  }
  if (v->Value == NotComputedValue) {
    ValueMissing = true;
    return false;
  }
  return true;
}

Boolean VariableOrHoldHasValue(Integer varNo) {
  VariableHndl v = MainVariable(varNo);
  if (!v) return false;
  // Makes the same change of state as VariableHasValue, but leaves ValueMissing alone and accepts
  // a usable HoldValue as well.
  if (v->Value == NotSetValue) v->Value = NotComputedValue;
  if (v->Value != NotComputedValue) return true;
  return v->HoldValue != NotComputedValue && v->HoldValue != NotSetValue;
}

// ---- units ------------------------------------------------------------------------------------

void ClearAutoSetUnits() {
  for (BlockRec* block : BlockList) {
    if (!block || block->isExternal) continue;
    for (Integer i = 1; i <= block->NVars; ++i) {
      VariableHndl v = BlockVariableAt(*block, i);
      if (v && v->AutoSetUnits) {
        v->Units.clear();
        v->AutoSetUnits = false;
      }
    }
  }
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    FunctionRecHndl f = FunctionTable[slot];
    if (!f || f->isExternal) continue;
    for (ParRecHndl p = f->FirstParHndl; p; p = p->next) {
      if (p->AutoSetUnits) {
        p->Units.clear();
        p->AutoSetUnits = false;
      }
    }
  }
}

void ApplyUnitsToArray(std::string_view elementName, BlockRec& block, std::string_view newUnits,
                       Boolean automatic, std::string_view oldUnits) {
  if (!ActiveFormatInfo.DoAutoSetUnits) return;
  VariableString name = UpperCaseName(elementName);
  std::string_view nv = name.view();
  if (nv.find("[1]") == std::string_view::npos) return;
  // The bracket belongs to the prefix, so X[ matches X[2] but not XY[2].
  std::string_view prefix = nv.substr(0, nv.find('[') + 1);
  const Integer count = std::min<Integer>(block.NAlphaVar, static_cast<Integer>(block.AlphaVar.size()) - 1);
  for (Integer i = 1; i <= count; ++i) {
    VariableHndl v = BlockVariableAt(block, block.AlphaVar[i]);
    if (!v) continue;
    VariableString upper = UpperCaseName(v->Name.view());
    if (upper.view().substr(0, prefix.size()) != prefix) continue;
    // An element with different units that were not set automatically keeps them.
    if (v->Units.empty() || v->Units == oldUnits || v->AutoSetUnits) {
      v->Units = newUnits;
      v->AutoSetUnits = automatic;
    }
  }
}

// ---- referenced variables and traces ---------------------------------------------------------

namespace {

BlockRec* removalBatchBlock = nullptr;
Integer removalBatchHoles = 0;

// Called when a block is freed, so that the destructor of an open batch does not touch a block
// that is gone.
void ForgetRemovalBatchBlock(const BlockRec* block) {
  if (removalBatchBlock == block) {
    removalBatchBlock = nullptr;
    removalBatchHoles = 0;
  }
}
[[maybe_unused]] const bool RemovalBatchRegistered = (RegisterFreedBlockHook(ForgetRemovalBatchBlock), true);

}  // namespace

VarRefRemovalBatch::VarRefRemovalBatch(BlockRec* block) {
  // A batch opened inside another owns nothing, so its end does not close the outer one early.
  if (removalBatchBlock || !block) return;
  owner_ = true;
  removalBatchBlock = block;
  removalBatchHoles = 0;
}

VarRefRemovalBatch::~VarRefRemovalBatch() {
  if (!owner_) return;
  CloseVarRefHoles(removalBatchBlock);
  removalBatchBlock = nullptr;
}

void CloseVarRefHoles(BlockRec* block) {
  if (!block || block != removalBatchBlock || removalBatchHoles == 0) return;
  // NVarRefNo has already been lowered for each hole, so the used stretch is the sum of the two.
  // With 5, 0, 0, 11 left from four entries it is 2 + 2 = 4, and 11 moves to position 2 with InUse
  // 2.
  const Integer end = std::min<Integer>(block->NVarRefNo + removalBatchHoles,
                                        static_cast<Integer>(block->VarRefNo.size()) - 1);
  Integer k = 1;
  while (k <= end && block->VarRefNo[k] != 0) ++k;
  // Entries before the first hole keep their place and their InUse.
  for (Integer p = k; p <= end; ++p) {
    const Integer v = block->VarRefNo[p];
    if (v == 0) continue;
    block->VarRefNo[k] = static_cast<SmallInt>(v);
    if (VariableHndl var = BlockVariableAt(*block, v)) var->InUse = static_cast<SmallInt>(k);
    ++k;
  }
  for (Integer p = k; p <= end; ++p) block->VarRefNo[p] = 0;
  removalBatchHoles = 0;
}

void RemoveVarRef(Integer varNo) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  const Boolean batched = block == removalBatchBlock;
  const Integer n = std::min<Integer>(block->NVarRefNo + (batched ? removalBatchHoles : 0),
                                      static_cast<Integer>(block->VarRefNo.size()) - 1);
  Integer pos = 0;
  const VariableHndl var = batched ? BlockVariableAt(*block, varNo) : nullptr;
  // InUse gives the position at once, but it is used only if the cell there holds this number;
  // otherwise the list is searched from its end.
  if (var && var->InUse >= 1 && var->InUse <= n && block->VarRefNo[var->InUse] == varNo) {
    pos = var->InUse;
  } else {
    for (Integer p = n; p >= 1; --p) {
      if (block->VarRefNo[p] == varNo) {
        pos = p;
        break;
      }
    }
  }
  if (pos == 0) return;
  if (block == MainBlock && TracedVariableIndex(varNo) > 0) RecordTrackedValue(varNo);
  if (batched) {
    // Leaves a hole instead of shifting, so a run of removals costs one pass over the list when
    // the batch closes.
    block->VarRefNo[pos] = 0;
    ++removalBatchHoles;
    block->NVarRefNo = static_cast<SmallInt>(block->NVarRefNo - 1);
    return;
  }
  // Closes the gap at once and gives each variable moved its new position in InUse. The removed
  // variable's own InUse is not changed here.
  for (Integer p = pos; p < n; ++p) {
    block->VarRefNo[p] = block->VarRefNo[p + 1];
    if (VariableHndl v = BlockVariableAt(*block, block->VarRefNo[p])) v->InUse = static_cast<SmallInt>(p);
  }
  block->VarRefNo[n] = 0;
  block->NVarRefNo = static_cast<SmallInt>(n - 1);
}

Integer TracedVariableIndex(Integer varNo) {
  const Integer n = std::min<Integer>(TracedCount, static_cast<Integer>(TracedVarNos.size()) - 1);
  for (Integer i = 1; i <= n; ++i)
    if (TracedVarNos[i] == varNo) return i;
  return 0;
}

void RecordTrackedValue(Integer varNo) {
  if (TracedCount <= 0 || !MainBlock || CurrentBlock != MainBlock || JacobianEvalDepth > 0) return;
  const Integer k = TracedVariableIndex(varNo);
  if (k == 0 || k >= static_cast<Integer>(TraceHistory.size())) return;
  VariableHndl v = MainVariable(varNo);
  Extendedarray& history = TraceHistory[k];
  if (!v || history.empty()) return;
  // The whole part of cell 0 is the next position, the fraction the block number at the last
  // write: after storing at 5 in block 12 it is 6.0012. Block numbers have to stay below 10000, or
  // they would run into the position.
  const Extended next = std::trunc(history[0]);
  if (next < 1 || next > TraceHistoryLimit || next >= static_cast<Extended>(history.size())) return;
  const auto n = static_cast<std::size_t>(next);
  history[n] = v->Value;
  history[0] = static_cast<Extended>(n + 1) + static_cast<Extended>(MainBlock->Block) / 10000;
}

// ---- call trace -------------------------------------------------------------------------------

void ClearWarnings() {
  if (WarningList) WarningList->clear();
}

// ---- string variables ---------------------------------------------------------------------------

namespace {

// A pool index held in a value: 0 unless it is a whole index of the pool.
Integer PoolIndexOfValue(Extended value) {
  // Written as !(value >= 0) so that a NaN is rejected along with negative values. Fractions are
  // rounded, 2.4 giving 2.
  if (!(value >= 0) || value > static_cast<Extended>(StringPoolCount())) return 0;
  return static_cast<Integer>(std::llround(value));
}

}  // namespace

FunctionRec* CompiledFunction() {
  if (CurrentFunctionNo < 1 || CurrentFunctionNo > MaxFunctions) return nullptr;
  return FunctionTable[CurrentFunctionNo];
}

ParRecHndl FindCompiledLocal(std::string_view name) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) return nullptr;
  VariableString key = UpperCaseName(name);
  for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next)
    if (p->UCName == key) return p;
  return nullptr;
}

Boolean IsStringVariableReference(std::string_view name) {
  return name.ends_with('$') || (name.ends_with(']') && name.find("$[") != std::string_view::npos);
}

Integer SubstituteStringVariable(std::string_view name, std::string& text) {
  text.assign(name);
  Integer index = 0;
  if (!IsStringVariableReference(name)) return 0;
  // Inside a function only its own locals are looked at; a name not found there is left as text
  // with index 0, without trying the block's variables.
  if (CurrentFunctionNo > 0) {
    if (ParRecHndl local = FindCompiledLocal(name)) {
      index = PoolIndexOfValue(local->Value);
      text = PooledString(index);
    }
  } else if (CurrentBlock != nullptr) {
    Integer varNo = FindVariable(name);
    if (varNo > 0 && static_cast<std::size_t>(varNo) < CurrentBlock->Variable.size()) {
      VariableHndl v = CurrentBlock->Variable[static_cast<std::size_t>(varNo)];
      if (v != nullptr && v->isStringVar) {
        index = PoolIndexOfValue(v->Value);
        text = PooledString(index);
      }
    }
  }
  if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
  return index;
}

void PrefixEquationTilde(EquationRecHndl eqn) {
  // The test for an existing tilde lets several string variables in one equation call this in turn
  // and still add only one.
  if (eqn == nullptr || eqn->PEqn.empty() || eqn->PEqn[0] == '~') return;
  eqn->PEqn.insert(eqn->PEqn.begin(), '~');
}
