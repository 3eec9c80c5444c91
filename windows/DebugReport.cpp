/*
 * Builds the rows of the debug window for four modes: wrong equation counts, variables at their
 * bounds, unit problems and the call trace. PaintDebugReport makes a Painter, which clears the old
 * rows, and passes control to the routine for the mode. That routine adds text items at the
 * current row R and, for rows that stand for a variable or equation, a target telling what they
 * refer to. The searches for redundant equations and bad blocks leave their findings in
 * TDebugState and in the DebugUse and DebugBlock fields of the variables, which the painting then
 * reads.
 */
#include "windows/DebugReport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "units/UnitCheck.h"
#include "windows/EquationTextRewrite.h"

namespace {

constexpr Integer Black = 1, RedUnderlined = 2, Blue = 3, Green = 4, BlackBold = 6, Grey = 11,
                  BlackUnderlined = 21;
constexpr Integer UnitCheckHelpContext = 259;
// Stored in DebugUse, where a positive value is enough to get the variable listed.
constexpr Integer OutputNotUsed = 99;
constexpr Integer MaxFieldLength = 30;
constexpr Integer OnceUsedFirstRowLength = 104;
const char* const FlowLinkText = "Computational Flow Window";

class Painter {
 public:
  // Clears the drawn rows but not the search results in the state, so a repaint can use
  // OverDefinedEqnList again.
  explicit Painter(TDebugState& s) : s_(s) {
    s_.Items.clear();
    s_.Targets.clear();
    s_.R = 0;
  }
  // The item lands on the current row, so callers move R first. Column -1 is passed for pieces
  // that carry on a sentence in the same row, such as the link and the words after it.
  void Put(Integer col, const std::string& text, Integer color, Boolean link = false) {
    s_.Items.push_back(DebugTextItem{col, s_.R, text, color, link, false});
  }
  // Marks the item put last, so it must directly follow the Put of the heading it belongs to.
  void Rule() {
    if (!s_.Items.empty()) s_.Items.back().RuleAbove = true;
  }
  // Grows the table up to the row asked for, leaving default targets in the rows between. Growth
  // can move the table, so a returned reference must not be used after another call.
  DebugRowTarget& Target(Integer row) {
    if (row < 0) row = 0;
    if (static_cast<std::size_t>(row) >= s_.Targets.size()) s_.Targets.resize(static_cast<std::size_t>(row) + 1);
    return s_.Targets[static_cast<std::size_t>(row)];
  }
  Integer& R() { return s_.R; }

 private:
  TDebugState& s_;
};

std::string ShownEquationText(const EquationRec& e) {
  std::string text = e.PEqn;
  if (!text.empty() && text[0] == '~') text.erase(0, 1);
  // An equation without text is shown as one space, which gives its row an item all the same.
  if (text.empty()) text = " ";
  return text;
}

Integer LineOfPosition(Integer position) {
  TEquationEditorText* editor = EquationEditor();
  if (editor == nullptr) return 1;
  // Positions count from 1 and the editor's characters from 0; the line returned counts from 1
  // again. Position 1, or anything lower, looks up character 0.
  return editor->LineFromChar(std::max<Integer>(position - 1, 0)) + 1;
}

// Sorting brings repeats together for unique to drop. The use count in PaintDebugMode relies on
// this: "x = x*y" must count as one use of x, not two.
std::vector<Integer> DistinctOperands(const EquationRec& e, Boolean withIntegrals) {
  std::vector<Integer> vars = VariableOperands(e, true);
  if (withIntegrals)
    for (Integer v : IntegrationVariables(e)) vars.push_back(v);
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return vars;
}

bool Listed(const TDebugState& s, EquationRecHndl e) {
  return std::find(s.OverDefinedEqnList.begin(), s.OverDefinedEqnList.end(), e) != s.OverDefinedEqnList.end();
}

// Keeps the list free of repeats, as the searches can reach the same equation by several ways.
void AddListed(TDebugState& s, EquationRecHndl e) {
  if (!Listed(s, e)) s.OverDefinedEqnList.push_back(e);
}

// Lists the equations of the block that share a variable with e, comparing names in upper case. It
// goes one step only: equations sharing a variable with those found are not followed.
void FindRelatedEquations(TDebugState& s, BlockRec& block, EquationRecHndl e) {
  std::set<std::string> names;
  for (Integer varNo : VariableOperands(*e, false)) {
    VariableRec* v = BlockVariableAt(&block, varNo);
    if (v && !v->isStringVar && v->InUse >= 0) names.insert(AsciiUpperText(v->Name.str()));
  }
  if (names.empty()) return;
  for (EquationRecHndl other = block.FirstEqnHndl; other; other = other->NextEqn)
    for (Integer varNo : VariableOperands(*other, false)) {
      VariableRec* v = BlockVariableAt(&block, varNo);
      if (v && names.count(AsciiUpperText(v->Name.str()))) {
        AddListed(s, other);
        break;
      }
    }
}

// Marks the variables of an equation as found (suspect false) or suspect.
void MarkEquation(BlockRec& block, EquationRec& e, Boolean suspect) {
  for (Integer varNo : VariableOperands(e, true)) {
    VariableRec* v = BlockVariableAt(&block, varNo);
    // The first mark stays, so a variable already found cannot become suspect later, nor the other
    // way round.
    if (!v || v->DebugUse != 0 || v->InUse <= 0) continue;
    // The sign of DebugUse tells the two apart: a suspect variable holds the positive line number
    // of the equation, a found one the negative block number.
    if (suspect) {
      v->DebugUse = static_cast<SmallInt>(e.LineNo);
      v->DebugBlock = static_cast<SmallInt>(e.Block);
    } else {
      v->DebugUse = static_cast<SmallInt>(-e.Block);
    }
  }
}

// A null result means no equation belongs to block n, which is how FindBadBlock detects a gap.
EquationRecHndl FirstOfBlock(BlockRec& block, Integer n) {
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
    if (e->Block == n) return e;
  return nullptr;
}

std::string DisplayName(const VariableRec& v) { return LocalVariableDisplayName(v); }

// ---- DebugMode --------------------------------------------------------------------------------

void ListOnceUsedVariables(TDebugState& s, Painter& p, BlockRec& block) {
  bool first = true;
  for (Integer k = 1; k <= block.NAlphaVar; ++k) {
    VariableRec* v = BlockVariableAt(&block, block.AlphaVar[static_cast<std::size_t>(k)]);
    // A positive Extra is the line of the single use; 0 means no use and -1 more than one, as
    // PaintDebugMode sets them.
    if (!v || v->Extra <= 0) continue;
    const std::string name = DisplayName(*v);
    if (!name.empty() && name[0] == '@') continue;
    if (first) {
      const std::string text = GetMessageText(545);
      ++p.R();
      p.Put(1, text.substr(0, std::min<std::size_t>(OnceUsedFirstRowLength, text.size())), Blue);
      // The message takes two rows when it is longer than 104 characters: one of 150 leaves 46 for
      // the second row.
      if (text.size() > OnceUsedFirstRowLength) {
        ++p.R();
        p.Put(1, text.substr(OnceUsedFirstRowLength), Blue);
      }
      ++p.R();
      p.Put(1, GetMessageText(546), RedUnderlined);
      s.VP_OnceStart = p.R() + 1;
      first = false;
    }
    ++p.R();
    p.Put(2, name, Black);
    DebugRowTarget& t = p.Target(p.R());
    t.Var = v;
    t.Block = &block;
    t.JumpLine = v->Extra;
  }
  // Set even when nothing was listed, unlike VP_OnceStart, which changes only when the heading is
  // drawn.
  s.VP_OnceStop = p.R();
}

// K, the number of equations listed below the header, matters only when D is negative: it decides
// whether the text speaks of a list.
void DebugHeader(TDebugState& s, Painter& p, BlockRec& block, Integer K) {
  const Integer D = s.D;
  const bool isMain = block.Tag == 0;
  const std::string kind = block.isSubProgram ? "Subprogram " : "Module ";
  ++p.R();
  if (D > 0) {
    p.Put(1, std::string("Your problem definition is missing ") +
                 (D == 1 ? "one equation that likely involves" : std::to_string(D) + " equations that likely involve") +
                 " one or more of the following variables.",
          Blue);
  } else if (D == 0) {
    p.Put(1, kind + block.Name.str() + " is missing equations that may involve  one or more of the following variables.",
          Blue);
  } else if (K < 1) {
    p.Put(1, "Your problem definition contains " + std::to_string(-D) + " too many equations.", Blue);
  } else {
    p.Put(1, "Your problem definition contains " + std::to_string(-D) +
                 " too many equations.  The redundant equation(s) may appear in the list",
          Blue);
    ++p.R();
    p.Put(1, "below.  Click on the equation to show its location in the Equations Window.", Blue);
  }
  ++p.R();
  if (D >= 0) {
    p.Put(1, GetMessageText(549), Blue);
    p.Put(-1, FlowLinkText, Green, true);
    ++p.R();
    std::string line = " may also help to identify the problem.";
    if (s.BadBlock > 0) {
      // Names the last block before the bad one: BadBlock 5 reads "after block 4".
      line += "  The problem seems to occur after block " + std::to_string(s.BadBlock - 1);
      if (!isMain) line += std::string(block.isSubProgram ? " in Subprogram " : " in Module ") + block.Name.str();
      line += ".";
    }
    p.Put(1, line, Blue);
  } else {
    p.Put(1, "The ", Blue);
    p.Put(-1, FlowLinkText, Green, true);
    p.Put(-1, " may help to identify the problem.", Blue);
  }
}

void PaintDebugMode(TDebugState& s, Painter& p, BlockRec& block) {
  const bool isMain = block.Tag == 0;
  // D is unknowns minus equations. A main program with 12 variables in use and 10 equations gives
  // 2 missing equations; a subprogram with 8 variables, 3 of them inputs, and 5 equations gives 0.
  s.D = isMain ? block.NVarRefNo - block.NEqns : block.NAlphaVar - block.NIns - block.NEqns;
  const Integer D = s.D;
  // Marks from an earlier paint must go first, since the steps below build on zero values.
  for (Integer v = 1; v <= block.NVars; ++v)
    if (VariableRec* var = BlockVariableAt(&block, v)) var->Extra = var->DebugUse = 0;
  if (!isMain) {
    // The heading line counts as one use of each input and output, so an argument used in one
    // equation is not reported as used once. Inputs are also marked as found, which keeps them
    // from becoming suspect.
    const auto startLine = static_cast<SmallInt>(LineOfPosition(block.StartPos));
    for (Integer k = 1; k <= block.NIns; ++k)
      if (VariableRec* v = BlockVariableAt(&block, block.VarNoIns[k])) {
        v->Extra = startLine;
        v->DebugUse = -1;
      }
    for (Integer k = 1; k <= block.NOuts; ++k)
      if (VariableRec* v = BlockVariableAt(&block, block.VarNoOuts[k])) v->Extra = startLine;
  }
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
    for (Integer varNo : DistinctOperands(*e, true))
      if (VariableRec* v = BlockVariableAt(&block, varNo)) v->Extra = v->Extra != 0 ? -1 : static_cast<SmallInt>(e->LineNo);

  bool listShown = false;
  if (D < 0) {
    // The searches run only while the list is empty. The duplicate search has to come first
    // because it clears the list, while the block search adds to it.
    if (s.OverDefinedEqnList.empty()) {
      FindDuplicateEquations(s, block);
      FindRedundantBlocks(s, block);
    }
    const Integer K = static_cast<Integer>(s.OverDefinedEqnList.size());
    DebugHeader(s, p, block, K);
    if (K > 0) {
      p.R() += 2;
      s.LineStart.assign(s.OverDefinedEqnList.size() + 1, 0);
      for (std::size_t i = 0; i < s.OverDefinedEqnList.size(); ++i) {
        EquationRecHndl e = s.OverDefinedEqnList[i];
        if (i > 0) ++p.R();
        p.Put(1, TrimText(ShownEquationText(*e)), Black);
        // Entries count from 1 here, so slot 0 stays unused.
        s.LineStart[i + 1] = e->SelBeg;
        DebugRowTarget& t = p.Target(p.R());
        t.Eqn = e;
        t.JumpLine = LineOfPosition(e->SelBeg);
        t.WholeLine = true;
      }
    }
    s.BadBlock = 0;
    listShown = true;
  }
  if (D == 0) block.inUse = true;
  if (D >= 0) {
    // Sets the DebugUse marks that the list below selects by, so it must run before it.
    FindBadBlock(s, block);
    if (!isMain)
      for (Integer k = 1; k <= block.NOuts; ++k)
        if (VariableRec* v = BlockVariableAt(&block, block.VarNoOuts[k]); v && v->Extra > 0) v->DebugUse = OutputNotUsed;
    for (Integer k = 1; k <= block.NAlphaVar; ++k) {
      VariableRec* v = BlockVariableAt(&block, block.AlphaVar[static_cast<std::size_t>(k)]);
      if (!v || v->DebugUse <= 0) continue;
      const std::string name = DisplayName(*v);
      if (!name.empty() && name[0] == '@') continue;
      // The header waits for the first variable to list. If none turns up, listShown stays false
      // and message 548 is drawn at the end.
      if (!listShown) {
        DebugHeader(s, p, block, 0);
        p.R() += 2;
        p.Put(1, GetMessageText(546), RedUnderlined);
        if (D > 0) p.Put(31, GetMessageText(552), RedUnderlined);
        s.VP_BlockStart = p.R() + 1;
        listShown = true;
      }
      ++p.R();
      p.Put(2, name, Black);
      if (D > 0) p.Put(32, std::to_string(v->DebugBlock), Black);
      DebugRowTarget& t = p.Target(p.R());
      t.Var = v;
      t.Block = &block;
      t.JumpLine = v->DebugUse;
    }
  }
  if (listShown) {
    p.R() += 2;
    ListOnceUsedVariables(s, p, block);
  } else {
    ListOnceUsedVariables(s, p, block);
    p.R() += 2;
    p.Put(1, GetMessageText(548), Blue);
  }
}

// ---- ConstrainedMode -------------------------------------------------------------------------

Extended BoundOf(BlockRec& block, Extended own, SmallInt refVarNo) {
  if (refVarNo > 0)
    if (VariableRec* r = BlockVariableAt(&block, refVarNo)) return r->Value;
  return own;
}

std::vector<BlockRec*> ConstrainedBlocks() {
  std::vector<BlockRec*> blocks;
  // Null entries are passed over, and blocks other than the main one count only as subprograms
  // that are in use and were called.
  for (BlockRec* b : BlockList)
    if (b && (b == MainBlock || (b->isSubProgram && b->inUse && b->NCalls > 0))) blocks.push_back(b);
  return blocks;
}

void PaintConstrainedMode(TDebugState& s, Painter& p) {
  bool any = false;
  auto field = [](std::string t) { return t.substr(0, std::min<std::size_t>(MaxFieldLength, t.size())); };
  for (BlockRec* b : ConstrainedBlocks()) {
    std::set<Integer> inputs;
    if (b != MainBlock)
      for (Integer k = 1; k <= b->NIns; ++k) inputs.insert(b->VarNoIns[k]);
    for (Integer k = 1; k <= b->NAlphaVar; ++k) {
      const Integer varNo = b->AlphaVar[static_cast<std::size_t>(k)];
      VariableRec* v = BlockVariableAt(b, varNo);
      if (!v) continue;
      v->Extra = 0;
      // Inputs of a subprogram are left out even when they stand at a bound.
      if (inputs.count(varNo)) continue;
      const Extended lower = BoundOf(*b, v->Lower, v->LowerVarNo);
      const Extended upper = BoundOf(*b, v->Upper, v->UpperVarNo);
      // The margin matters only around zero: with a lower bound of 0 a value of 1E-100 counts as
      // at the bound, while next to a bound of 5 it is lost in rounding. A variable at both bounds
      // is recorded as at the lower one.
      const bool atLower = v->Value <= lower + 1E-99L;
      if (!atLower && !(v->Value >= upper - 1E-99L)) continue;
      if (!any) {
        ++p.R();
        p.Put(1, GetMessageText(550), RedUnderlined);
        ++p.R();
        p.Put(1, GetMessageText(539), BlackUnderlined);
        p.Put(21, GetMessageText(551), BlackUnderlined);
        p.Put(36, GetMessageText(541), BlackUnderlined);
        p.Put(51, GetMessageText(542), BlackUnderlined);
        p.Put(66, "Routine", BlackUnderlined);
        s.VP_OnceStart = p.R() + 1;
        any = true;
      }
      ++p.R();
      p.Put(1, FixAtSigns(v->Name.str()), Black);
      p.Put(21, field(FormatNumber(v->DisplayF, v->Value)), Black);
      p.Put(36, field(FormatNumber(v->DisplayF, lower)), Black);
      p.Put(51, field(FormatNumber(v->DisplayF, upper)), Black);
      p.Put(66, field(b->Name.str()), Black);
      // Adding 1 keeps the main program, whose Tag is 0, apart from the 0 that means not listed.
      v->Extra = static_cast<SmallInt>(b->Tag + 1);
      DebugRowTarget& t = p.Target(p.R());
      t.Var = v;
      t.Block = b;
      t.LowerBound = atLower;
    }
  }
  s.VP_OnceStop = p.R();
  p.R() += 3;
  bool anyEqn = false;
  for (BlockRec* b : ConstrainedBlocks())
    for (EquationRecHndl e = b->FirstEqnHndl; e; e = e->NextEqn) {
      // Zero means not listed; an equation whose residual is above the limit gets its row number
      // instead.
      e->SetExtra(&EquationExtrasRec::ExtraER, 0);
      if (!(std::fabs(e->RelRes) > ActiveStopCriteria.ResidTol)) continue;
      if (!anyEqn) {
        p.Put(1, GetMessageText(554), RedUnderlined);
        ++p.R();
        anyEqn = true;
      }
      std::string text = FixAtSigns(ShownEquationText(*e));
      if (b != MainBlock) text = b->Name.str() + ": " + text;
      p.Put(1, text, Black);
      e->SetExtra(&EquationExtrasRec::ExtraER, static_cast<SmallInt>(p.R()));
      DebugRowTarget& t = p.Target(p.R());
      t.Eqn = e;
      t.Block = b;
      ++p.R();
    }
  p.R() += 2;
  if (any) {
    p.Put(1, GetMessageText(555), Green);
    ++p.R();
  }
  if (anyEqn) p.Put(1, GetMessageText(462), Green);
}

// ---- ChkUnitsMode ----------------------------------------------------------------------------

// Checks one equation; true when a problem is listed.
bool CheckOne(Painter& p, EquationRec& e, Integer funcNo, BlockRec* block, const std::string& heading, bool& headed,
              bool functionText) {
  // Sets the current error number aside so that a result of this check cannot be taken for it, nor
  // it for a result. It is put back before any return.
  const Integer hold = ErrorNo;
  ClearErrorState();
  CheckUnits(e, UnitCheckHelpContext, funcNo, false);
  const Integer error = ErrorNo;
  // The text must be fetched before the next line clears the error state. ErrorText is preferred,
  // with the table's message as a fallback.
  const std::string message = error > 0 ? (ErrorText.empty() ? GetMessageText(error) : ErrorText.str()) : "";
  ClearErrorState();
  ErrorNo = hold;
  if (error <= 0 || error == LookupNotFoundError) return false;
  // The heading waits for the first problem, so routines without problems leave no trace; the
  // caller's headed flag keeps it from being drawn again.
  if (!headed && !heading.empty()) {
    ++p.R();
    p.Put(1, heading, BlackBold);
    p.Rule();
    headed = true;
  }
  ++p.R();
  std::string text = ShownEquationText(e);
  text = functionText ? RestoreComparisons(text) : FixAtSigns(text);
  p.Put(1, text, Black);
  e.SetExtra(&EquationExtrasRec::ExtraER, static_cast<SmallInt>(p.R()));
  // Built apart: the message row's Target call may grow the table under a reference.
  DebugRowTarget t;
  t.Eqn = &e;
  t.FuncNo = funcNo;
  t.Block = block;
  // The equation row and its message row get the same target, so both lead to the equation.
  p.Target(p.R()) = t;
  ++p.R();
  p.Put(1, FixAtSigns(message), Blue);
  p.Target(p.R()) = t;
  ++p.R();
  return true;
}

void PaintChkUnitsMode(TDebugState& s, Painter& p) {
  s.Block = MainBlock;
  bool anyProblem = false;
  bool drawn = false;
  if (ActiveFormatInfo.ShowLocal) {
    for (Integer f = 1; f <= MaxFunctions; ++f) {
      FunctionRec* fn = FunctionTable[f];
      // Passes over functions that are external, come from a library file, or have no parameters
      // or no equations.
      if (!fn || fn->isExternal || !fn->LibraryFile.empty() || !fn->FirstParHndl || !fn->FirstEqnHndl) continue;
      bool headed = false;
      const std::string heading = std::string(fn->NOuts > 0 ? "Procedure " : "Function ") + fn->Name.str();
      for (EquationRecHndl e = fn->FirstEqnHndl; e; e = e->NextEqn) {
        // Set before the check, so -1 remains where nothing is listed, while CheckOne writes the
        // row number for a problem.
        e->SetExtra(&EquationExtrasRec::ExtraER, -1);
        if (CheckOne(p, *e, f, nullptr, heading, headed, true)) anyProblem = drawn = true;
      }
    }
  }
  std::vector<BlockRec*> order;
  if (ActiveFormatInfo.ShowLocal)
    for (std::size_t i = 1; i < BlockList.size(); ++i)
      if (BlockList[i] && !BlockList[i]->isExternal) order.push_back(BlockList[i]);
  // The main program goes last, so that drawn already tells whether anything stands above it and a
  // heading is needed.
  if (MainBlock) order.push_back(MainBlock);
  for (BlockRec* b : order) {
    const bool isMain = b == MainBlock;
    if (!isMain && !(b->isSubProgram && b->NCalls > 0 && !b->isExternal && !b->isPrivate)) continue;
    bool headed = false;
    // The main program's heading only separates it from what came before.
    const std::string heading = isMain ? (drawn ? "Main Program" : "") : "Subprogram " + b->Name.str();
    for (EquationRecHndl e = b->FirstEqnHndl; e; e = e->NextEqn) {
      // With local display off, equations whose text contains '@' are left out of the check.
      if (!ActiveFormatInfo.ShowLocal && e->PEqn.find('@') != std::string::npos) continue;
      if (CheckOne(p, *e, 0, b, heading, headed, false)) anyProblem = drawn = true;
    }
  }
  ++p.R();
  p.Put(1, GetMessageText(anyProblem ? 462 : 461), Green);
}

// ---- TraceBackMode ---------------------------------------------------------------------------

void PaintTraceBackMode(Painter& p) {
  ++p.R();
  p.Put(1, "Routine", BlackUnderlined);
  p.Put(19, "Call No.", BlackUnderlined);
  p.Put(30, "Equation", BlackUnderlined);
  if (WarningList) {
    for (const TracebackRec& entry : *WarningList) {
      ++p.R();
      // The number is checked against the table's range before it is used as an index; outside it,
      // the entry is shown by its block.
      FunctionRec* fn = entry.FuncNo > 0 && entry.FuncNo <= MaxFunctions ? FunctionTable[entry.FuncNo] : nullptr;
      const bool grey = entry.IsExternal != 0 || (fn && !fn->LibraryFile.empty());
      const Integer color = grey ? Grey : Black;
      p.Put(1, fn ? fn->Name.str() : entry.Block ? entry.Block->Name.str() : std::string(), color);
      // Entries of the main block get no call number.
      if (fn || entry.Block != MainBlock) p.Put(20, std::to_string(entry.CallCount), color);
      std::string text;
      if (entry.IsPrivate) {
        text = "Private Equation";
      } else if (entry.Eqn) {
        text = entry.Eqn->PEqn;
        if (text.empty()) text = TrimText(EquationSourceText(*entry.Eqn));
        if (text.size() > 1 && text[0] == '~') text.erase(0, 1);
        text = FixAtSigns(FixCall(text, *entry.Eqn));
      }
      p.Put(30, text, color);
      DebugRowTarget& t = p.Target(p.R());
      // Grey rows, for external or library routines, carry no equation and so no line to jump to.
      t.Eqn = grey ? nullptr : entry.Eqn;
      if (t.Eqn) t.JumpLine = LineOfPosition(entry.Eqn->SelBeg + 2);
      t.WholeLine = true;
    }
  }
  ++p.R();
  p.Put(1, GetMessageText(582), Blue);
}

}  // namespace

std::string DebugCaption(ModeType mode) {
  switch (mode) {
    case ConstrainedMode: return "Constrained Variable Information";
    case ChkUnitsMode: return "Check Units";
    case TraceBackMode: return "Traceback Information";
    default: return "Debug";
  }
}

void PaintDebugReport(TDebugState& state) {
  Painter p(state);
  if (state.Block == nullptr) state.Block = MainBlock;
  switch (state.Mode) {
    case DebugMode:
      if (state.Block) PaintDebugMode(state, p, *state.Block);
      break;
    case ConstrainedMode: PaintConstrainedMode(state, p); break;
    case ChkUnitsMode: PaintChkUnitsMode(state, p); break;
    case TraceBackMode: PaintTraceBackMode(p); break;
  }
  // Extends the table to the last row, so that rows 0 to R all have a target. It must come after
  // the painting, when R is final.
  p.Target(state.R);
}

void FindDuplicateEquations(TDebugState& s, BlockRec& block) {
  s.OverDefinedEqnList.clear();
  std::vector<std::string> seen;
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
    const std::string text = AsciiUpperText(e->PEqn.empty() ? std::string(" ") : e->PEqn);
    // The first copy of a text is kept and later ones are listed: three equal equations put two in
    // the list. Letter case is ignored, but other differences in the text count.
    if (std::find(seen.begin(), seen.end(), text) != seen.end()) AddListed(s, e);
    else seen.push_back(text);
  }
  s.DidDuplicateSearch = true;
}

// First lists equations whose variables were all settled in earlier blocks. If the list is still
// empty, it looks for a block whose number of equations and new variables differ.
void FindRedundantBlocks(TDebugState& s, BlockRec& block) {
  const bool isMain = block.Tag == 0;
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
    // In the main program, an equation in no block is listed with its related equations, and this
    // first search ends there.
    if (e->Block == 0) {
      if (isMain && !Listed(s, e)) {
        AddListed(s, e);
        FindRelatedEquations(s, block, e);
        break;
      }
    } else if (e->Block > 0 && !Listed(s, e)) {
      bool reaches = false;
      // An equation adds something if at least one variable belongs to its own block or a later
      // one. An equation of block 5 whose variables belong to blocks 2 and 3 does not, and is
      // listed.
      for (Integer varNo : VariableOperands(*e, false))
        if (VariableRec* v = BlockVariableAt(&block, varNo); v && v->DebugBlock >= e->Block) reaches = true;
      if (!reaches) {
        AddListed(s, e);
        FindRelatedEquations(s, block, e);
      }
    }
  }
  if (!s.OverDefinedEqnList.empty()) return;
  for (Integer j = 1; j <= block.Blocks; ++j) {
    Integer n = 0;
    std::set<std::string> names;
    for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
      if (e->Block != j) continue;
      ++n;
      for (Integer varNo : VariableOperands(*e, false)) {
        VariableRec* v = BlockVariableAt(&block, varNo);
        // Variables of earlier blocks are known by now. The others are claimed for block j just
        // below, so a later block no longer counts them as new.
        if (!v || v->DebugBlock < j || v->isStringVar) continue;
        v->DebugBlock = static_cast<SmallInt>(j);
        names.insert(AsciiUpperText(v->Name.str()));
      }
    }
    // Three equations for two new names, for example, cannot be balanced, so the whole block is
    // listed and the search stops at it.
    if (static_cast<Integer>(names.size()) != n) {
      for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
        if (e->Block == j) AddListed(s, e);
      return;
    }
  }
}

void FindBadBlock(TDebugState& s, BlockRec& block) {
  // One past the last block means no gap was found; it stays so if the loop finds an equation for
  // each block.
  s.BadBlock = block.Blocks + 1;
  Integer i = 0;
  while (i < block.Blocks) {
    ++i;
    if (EquationRecHndl e = FirstOfBlock(block, i)) {
      MarkEquation(block, *e, false);
      continue;
    }
    s.BadBlock = i;
    // Moves on to the block after the gap: with 6 blocks and none of the equations in block 3,
    // BadBlock becomes 4 and the header reads "after block 3".
    if (i < block.Blocks) s.BadBlock = ++i;
    Integer k = s.BadBlock;
    while (k <= block.Blocks && !FirstOfBlock(block, k)) ++k;
    if (k <= block.Blocks) MarkEquation(block, *FirstOfBlock(block, k), true);
    for (Integer j = k + 2; j <= block.Blocks; ++j)
      for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
        if (e->Block != j) continue;
        bool suspectVar = false;
        // One suspect variable is enough to make the equation's still unmarked variables suspect.
        // Blocks are taken in order, so the suspicion carries on into later ones.
        for (Integer varNo : VariableOperands(*e, false))
          if (VariableRec* v = BlockVariableAt(&block, varNo); v && v->DebugUse > 0) suspectVar = true;
        if (suspectVar) MarkEquation(block, *e, true);
      }
    return;
  }
}
