#include "core/PostfixCode.h"

#include <algorithm>
#include <new>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Separators.h"
#include "core/StringPool.h"

namespace {

// The first room of an array: as much as a line of the record's text length
// is likely to need (most lines are short), between least and most; most
// when the text is not known.
struct FirstRoom {
  std::size_t least, most, charsPerItem;
};
constexpr FirstRoom CodeRoom{8, 32, 2};       // about an element per two characters
constexpr FirstRoom ConstantsRoom{2, 8, 8};   // about a constant per eight

// The counts are the truth; a vector that drifted from its count (a caller
// cut NPols back) is brought in line before the append. Out of memory: the
// element is not stored.
template <class A, class T = typename A::value_type>
[[gnu::noinline]] bool AppendItemSlowly(A& items, Integer& count, T value, const FirstRoom& room,
                                        std::size_t textLength) {
  try {
    if (count < 0) count = 0;
    if (items.size() != static_cast<std::size_t>(count)) items.resize(static_cast<std::size_t>(count));
    // Room for the equation at once rather than a doubling per element.
    if (items.capacity() == 0)
      items.reserve(textLength == 0 ? room.most : std::clamp(textLength / room.charsPerItem, room.least, room.most));
    items.push_back(value);
  } catch (const std::bad_alloc&) {
    SetError(OutOfMemoryError);
    return false;
  }
  count = static_cast<Integer>(items.size());
  return true;
}

// The usual case, the vector matching its count with room for one more, is
// kept apart from the rest so that it costs a few instructions.
template <class A, class T = typename A::value_type>
inline bool AppendItem(A& items, Integer& count, T value, const FirstRoom& room,
                       const EquationRec& eqn) {
  if (count >= 0 && items.size() == static_cast<std::size_t>(count) && items.size() < items.capacity()) {
    items.push_back(value);
    ++count;
    return true;
  }
  return AppendItemSlowly(items, count, value, room, eqn.PEqn.size());
}

template <class A, class T = typename A::value_type>
inline bool AppendItem(A& items, Integer& count, T value, std::size_t firstCapacity) {
  if (count >= 0 && items.size() == static_cast<std::size_t>(count) && items.size() < items.capacity()) {
    // Said in the vector's own terms, the room lets the compiler drop the
    // growth from this path, and with it the saving of registers.
    if (items.end() == items.begin() + static_cast<std::ptrdiff_t>(items.capacity())) __builtin_unreachable();
    items.push_back(value);
    ++count;
    return true;
  }
  return AppendItemSlowly(items, count, value, FirstRoom{firstCapacity, firstCapacity, 1}, 0);
}

void StoreConstant(std::string_view unitText, Extended value) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn == nullptr) return;
  Integer unitIndex = unitText.empty() ? 0 : InternString(unitText.substr(0, 255));
  CodeChanged(*eqn);
  Integer unitsCount = eqn->NCons;
  if (!AppendItem(eqn->ConArray, eqn->NCons, value, ConstantsRoom, *eqn)) return;
  // The units are kept only from a line's first constant with units on, one
  // entry per constant from then: most lines have none.
  if (eqn->ConUnitsArray.empty()) {
    if (unitIndex == 0) return;
    try {
      eqn->ConUnitsArray.reserve(eqn->ConArray.capacity());
    } catch (const std::bad_alloc&) {
      // the append below says it
    }
  }
  if (!AppendItem(eqn->ConUnitsArray, unitsCount, unitIndex, ConstantsRoom, *eqn)) {
    eqn->ConArray.pop_back();
    eqn->NCons = static_cast<Integer>(eqn->ConArray.size());
  }
}

bool StoreString(Integer poolIndex) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn == nullptr) return false;
  return AppendItem(eqn->StrArray, eqn->NStrs, poolIndex, std::size_t{1});
}

void LinkLast(FunctionRefHndl& head, FunctionRefHndl ref) {
  if (ref == nullptr) {
    SetError(StackError);
    return;
  }
  FunctionRefHndl* slot = &head;
  while (*slot != nullptr) {
    if (*slot == ref) return;  // already linked: linking again would close a loop
    slot = &(*slot)->next;
  }
  ref->next = nullptr;
  *slot = ref;
}

// The appends of nearly every element and constant: to arrays that match
// their counts and have room left. Nothing else is done on this road, so it
// needs no registers saved and leaves the rest to a tail call.
template <class A>
[[gnu::always_inline]] inline bool HasRoom(const A& items, Integer count) {
  return count >= 0 && items.size() == static_cast<std::size_t>(count) && items.size() < items.capacity();
}
// Only after HasRoom.
template <class A, class T>
[[gnu::always_inline]] inline void AppendInRoom(A& items, T value) {
  items.PushInRoom(value);
}

[[gnu::noinline]] void EmitCodeSlowly(Integer element) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn == nullptr) return;
  CodeChanged(*eqn);
  AppendItem(eqn->PolArray, eqn->NPols, element, CodeRoom, *eqn);
}

[[gnu::noinline]] void EmitConstantSlowly(std::string_view unitText, Extended value) {
  if (CurrentEqnHndl == nullptr) return;
  Integer before = CurrentEqnHndl->NCons;
  StoreConstant(unitText, value);
  if (CurrentEqnHndl->NCons == before) return;
  EmitCode(CodeConstant);
}

}  // namespace

[[gnu::flatten]] void EmitCode(Integer element) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn != nullptr && HasRoom(eqn->PolArray, eqn->NPols)) {
    CodeChanged(*eqn);
    AppendInRoom(eqn->PolArray, element);
    ++eqn->NPols;
    return;
  }
  EmitCodeSlowly(element);
}

[[gnu::flatten]] void EmitCodePair(Integer first, Integer second) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn != nullptr && HasRoom(eqn->PolArray, eqn->NPols) && eqn->PolArray.size() + 1 < eqn->PolArray.capacity()) {
    CodeChanged(*eqn);
    AppendInRoom(eqn->PolArray, first);
    AppendInRoom(eqn->PolArray, second);
    eqn->NPols += 2;
    return;
  }
  EmitCode(first);
  EmitCode(second);
}

[[gnu::flatten]] void EmitConstant(std::string_view unitText, Extended value) {
  EquationRec* eqn = CurrentEqnHndl;
  if (eqn != nullptr && unitText.empty() && HasRoom(eqn->ConArray, eqn->NCons) && eqn->ConUnitsArray.empty() &&
      HasRoom(eqn->PolArray, eqn->NPols)) {
    CodeChanged(*eqn);
    AppendInRoom(eqn->ConArray, value);
    ++eqn->NCons;
    AppendInRoom(eqn->PolArray, CodeConstant);
    ++eqn->NPols;
    return;
  }
  EmitConstantSlowly(unitText, value);
}

void EmitStringConstant(Integer poolIndex) {
  if (!StoreString(poolIndex)) return;
  EmitCode(CodeString);
}

void AddConstantOnly(std::string_view unitText, Extended value) { StoreConstant(unitText, value); }

namespace {
// Below this many unused bytes a copy is dearer than the room it returns.
constexpr std::size_t WorthFitting = 64;

template <class A>
bool Fit(A& items, bool always) {
  if (items.capacity() == items.size()) return false;
  if (!always && (items.capacity() - items.size()) * sizeof(typename A::value_type) < WorthFitting) return false;
  try {
    items.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return false;  // keeping the room is no fault
  }
  return true;
}
}  // namespace

void FitEquationArrays(EquationRec& eqn) {
  // Lines with the same constants keep one block of them.
  const bool moved = Fit(eqn.PolArray, false) | eqn.ConArray.Share();
  // Rare, and never bigger than the constants.
  Fit(eqn.ConUnitsArray, true);
  if (moved) CodeChanged(eqn);
}

void AddStringOnly(Integer poolIndex) { StoreString(poolIndex); }

FunctionRefHndl NewFunctionRef(Integer funcNo, std::string_view name, FunctionRefHndl& listHead) {
  FunctionRefHndl ref = new (std::nothrow) FunctionRefRec;
  if (ref == nullptr) {
    SetError(StackError);
    return nullptr;
  }
  ref->FuncName = name;
  ref->theFuncNo = funcNo;
  ref->NIns = 0;
  ref->NOuts = 0;
  ref->NArgs = 0;
  ref->NActualArgs = 0;
  ref->ArgCount[1] = ArgCountEnd;
  ref->next = listHead;
  listHead = ref;
  return ref;
}

void AddFunctionRefArg(FunctionRefHndl ref, Integer element) {
  if (ref == nullptr) {
    SetError(StackError);
    return;
  }
  if (ref->NArgs <= 0) ref->NActualArgs = 0;
  if (element >= 0) {
    // The last of the 300 entries is kept for the terminator.
    if (ref->NActualArgs >= MaxFunctionRefArgs - 1) {
      SetError(StackOverflowError);
      return;
    }
  } else if (ref->NActualArgs < 1) {
    // A further value with no argument open has nowhere to go.
    SetError(StackError);
    return;
  }
  if (!AppendItem(ref->ArgArray, ref->NArgs, element, std::size_t{1})) return;
  if (element >= 0) {
    ref->NActualArgs += 1;
    ref->ArgCount[ref->NActualArgs] = 1;
    ref->ArgCount[ref->NActualArgs + 1] = ArgCountEnd;
  } else if (ref->ArgCount[ref->NActualArgs] < INT16_MAX) {
    ref->ArgCount[ref->NActualArgs] += 1;
  }
}

void AppendFunctionRef(FunctionRefHndl ref) {
  if (CurrentEqnHndl == nullptr) {
    SetError(StackError);
    return;
  }
  LinkLast(CurrentEqnHndl->FirstFuncRefHndl, ref);
}

void AppendNArgFunctionRef(FunctionRefHndl ref) {
  if (CurrentEqnHndl == nullptr) {
    SetError(StackError);
    return;
  }
  LinkLast(CurrentEqnHndl->EditExtras().FirstNArgFuncRefHndl, ref);
}

Boolean IsStringNameText(std::string_view text) {
  std::size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return false;
  if (dollar + 1 == text.size()) return true;
  char next = text[dollar + 1];
  return next == '[' || next == ListSeparator;
}

Integer FindNameStart(std::string_view text, Integer pos) {
  if (pos <= 1) {
    SetError(3);
    return 0;
  }
  Integer i = pos - 1;
  if (i > static_cast<Integer>(text.size())) i = static_cast<Integer>(text.size());
  for (; i >= 1; --i) {
    if (DelimiterChars.find(text[static_cast<std::size_t>(i - 1)]) != std::string::npos) return i;
  }
  return 0;
}

std::vector<Integer> VariableOperands(const EquationRec& equation, Boolean stopAtFrame) {
  std::vector<Integer> result;
  const Integer n = std::min<Integer>(equation.NPols, static_cast<Integer>(equation.PolArray.size()));
  for (Integer i = 0; i < n; ++i) {
    const Integer code = equation.PolArray[static_cast<std::size_t>(i)];
    if (code == CodeBindingStart && stopAtFrame) break;
    switch (code) {
      case CodeVariable:
      case CodeImagVariable:
        if (i + 1 < n) result.push_back(equation.PolArray[static_cast<std::size_t>(i + 1)]);
        ++i;
        break;
      case CodeLocal:
      case CodeGoto:
      case CodeNamedConstant:
        ++i;
        break;
      default:
        break;
    }
  }
  return result;
}
