// $COMMON: main-program variables a definition uses without passing them. A
// subprogram or module gets a local variable linked to each; a function or
// procedure gets a parameter record that reads the main-program variable.
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/Definitions.h"
#include "frontend/DirectiveRanges.h"

namespace {

// The variable of that name in block, added when absent; 0 on an error.
Integer FindOrAddIn(BlockRec* block, const std::string& name) {
  // FindVariable and AddVariable take no block, so the wanted one is made current around them.
  CurrentBlockScope scope(block);
  Integer n = FindVariable(name);
  if (n == 0 && ErrorNo <= 0) {
    AddVariable(name);
    // A variable just added has the highest number, which is the block's new count.
    if (ErrorNo <= 0) n = block->NVars;
  }
  return ErrorNo > 0 ? 0 : n;
}

// The main-program variable is found or added first, then the local one of the same name. If they
// get numbers 12 and 3, CommonVarList receives 3 and the extras of local variable 3 receive 12. An
// error in either step leaves no link.
void LinkCommonVariable(const std::string& name) {
  BlockRec* block = CurrentBlock;
  const Integer m = FindOrAddIn(MainBlock, name);
  if (m <= 0) return;
  const Integer l = FindOrAddIn(block, name);
  if (l <= 0) return;
  block->CommonVarList.push_back(static_cast<SmallInt>(l));
  VariableHndl v = BlockVariableAt(*block, l);
  v->SetExtra(&VariableExtrasRec::CommonVarNo, static_cast<SmallInt>(m));
  RemoveVarRef(l);
  v->InUse = InUseKnown;
  SecondPassRequested = true;
}

void AddCommonParameter(const std::string& name) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) return;
  const Integer v = FindOrAddIn(CurrentBlock, name);
  if (v <= 0) return;
  ParRecHndl last = f->FirstParHndl;
  // The search starts at the second record, as the first is never compared, but last starts at the
  // first so that a new record goes behind it. The negative number marks a main-program variable:
  // variable 7 is stored as -7. A name already present returns here, so repeating it adds no
  // record and requests no second pass.
  for (ParRecHndl p = f->FirstParHndl ? f->FirstParHndl->next : nullptr; p != nullptr; p = p->next) {
    if (p->ParVarNo == -v) return;
    last = p;
  }
  f->HasNegativeParVarNo = true;
  f->HasCommon = true;
  SecondPassRequested = true;
  ParRecHndl p = new ParRec;
  InitParRec(*p, CurrentFunctionNo, -v, name);
  // Units, display format and Show are copied as they are now; the value itself is not.
  if (VariableHndl var = BlockVariableAt(CurrentBlock, v)) {
    p->Units = var->Units.view();
    p->DisplayF = var->DisplayF;
    p->Show = var->Extras().Show;
  }
  p->AutoSetUnits = false;
  p->next = nullptr;
  if (last == nullptr)
    f->FirstParHndl = p;
  else
    last->next = p;
}

// Position (1-based) of the next list separator outside square brackets, 0
// when none.
Integer FindListItemEnd(const std::string& list) {
  // The same separator divides list items and subscripts, so depth decides. With a comma, X[1,2],Y
  // gives 7, the comma after the bracket.
  Integer depth = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '[') ++depth;
    if (list[i] == ']') --depth;
    if (list[i] == ListSeparator && depth == 0) return static_cast<Integer>(i) + 1;
  }
  return 0;
}

// Every element of a range item X[1..3], X[1..2,1..2], ... in dimension order.
void ExpandCommonRange(const std::string& item, void (*add)(const std::string&), Boolean complex) {
  const std::size_t open = item.find('[');
  if (open == std::string::npos) {
    SetError(SyntaxError);
    return;
  }
  const std::string base = item.substr(0, std::min<std::size_t>(open, 30));
  const std::string index = item.substr(open + 1, 30);
  Integer dims = 0;
  std::vector<Integer> low, high;
  ParseIndexRange(index, dims, low, high);
  if (ErrorNo > 0) return;
  // The loops below index up to three dimensions, so the count must be checked before low[0] is
  // read.
  if (dims < 1 || dims > 3) {
    SetError(ArrayDimensionLimitError);
    return;
  }
  const std::string sep(1, ListSeparator);
  // Builds one element name and hands it to add, which links it or makes a parameter of it. In
  // complex mode X[2] becomes the pair X[2]_r and X[2]_i, and the second is skipped if the first
  // fails.
  auto element = [&](const std::string& subscripts) {
    const std::string name = base + "[" + subscripts + "]";
    if (complex) {
      add(name + "_r");
      if (ErrorNo <= 0) add(name + "_i");
    } else {
      add(name);
    }
  };
  // The last subscript runs fastest: X[1..2,1..2] gives X[1,1], X[1,2], X[2,1], X[2,2]. The first
  // error ends all the loops.
  for (Integer i = low[0]; i <= high[0] && ErrorNo <= 0; ++i) {
    if (dims == 1) {
      element(std::to_string(i));
      continue;
    }
    for (Integer j = low[1]; j <= high[1] && ErrorNo <= 0; ++j) {
      if (dims == 2) {
        element(std::to_string(i) + sep + std::to_string(j));
        continue;
      }
      for (Integer k = low[2]; k <= high[2] && ErrorNo <= 0; ++k)
        element(std::to_string(i) + sep + std::to_string(j) + sep + std::to_string(k));
    }
  }
}

// The next item of the list (at most 30 characters); the list continues
// after its separator.
std::string NextItem(std::string& list) {
  const Integer end = FindListItemEnd(list);
  std::string item;
  if (end == 0) {
    item = list;
    list.clear();
  } else {
    item = list.substr(0, static_cast<std::size_t>(end - 1));
    list.erase(0, static_cast<std::size_t>(end));
  }
  // The cut applies to the returned item only; the list has already lost the full item, so the
  // callers' loops always advance.
  return item.substr(0, 30);
}

void CommonInModule(std::string list) {
  BlockRec* block = CurrentBlock;
  // The directive has to come before the first equation of the subprogram or module.
  if (block->ProcessedFirstEqn) {
    std::string where = (block->isSubProgram ? "Subprogram " : "Module ") + block->Name.str();
    SetError(AfterEquationsError, {where.substr(0, 120)});
    return;
  }
  const Boolean complex = MainBlock && MainBlock->doComplex;
  while (!list.empty() && ErrorNo <= 0) {
    const std::string item = NextItem(list);
    if (item.empty()) continue;
    if (item.find("..") != std::string::npos) {
      ExpandCommonRange(item, LinkCommonVariable, complex);
    } else if (complex && item.find("_R") == std::string::npos && item.find("_I") == std::string::npos) {
      LinkCommonVariable(item + "_r");
      if (ErrorNo <= 0) LinkCommonVariable(item + "_i");
    } else {
      LinkCommonVariable(item);
    }
  }
}

void CommonInFunction(std::string list) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) return;
  // The comparison must come before CommonText is overwritten; only a changed list empties
  // HeaderText.
  if (list != f->CommonText.view()) f->HeaderText = "";
  f->CommonText = list;
  while (!list.empty() && ErrorNo <= 0) {
    const std::string item = TrimLeftText(NextItem(list));
    if (item.empty()) continue;
    if (item.find("..") == std::string::npos)
      AddCommonParameter(item);
    else
      ExpandCommonRange(item, AddCommonParameter, false);
  }
}

}  // namespace

// Recognises the directive in either case and removes the blanks, so "$Common A, P[1..2]" yields
// the list A,P[1..2]. The function number is tested before the module number; with neither set,
// the statement counts as handled and links nothing. On the library error handled stays false.
void CommonStatement(std::string& statement, Boolean& handled) {
  handled = false;
  const std::string s = TrimText(statement).substr(0, 255);
  if (s.empty() || s[0] != '$') return;
  const std::string upper = AsciiUpperText(s.substr(1));
  if (!upper.starts_with("COMMON")) return;
  if (LibraryLoading) {
    SetError(LibraryCommonError);
    return;
  }
  handled = true;
  std::string list;
  for (char c : upper.substr(6))
    if (c != ' ') list += c;
  if (CurrentFunctionNo > 0)
    CommonInFunction(list);
  else if (CurrentModuleNo > 0)
    CommonInModule(list);
}
