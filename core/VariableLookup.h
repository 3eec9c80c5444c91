// Finding variables by name: the name hash of each program block and of each
// user function, the lookups built on them, the small routines that read and
// change per-variable state many callers share (known values, automatic
// units, the list of referenced variables, the history of traced variables),
// and the display form of local-variable names.
//
// Names are compared by their key: the name cut to 30 characters with the
// letters a..z upper-cased (no other character changes). Keys are equal when
// they have the same length and the same character codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"
#include "core/ScopedValue.h"

// The key of a name.
VariableString UpperCaseName(std::string_view name);

// Eight characters of a name as its key has them, at once: a byte from 'a'
// to 'z' loses its 0x20 bit; no sum below carries out of its byte.
inline std::uint64_t UpperCaseWord(std::uint64_t w) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  constexpr std::uint64_t High = 0x80 * Ones;
  const std::uint64_t low7 = w & ~High;
  const std::uint64_t fromA = low7 + (0x80 - 'a') * Ones;      // high bit: at least 'a'
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * Ones;  // high bit: beyond 'z'
  return w - ((fromA & ~pastZ & ~w & High) >> 2);
}

// ---- block name hash -------------------------------------------------------------------------

// Home slot 1..16000 of a key in a block's hash, before probing.
Integer BlockHashHomeSlot(std::string_view key);
// The slot of the hash of `block` that holds the key, or the first empty slot
// of its probe (linear, wrapping after 16000, passing over removed entries).
// The probe is bounded: a table cluttered with removed entries is rebuilt
// (the same names stay found) before the slot is returned. 0, with error 70,
// when no slot can be had; 0 when the block has no hash.
Integer BlockVariableHashSlot(BlockRec& block, std::string_view key);
// BlockVariableHashSlot of CurrentBlock (0 when there is none).
Integer VariableHashSlot(std::string_view key);
// Rebuilds a block's hash from the entries its lookups find now, dropping the
// removed (-1) entries; every name found before is found after.
void RebuildVariableHash(BlockRec& block);
// Forgets the lookup index of the block's name hash; call it after writing
// VarNameHashHndl other than through the routines here (emptying it).
void ResetVariableNameIndex(BlockRec& block);
// Puts variable varNo of the block into the hash under its Key and returns
// the slot (the slot of an equal key is taken over); 0 with error 70 when it
// cannot be placed.
Integer InsertVariableName(BlockRec& block, Integer varNo);
// Marks the slot that finds variable varNo under its Key as removed (-1);
// call it before the variable's name changes or it is removed.
void RemoveVariableName(BlockRec& block, Integer varNo);
// Frees the block's variables numbered above keep (temporaries a detached
// compile added), their names leaving the hash.
void RemoveVariablesAbove(BlockRec& block, Integer keep);

// Variable varNo (1..NVars) of a block; nullptr when there is none.
inline VariableHndl BlockVariableAt(const BlockRec& block, Integer varNo) {
  if (varNo < 1 || varNo > block.NVars || varNo >= static_cast<Integer>(block.Variable.size())) return nullptr;
  return block.Variable[static_cast<std::size_t>(varNo)];
}
inline VariableHndl BlockVariableAt(const BlockRec* block, Integer varNo) {
  return block ? BlockVariableAt(*block, varNo) : nullptr;
}

// Variable number of the name in CurrentBlock, 0 when absent. In a
// subprogram or module (Tag above 0) a name equal to the block's own sets
// error 253; the number found is still returned.
Integer FindVariable(std::string_view name);
// FindVariable of a name already upper-cased and cut (UpperCaseName).
Integer FindVariableByKey(const VariableString& key);

// Makes a block current for the length of a scope; the block current before
// comes back however the scope ends (a return, an exception). Without a
// block the current one stays current, and comes back whatever the scope
// makes current.
class CurrentBlockScope {
 public:
  explicit CurrentBlockScope(BlockRec* block) : held_(CurrentBlock, block) {}
  CurrentBlockScope() : held_(CurrentBlock, CurrentBlock) {}

 private:
  ScopedValue<BlockRec*> held_;
};

// Looks a name up in the main block: the number of the variable of that name
// in MainBlock, 0 when it has none or there is no main block. CurrentBlock and
// the error number are as they were afterwards.
Integer FindMainVariable(std::string_view name);
// The name of main-block variable n ("" when there is none).
std::string MainVariableName(Integer n);

// ---- function variable index ------------------------------------------------------------------

// Home slot 1..n of a key in a function hash of n slots.
Integer FunctionHashHomeSlot(std::string_view key, Integer n);
// The slot 1..N of the hash of function funcNo (index in FunctionTable) that
// holds the key, or the first empty slot of its probe; 0 when the function
// has no hash, N is below 5, or the probe runs past slot N.
Integer FunctionVariableHashSlot(std::string_view key, Integer funcNo);
// The ParVarNo of the function's variable of that name, with its InUse and
// Value; -1 when absent (inUse and value 0). A found subscripted name whose
// InUse is 0 or more sets error 481.
Integer FindFunctionVariable(std::string_view name, Integer funcNo, Integer& inUse, Extended& value);
// Rebuilds the variable array and the hash of function funcNo from its
// ParRec list, and HasNegativeParVarNo (HasCommon is cleared with it). Error 75
// when memory runs out (no hash then).
void RebuildFunctionVariableIndex(Integer funcNo);
// Frees the text (PEqn) of every equation of function funcNo.
void FreeFunctionCode(Integer funcNo);

// ---- names ------------------------------------------------------------------------------

// The text a string variable stands for: for a name of more than one
// character ending in "$", the pooled string its value (rounded) names when
// that is from 2 to the pool's count; otherwise the name. funcNo 0 looks in
// CurrentBlock, else in that function. "-" gives the empty text. With
// stripComments the result goes through StripNameComments (not when the
// block variable is absent).
std::string ResolveStringVariable(std::string_view name, Integer funcNo, Boolean stripComments);
// The name without its first "\...\" part and its first "{...}" comment, cut
// to 30 characters.
std::string StripNameComments(std::string_view name);
// Display text of a module-local name "@n\c.x": the Name of block n followed
// by "\c: x"; other names as they are.
std::string LocalVariableDisplayName(const VariableRec& variable);

// Names declared real by $REAL.
extern std::vector<std::string> RealVariableList;

// ---- string variables ---------------------------------------------------------------------------

// The FunctionTable entry of the function being compiled; nullptr when none.
FunctionRec* CompiledFunction();
// The local or parameter of that name of the function being compiled; nullptr
// when there is none.
ParRecHndl FindCompiledLocal(std::string_view name);
// True for a string variable or a whole string-array element as written:
// "...$" or "...$[..]".
Boolean IsStringVariableReference(std::string_view name);
// For a string variable name ("...$" or "...$[..]"): its current pool index
// and text; otherwise 0 and the name itself. Marks the current equation "~".
Integer SubstituteStringVariable(std::string_view name, std::string& text);
// Prefixes the record's text with "~" (once) so that it is never reused.
void PrefixEquationTilde(EquationRecHndl eqn);

// ---- values -----------------------------------------------------------------------------------

// Set by VariableHasValue when it meets a value that is not computed yet.
extern Boolean ValueMissing;
// True when variable varNo of MainBlock has a known value. A not-set value is
// replaced by -9999 (false); a value of -9999 sets ValueMissing (false).
Boolean VariableHasValue(Integer varNo);
// As VariableHasValue without the flag; also true when HoldValue is known.
Boolean VariableOrHoldHasValue(Integer varNo);

// ---- units ------------------------------------------------------------------------------------

// Every automatically set unit of every non-library block and function is
// emptied.
void ClearAutoSetUnits();
// While automatic units are on: element [1]'s new units go to the other
// elements of its array in the block whose units are empty, equal oldUnits
// or were set automatically.
void ApplyUnitsToArray(std::string_view elementName, BlockRec& block, std::string_view newUnits,
                       Boolean automatic, std::string_view oldUnits);

// ---- referenced variables and traces ---------------------------------------------------------

// Takes the variable out of the VarRefNo list of CurrentBlock (its last
// occurrence), renumbering the InUse of the variables after it. A traced
// variable of the main block has its value recorded first.
void RemoveVarRef(Integer varNo);

// While one lives, RemoveVarRef on its block leaves a hole in VarRefNo (found
// through the variable's InUse) in place of moving the rest down: NVarRefNo
// drops at once, but VarRefNo and the InUse of the variables behind a hole
// are brought up to date only when the holes close. They close when the
// batch ends or when MarkVariableInUse adds a variable to the block; the end
// state is that of the same removals made one at a time, except the InUse of
// the removed variables, which their callers set. Only the first batch of
// those alive is in force.
class VarRefRemovalBatch {
 public:
  explicit VarRefRemovalBatch(BlockRec* block);
  ~VarRefRemovalBatch();
  VarRefRemovalBatch(const VarRefRemovalBatch&) = delete;
  VarRefRemovalBatch& operator=(const VarRefRemovalBatch&) = delete;

 private:
  Boolean owner_ = false;
};
// Closes the holes a removal batch left in block's VarRefNo.
void CloseVarRefHoles(BlockRec* block);

// Variables traced by $TRACE (main-block numbers, 1..TracedCount) and their
// histories (1..TracedCount). Element 0 of a history holds the next position
// to fill plus the solver's current block / 10000; values follow from 1.
extern Integer TracedCount;
extern std::vector<Integer> TracedVarNos;
extern Integer TraceHistoryLimit;   // values kept per history; 1000 unless set
extern std::vector<Extendedarray> TraceHistory;

// Position 1..TracedCount of a main-block variable among the traced ones, 0
// when not traced.
Integer TracedVariableIndex(Integer varNo);
// Appends the variable's value to its history while the main block is solved
// (not during Jacobian evaluation; at most TraceHistoryLimit values).
void RecordTrackedValue(Integer varNo);

// ---- call trace -------------------------------------------------------------------------------

// Empties WarningList; nothing when it does not exist.
void ClearWarnings();
