// DUPLICATE i=low,high ... END: the statements of a loop are recorded and the
// whole nest is expanded when its outermost END arrives. In the main program
// and in modules every statement is compiled once per index value; in a
// function or procedure the loop becomes statements that run it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/Definitions.h"
#include "frontend/TextPass.h"

// One statement recorded inside a loop; the text "DUPLICATE" marks the place
// of the inner loop.
struct LoopLineRec {
  std::string Text;
  Integer SelBeg = 0, SelEnd = 0, LineNo = 0;
  Boolean UnitCheckOn = false;
};

struct DuplicateNestRec {
  DuplicateNestRec* Parent = nullptr;
  std::unique_ptr<DuplicateNestRec> Inner;
  Integer Current = -999;
  Integer Low = -999;
  std::string LowText, HighText;
  std::string IndexName;
  std::vector<LoopLineRec> Lines;
  Integer HeaderStart = 0, HeaderEnd = 0, HeaderLineNo = 0;
  Boolean DidInsert = false;
};

namespace {

constexpr Integer DuplicateHelpContext = 102;
constexpr Integer LoopLabelBase = 28000;
constexpr const char* InnerLoopMarker = "DUPLICATE";

// The loops being expanded, outermost first.
std::vector<DuplicateNestRec*> ExpandingLoops;
// Equations of the current block while a nest is expanded in the main
// program; more than the solver's limit stops the expansion.
Integer ExpandedEquations = 0;

void CheckLoopIndexName(const std::string& name) {
  CheckVariableName(name);
  if (ErrorNo != 0) return;
  const std::string upper = AsciiUpperText(name);
  for (DuplicateNestRec* loop = OpenDuplicate; loop != nullptr; loop = loop->Inner.get()) {
    if (AsciiUpperText(loop->IndexName) != upper) continue;
    SetError(IndexInUseError, {loop->IndexName, loop->IndexName, "Duplicate statement"});
    ErrorHelpContext = DuplicateHelpContext;
    return;
  }
}

// Replaces every whole-word index name of the loops being expanded by its
// current value; first ends false when some loop is past its first pass.
std::string SubstituteLoopIndices(std::string text, Boolean& first) {
  first = true;
  for (DuplicateNestRec* loop : ExpandingLoops) {
    if (loop->Low < loop->Current) first = false;
    loop->DidInsert = false;
    const std::string word = AsciiUpperText(loop->IndexName);
    std::string out;
    std::string upper = AsciiUpperText(text);
    // Per open "[": whether a blank stands directly before it.
    std::vector<bool> spacedBracket;
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '[') spacedBracket.push_back(i > 0 && text[i - 1] == ' ');
      if (c == ']' && !spacedBracket.empty()) spacedBracket.pop_back();
      const bool hidden = !spacedBracket.empty() && spacedBracket.back();
      if (!hidden && upper.compare(i, word.size(), word) == 0 &&
          IsWholeWordAt(word, upper, static_cast<Integer>(i) + 1, DelimiterChars)) {
        out += IndexValueText(loop->Current, !spacedBracket.empty());
        i += word.size();
        loop->DidInsert = true;
        continue;
      }
      out += c;
      ++i;
    }
    text = out;
  }
  return text;
}

Integer EvaluateLimitText(const std::string& text) {
  Boolean first = true;
  const std::string substituted = SubstituteLoopIndices(text, first);
  return EvaluateLoopLimit(substituted, "Duplicate");
}

void AttachLoopIndexInfo(EquationRecHndl eqn, EquationRecHndl loopEqn, std::vector<VariableString> loopEqnNames,
                         const std::vector<DuplicateNestRec*>& loops) {
  DisposeLoopEquationInfo(eqn);
  LoopEqnRec* info = new LoopEqnRec;
  info->LoopEqnHndl = loopEqn;
  info->LoopEqnNames = std::move(loopEqnNames);
  LoopIndexRecHndl* link = &info->LoopIndexInfo;
  for (DuplicateNestRec* loop : loops) {
    LoopIndexRec* r = new LoopIndexRec;
    r->LoopVar = loop->IndexName;
    r->LowLoopS = loop->LowText;
    r->HighLoopS = loop->HighText;
    r->didInsert = loop->DidInsert;
    *link = r;
    link = &r->next;
  }
  eqn->SetExtra(&EquationExtrasRec::LoopEqnInfo, info);
}

Integer CountChain(EquationRecHndl e) {
  Integer n = 0;
  for (; e != nullptr; e = e->NextEqn) ++n;
  return n;
}

void ReportAt(const LoopLineRec& line) {
  StatementStart = line.SelBeg;
  StatementStop = line.SelEnd;
  CurrentLineNo = line.LineNo;
}

// One recorded statement of the main program or a module, for one set of
// index values.
void CompileExpandedLine(const LoopLineRec& line) {
  Boolean first = true;
  std::string text = SubstituteLoopIndices(line.Text, first);
  const std::string kept = text;
  StatementStart = line.SelBeg;
  StatementStop = line.SelEnd;
  const Boolean unitsHeld = CheckNewEquationUnits;
  CheckNewEquationUnits = line.UnitCheckOn;
  EquationRecHndl before = CurrentEqnHndl;
  CompileLine(text, line.SelBeg, line.SelEnd, line.LineNo);
  CheckNewEquationUnits = unitsHeld;
  if (ErrorNo > 0) {
    ReportAt(line);
    return;
  }
  EquationRecHndl produced = CurrentEqnHndl != before ? CurrentEqnHndl : nullptr;
  if (produced == nullptr) return;
  produced->SelBeg = line.SelBeg;
  produced->SelEnd = line.SelEnd;
  produced->LineNo = line.LineNo;
  produced->DoCheckUnits = line.UnitCheckOn;
  if (++ExpandedEquations > MaxVars) {
    SetError(TooManyEquationsError);
    ReportAt(line);
    return;
  }
  SolveProducedEquation(produced);
  if (CurrentBlock && CurrentBlock->doComplex && produced->EType == realPart && !produced->RealonLeft) {
    if (produced->ImagonLeft) {
      produced->EType = imagPart;
    } else {
      std::string twin = kept;
      CompileLine(twin, line.SelBeg, line.SelEnd, line.LineNo);
      if (ErrorNo > 0) {
        ReportAt(line);
        return;
      }
      if (CurrentEqnHndl && CurrentEqnHndl != produced) CurrentEqnHndl->EType = imagPart;
    }
  }
  produced->IsLoopEqn = true;
  DisposeLoopEquationInfo(produced);
  if (!first) return;
  // The statement as written stands for all its copies where equations are
  // shown; when it does not compile on its own the first copy does.
  std::vector<VariableString> names;
  EquationRecHndl written = CompileWrittenForm(line.Text, line.SelBeg, line.SelEnd, line.LineNo, names);
  if (written) {
    written->SelBeg = line.SelBeg;
    written->SelEnd = line.SelEnd;
    written->LineNo = line.LineNo;
  }
  AttachLoopIndexInfo(produced, written, std::move(names), ExpandingLoops);
}

// Whether expanding the loop compiles any line at all.
Boolean LoopHasStatements(const DuplicateNestRec& loop) {
  for (const LoopLineRec& line : loop.Lines) {
    if (line.Text == InnerLoopMarker) {
      if (loop.Inner && LoopHasStatements(*loop.Inner)) return true;
    } else if (!TrimText(line.Text).empty()) {
      return true;
    }
  }
  return false;
}

void ExpandDuplicateMain(DuplicateNestRec& loop) {
  loop.Low = EvaluateLimitText(loop.LowText);
  const Integer high = ErrorNo > 0 ? 0 : EvaluateLimitText(loop.HighText);
  if (ErrorNo > 0) {
    StatementStart = loop.HeaderStart;
    StatementStop = loop.HeaderEnd;
    CurrentLineNo = loop.HeaderLineNo;
    return;
  }
  // An empty loop repeats nothing: its limits (up to 2^31 passes) are not
  // walked.
  if (!LoopHasStatements(loop)) return;
  ExpandingLoops.push_back(&loop);
  DuplicateIndexNames.push_back(loop.IndexName);
  for (Integer v = loop.Low; v <= high && ErrorNo <= 0 && !AbortFlag; ++v) {
    CheckUserAbort();
    ++DuplicatePassesExpanded;
    loop.Current = v;
    for (const LoopLineRec& line : loop.Lines) {
      if (ErrorNo > 0 || AbortFlag) break;
      if (line.Text == InnerLoopMarker) {
        if (!loop.Inner) continue;
        ExpandDuplicateMain(*loop.Inner);
        loop.Inner->Current = loop.Inner->Low;
      } else if (!TrimText(line.Text).empty()) {
        CompileExpandedLine(line);
      }
    }
  }
  ExpandingLoops.pop_back();
  DuplicateIndexNames.pop_back();
}

// A generated or recorded line of a loop in a function, at the positions of
// line; the equation it produced, nil when none.
EquationRecHndl CompileLoopLine(std::string text, const LoopLineRec& line, Boolean generated) {
  EquationRecHndl before = CurrentEqnHndl;
  StatementStart = line.SelBeg;
  StatementStop = line.SelEnd;
  const Boolean unitsHeld = CheckNewEquationUnits;
  CheckNewEquationUnits = line.UnitCheckOn;
  Boolean handled = false;
  HandleBlockIf(text, handled, line.SelBeg, line.SelEnd);
  if (!handled && ErrorNo == 0 && !text.empty()) {
    GeneratedLabelFlag = generated;
    CompileLine(text, line.SelBeg, line.SelEnd, line.LineNo);
  }
  CheckNewEquationUnits = unitsHeld;
  if (ErrorNo > 0) {
    ReportAt(line);
    return nullptr;
  }
  EquationRecHndl produced = CurrentEqnHndl != before ? CurrentEqnHndl : nullptr;
  if (produced) produced->IsLoopEqn = false;
  return produced;
}

void ExpandDuplicateInFunction(DuplicateNestRec& loop) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) return;
  // An empty loop takes the positions of its DUPLICATE statement.
  LoopLineRec header;
  header.SelBeg = loop.HeaderStart;
  header.SelEnd = loop.HeaderEnd;
  header.LineNo = loop.HeaderLineNo;
  header.UnitCheckOn = CheckNewEquationUnits;
  const LoopLineRec& firstLine = loop.Lines.empty() ? header : loop.Lines.front();
  const LoopLineRec& lastLine = loop.Lines.empty() ? header : loop.Lines.back();
  const std::string& index = loop.IndexName;

  if (EquationRecHndl e = CompileLoopLine(index + ":=" + loop.LowText + "-1", firstLine, false)) {
    loop.DidInsert = false;
    AttachLoopIndexInfo(e, nullptr, {}, {&loop});
    e->DuplicateInd = 1;
  }
  if (ErrorNo > 0) return;
  f->LoopCount += 1;
  const Integer label = LoopLabelBase + f->LoopCount;
  f->LoopCount += 1;
  if (EquationRecHndl e = CompileLoopLine(std::to_string(label) + ":", firstLine, true)) e->DuplicateInd = -1;
  if (ErrorNo > 0) return;
  EquationRecHndl before = CurrentEqnHndl;
  CompileLoopLine("if (round(" + index + ")>=round(" + loop.HighText + ")) then goto " +
                      std::to_string(label + 1),
                  firstLine, true);
  if (ErrorNo > 0) return;
  for (EquationRecHndl e = before ? before->NextEqn : nullptr; e != nullptr; e = e->NextEqn) {
    e->LineNo = -1;
    e->DuplicateInd = -1;
    e->SelBeg = firstLine.SelBeg;
    e->SelEnd = firstLine.SelEnd;
  }
  CompileLoopLine(index + ":=" + index + "+1", firstLine, false);
  for (const LoopLineRec& line : loop.Lines) {
    if (ErrorNo > 0) return;
    if (line.Text == InnerLoopMarker) {
      if (loop.Inner) ExpandDuplicateInFunction(*loop.Inner);
    } else if (!TrimText(line.Text).empty()) {
      CompileLoopLine(line.Text, line, false);
    }
  }
  if (ErrorNo > 0) return;
  if (EquationRecHndl e = CompileLoopLine("goto " + std::to_string(label), lastLine, true)) e->DuplicateInd = -1;
  if (ErrorNo > 0) return;
  if (EquationRecHndl e = CompileLoopLine(std::to_string(label + 1) + ":", lastLine, true)) e->DuplicateInd = 2;
}

void FreeNest(DuplicateNestRec* root) { delete root; }

// The outermost loop has closed: the nest leaves the recording state first,
// so that the statements it expands into are compiled, then it is expanded
// and freed.
void ExpandNest() {
  std::unique_ptr<DuplicateNestRec> root(OpenDuplicate);
  OpenDuplicate = nullptr;
  CurrentDuplicate = nullptr;
  if (CurrentFunctionNo > 0) {
    ExpandDuplicateInFunction(*root);
    return;
  }
  ExpandedEquations = CurrentBlock ? CountChain(CurrentBlock->FirstEqnHndl) : 0;
  ExpandingLoops.clear();
  ExpandDuplicateMain(*root);
  ExpandingLoops.clear();
}

}  // namespace

Boolean HandleDuplicateStatement(std::string& statement) {
  // Outside a loop only its header is taken.
  if (CurrentDuplicate == nullptr && !StatementStartsWith(statement, "DUPLICATE")) return false;
  const std::string s = TrimText(statement);
  const std::string upper = AsciiUpperText(s);
  if (upper.starts_with("DUPLICATE")) {
    NormalizeNameCase(s.substr(0, 9), "Duplicate", StatementStart, NameKindKeyword);
    std::string rest;
    for (char c : s.substr(9))
      if (c != ' ') rest += c;
    const std::size_t equals = rest.find('=');
    const std::size_t separator = equals == std::string::npos ? std::string::npos : rest.find(ListSeparator, equals);
    if (equals == std::string::npos || separator == std::string::npos) {
      SetError(SyntaxFormError, {std::string(1, ListSeparator)});
      ErrorHelpContext = DuplicateHelpContext;
      return true;
    }
    const std::string name = rest.substr(0, equals);
    CheckLoopIndexName(name);
    if (ErrorNo != 0) return true;
    if (OpenDuplicate != nullptr && InnerLoopClosed) {
      SetError(SecondInnerLoopError);
      ErrorHelpContext = DuplicateHelpContext;
      return true;
    }
    auto loop = std::make_unique<DuplicateNestRec>();
    loop->HeaderStart = StatementStart;
    loop->HeaderEnd = StatementStop;
    loop->HeaderLineNo = CurrentLineNo;
    loop->IndexName = name;
    loop->LowText = rest.substr(equals + 1, separator - equals - 1);
    loop->HighText = rest.substr(separator + 1);
    DuplicateNestRec* opened = loop.get();
    if (OpenDuplicate != nullptr && CurrentDuplicate != nullptr) {
      LoopLineRec marker;
      marker.Text = InnerLoopMarker;
      CurrentDuplicate->Lines.push_back(marker);
      opened->Parent = CurrentDuplicate;
      CurrentDuplicate->Inner = std::move(loop);
    } else {
      OpenDuplicate = loop.release();
      InnerLoopClosed = false;
    }
    CurrentDuplicate = opened;
    return true;
  }
  if (CurrentDuplicate == nullptr) return false;
  if (upper == "END" || upper.starts_with("END ") || upper.starts_with("END{")) {
    NormalizeNameCase(s.substr(0, 3), "END", StatementStart, NameKindKeyword);
    InnerLoopClosed = true;
    CurrentDuplicate = CurrentDuplicate->Parent;
    if (CurrentDuplicate == nullptr) ExpandNest();
    return true;
  }
  LoopLineRec line;
  line.Text = s;
  line.SelBeg = StatementStart;
  line.SelEnd = StatementStop;
  line.LineNo = CurrentLineNo;
  line.UnitCheckOn = CheckNewEquationUnits;
  CurrentDuplicate->Lines.push_back(line);
  return true;
}

void FreeDuplicateNest() {
  FreeNest(OpenDuplicate);
  OpenDuplicate = nullptr;
  CurrentDuplicate = nullptr;
}
