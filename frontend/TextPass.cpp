#include "frontend/TextPass.h"

#include <array>
#include <exception>
#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/CompileSummary.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "frontend/Comments.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Definitions.h"
#include "frontend/DiagramInputs.h"
#include "frontend/Directives.h"
#include "frontend/FrontEndHost.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "solver/Blocking.h"
#include "solver/SolverServices.h"

BlockRec* CountMismatchBlock = nullptr;

namespace {
void ForgetCountMismatchBlock(const BlockRec* block) {
  if (CountMismatchBlock == block) CountMismatchBlock = nullptr;
}
[[maybe_unused]] const bool CountMismatchBlockRegistered =
    (RegisterFreedBlockHook(ForgetCountMismatchBlock), true);

// Number of leading blanks and control characters, the ones TrimLeftText
// drops: a prefix is tested on the text after them without a copy.
std::size_t LeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  return i;
}
}  // namespace

namespace {

std::string TrimTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Colours a range of the Equations text. Statements without a place in the
// text (queued inputs, lines of included files and libraries) colour nothing.
void ColourStatement(Integer start, Integer stop, Integer kind) {
  TEquationEditorText* editor = EquationEditor();
  if (!editor || start <= 0 || LibraryLoading || ReadingIncludedFile) return;
  editor->SetComment(start, stop, kind);
}

void SetCompilingStatement(Boolean on) {
  if (TEquationEditorText* editor = EquationEditor()) editor->SetCompilingStatement(on);
}

// A Diagram input "$INCLUDE name.TXT": every line of the file is dispatched
// as a Diagram statement (with the pieces after statement separators).
void IncludeDiagramTextFile(const std::string& statement, std::size_t includeAt) {
  std::string name = TrimLeftText(std::string_view(statement).substr(includeAt + 9));
  auto reportAndStop = [](Integer id, std::string_view arg) {
    SetError(id, {arg});
    ReportAlertPrefix = GetMessageText(259) + ": ";
    ReportCompileError();
  };
  auto reportNotFound = [&] {
    reportAndStop(374, name + GetMessageText(257));
  };
  std::string nativePath;
  if (!FileExistsOnPath(name, &nativePath)) {
    reportNotFound();
    return;
  }
  if (!HasFileExt(name, ".TXT")) {
    reportAndStop(258, statement);
    return;
  }
  std::vector<Byte> bytes;
  Integer code = 0;
  if (!ReadNativeFile(nativePath, bytes, code)) {
    reportNotFound();
    return;
  }
  std::string data;
  UnheldCharacter unheld;
  if (!TextFileToCp1252(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), data, unheld)) {
    ErrorText = UnheldCharacterMessage(name, unheld);
    reportAndStop(ExplainedError, {});
    return;
  }
  for (const std::string& line : SplitTextLines(data)) {
    if (ErrorNo > 0) break;
    StatementStart = StatementStop = -1;
    DispatchStatement(line);
    while (ErrorNo <= 0 && !StatementRemainder.empty()) {
      StatementStart = StatementStop = -1;
      DispatchStatement(StatementRemainder);
    }
  }
  StatementRemainder.clear();
}

// The statement is the rest of a line handed back by the pass: it starts
// where the last split left the remainder, and not at the start of a line.
bool StartsAfterSeparator() {
  if (StatementStart <= 1 || StatementStart != RemainderStart) return false;
  if (StatementStart - 1 > static_cast<Integer>(EquationsText.size())) return false;
  return EquationsText[StatementStart - 2] != '\r';
}

// The current equation's text is freed: the record can no longer be reused.
void FreeCurrentEquationText() {
  if (CurrentEqnHndl) CurrentEqnHndl->PEqn.clear();
}

void ReportCountMismatch() {
  BlockRec* block = CountMismatchBlock ? CountMismatchBlock : CurrentBlock;
  if (!block) block = MainBlock;
  if (TEquationEditorText* editor = EquationEditor(); editor && StatementStart > 0) {
    TEquationEditorText::ViewState view = editor->SaveViewState();
    view.SelStart = StatementStart - 1;
    view.SelLength = StatementStop - StatementStart + 1;
    editor->RestoreViewState(view, false);
  }
  std::string summary;
  if (block)
    CompileSummaryText(*block, SummaryTableColumns(FrontEndHost()), summary);
  SecondPassRequested = false;
  if (!Ui().PersonCanAnswer(Asking::Person)) {
    // Nobody can answer: the summary is the error, the compiled model goes.
    ClearCompiledModel(1);
    ErrorText = summary;
    SetError(100);
    CompileEnv().ReportError(ErrorNo, StatementStart, StatementStop + 1, CurrentLineNo);
    return;
  }
  if (ShowAlert(summary + GetMessageText(47), 5, true) == mrYes) {
    ClearErrorState();
    BlockEquations(nullptr);
    DebugMismatchShown = true;
    FrontEndHost().ShowDebugWindow(block, 0);
  } else {
    ClearCompiledModel(1);
  }
}

// A handler threw: the statement ends in an internal error that waits for the
// second pass like any other error there.
void InternalStatementError(const std::string& what) {
  OpenDuplicate = nullptr;
  SecondPassRequested = true;
  ErrorText = "Internal error while compiling this statement: " + what;
  SetError(100);
  if (CompilePassNo == 2) PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

}  // namespace

void SolveProducedEquation(EquationRecHndl produced) {
  if (ErrorNo != 0 || CurrentFunctionNo != 0 || CurrentModuleNo != 0 || !produced || produced->Skip ||
      (CompileOnly && produced->CallsFunction) || !produced->OneUnknown || IsCtrlKeyDown())
    return;
  // A subprogram that fails inside stays current for the solver's report;
  // here the error is dropped, so the block being compiled comes back.
  Boolean solved = false;
  {
    CurrentBlockScope scope;
    SolveOneEquation(produced, SingleSolveCounter, solved, false);
  }
  CurrentFunctionNo = 0;
  CurrentModuleNo = 0;
  // Not solving it now is no error of the compile: the solver sees it later.
  ClearErrorState();
}

namespace {

// The handlers of one statement in their fixed order; the equation it
// produced, nil when none.
EquationRecHndl HandleStatement(std::string& stmt) {
  EquationRecHndl before = CurrentEqnHndl;
  EquationRecHndl produced = nullptr;
  try {
    if (Compiling.ShowIt) Compiling.Update(CurrentLineNo);
    Boolean handled = false;
    if (ErrorNo == 0) {
      ProcessDirective(stmt, handled);
      if (handled && ErrorNo == 0) ColourStatement(StatementStart, StatementStop, 8);
    }
    if (!handled && ErrorNo == 0) {
      HandleProcedureStatement(stmt, handled, StatementStart, StatementStop);
      if (!handled && ErrorNo == 0)
        HandleFunctionStatement(stmt, handled, StatementStart, StatementStop);
      if (!handled && ErrorNo == 0 && CurrentFunctionNo == 0)
        HandleModuleStatement(stmt, handled, StatementStart, StatementStop);
    }
    if ((CurrentFunctionNo != 0 || CurrentModuleNo != 0) && ErrorNo == 0 && !handled) {
      CommonStatement(stmt, handled);
      if (!handled && ErrorNo == 0) HandleBlockIf(stmt, handled, StatementStart, StatementStop);
    }
    std::string kept;
    if (!handled && ErrorNo == 0 && !HandleDuplicateStatement(stmt)) {
      kept = stmt;
      CompileLine(stmt, StatementStart, StatementStop, CurrentLineNo);
    }
    if (CurrentEqnHndl && CurrentEqnHndl != before) produced = CurrentEqnHndl;

    if (produced && ErrorNo == 0 && (FromPendingQueue || FromVarInfoList)) {
      produced->EHide = true;
      if (FromPendingQueue)
        produced->isDiagramEqn = true;
      else
        produced->isVarInfoEqn = true;
    }

    SolveProducedEquation(produced);

    if (CurrentBlock && CurrentBlock->doComplex && ErrorNo == 0 && CurrentFunctionNo == 0 &&
        produced && produced->EType == realPart) {
      if (produced->RealonLeft) {
        // stays the real-part equation
      } else if (produced->ImagonLeft) {
        produced->EType = imagPart;
      } else {
        EquationRecHndl first = produced;
        CompileLine(kept, StatementStart, StatementStop, first->LineNo);
        if (ErrorNo == 0 && CurrentEqnHndl && CurrentEqnHndl != first)
          CurrentEqnHndl->EType = imagPart;
      }
    }
  } catch (const std::exception& e) {
    InternalStatementError(e.what());
  } catch (...) {
    InternalStatementError("unknown exception");
  }
  if (CurrentEqnHndl && CurrentEqnHndl != before) produced = CurrentEqnHndl;
  return produced;
}

// Under a comma decimal mark: true when the separator at index i (0-based)
// does not end the statement (a label or number before it, an $EXPORT list,
// the ":" of a CALL, the $INTEGRALTABLE step).
bool CommaSeparatorSkipped(const std::string& upper, std::size_t i, bool onlyDigits) {
  if (onlyDigits) return true;
  if (upper.find("$EXPORT") != std::string::npos) return true;
  std::size_t call = upper.find("CALL ");
  if (call != std::string::npos && call < i) return true;
  if (upper.size() > 1 && upper.compare(1, 13, "INTEGRALTABLE") == 0) return true;
  return false;
}

}  // namespace

void TextPass(std::string statement) {
  statement = TrimTrailingBlanks(std::move(statement));

  if (!ConditionalActive) {
    std::string upper = AsciiUpperText(TrimLeftText(statement));
    if (upper.starts_with("$IF")) {
      ++InactiveIfDepth;
      StatementRemainder.clear();
      return;
    }
    if (InactiveIfDepth > 0) {
      if (upper.starts_with("$ENDIF")) {
        --InactiveIfDepth;
        StatementRemainder.clear();
        return;
      }
      if (upper.starts_with("$ELSE")) {
        StatementRemainder.clear();
        return;
      }
    }
    if (!upper.starts_with("$ELSE") && !upper.starts_with("$ENDIF")) {
      ColourStatement(StatementStart, StatementStop, 9);
      StatementRemainder.clear();
      if (CurrentBlock == MainBlock) SkippedStatements.push_back(statement);
      return;
    }
    // A $ELSE or $ENDIF of the inactive branch itself: the directive switches it.
  }

  SetCompilingStatement(true);
  if (FromPendingQueue) {
    StatementStart = StatementStop = -1;
    RemainderStart = 0;
    std::size_t includeAt = AsciiUpperText(statement).find("$INCLUDE ");
    if (includeAt != std::string::npos)
      IncludeDiagramTextFile(statement, includeAt);
    else
      DispatchStatement(std::move(statement));
  } else {
    DispatchStatement(std::move(statement));
  }
  SetCompilingStatement(false);
}

void DispatchStatement(std::string statement) {
  // A pending remainder is this very statement: the second or a later piece
  // of its line. Whatever path the statement takes, it is consumed here.
  const Boolean laterPiece = !StatementRemainder.empty() || StartsAfterSeparator();
  StatementRemainder.clear();

  if (CommentDepth == 0 && std::string_view(statement).substr(LeadingBlanks(statement)).starts_with("//")) {
    ColourStatement(StatementStart, StatementStop, 0);
    return;
  }

  if (DoLastPresent && InDoLastSection && DoLastStatements && ErrorNo <= 0) {
    std::string text = TrimLeftText(statement);
    std::string upper = AsciiUpperText(text);
    if (upper.starts_with("$ENDDOLAST")) {
      InDoLastSection = false;
      ColourStatement(StatementStart, StatementStop, 8);
    } else if (upper.starts_with("$DOLAST")) {
      SetError(701);
      ErrorHelpContext = 464;
      ReportCompileError();
      AbortFlag = true;
    } else {
      // Comment positions count from the statement's first character.
      CommentScanOffset = static_cast<Integer>(statement.size() - text.size());
      StripComments(text);
      if (ErrorNo <= 0) {
        DoLastStatements->push_back(text);
      } else {
        ReportCompileError();
        AbortFlag = true;
      }
    }
    return;
  }

  const Integer p = FindStatementSeparator(statement);
  if (!laterPiece && !ReadingIncludedFile) ++CurrentLineNo;
  if (p == 0) {
    RemainderStart = RemainderStop = 0;
  } else {
    StatementRemainder = statement.substr(p);
    statement.resize(p - 1);
    if (StatementStart > 0) {
      RemainderStart = StatementStart + p;
      RemainderStop = StatementStop;
      StatementStop = StatementStart + p - 1;
    } else {
      RemainderStart = RemainderStop = StatementStart;
    }
  }

  StringArgumentFlag = false;
  CleanStatement(statement);
  CommentScanOffset = 0;

  const std::size_t lengthBefore = statement.size();
  const Boolean quoteFirst = std::string_view(statement).substr(LeadingBlanks(statement)).starts_with('"');
  StripComments(statement);
  if (p > 0 && statement.size() < lengthBefore && quoteFirst && StatementStart > 0)
    StatementStart += static_cast<Integer>(lengthBefore - statement.size());

  statement.erase(0, LeadingBlanks(statement));
  EquationRecHndl produced = nullptr;
  if (ErrorNo == 0 && !statement.empty()) produced = HandleStatement(statement);

  if (NewTableCompile && ErrorNo == 78) {
    ClearErrorState();
    FreeCurrentEquationText();
  }

  if (ErrorNo <= 0) {
    LastGoodStatementStart = StatementStart;
    return;
  }
  // Abort and cancel answers (58) and the double-listed argument (487) never
  // wait for the second pass.
  if (ErrorNo != 487 && ErrorNo != 58 &&
      (ErrorNo == 15 || FromPendingQueue || SecondPassRequested) && CompilePassNo == 1) {
    ClearErrorState();
    SecondPassRequested = true;
    return;
  }
  if (FromPendingQueue) {
    ReportAlertPrefix = "Diagram input error: " + statement + " ";
    if (produced) ReportAlertPrefix += produced->PEqn;
    StatementStart = StatementStop = 0;
  }
  ReportCompileError();
  AbortFlag = true;
  LastGoodStatementStart = StatementStart;
}

Integer FindStatementSeparator(const std::string& statement) {
  // Apostrophes inside comments are comment text: they open no string.
  Integer braceDepth = (CommentDepth > 0 && CommentState == 1) ? CommentDepth : 0;
  bool inQuoteComment = CommentDepth > 0 && CommentState == 2;
  bool inString = false;

  if (DecimalSeparator != ',') {
    // Outside comments and strings only these characters change anything:
    // the text up to the first of them is passed at once.
    static constexpr std::array<bool, 256> opens = [] {
      std::array<bool, 256> t{};
      t['\''] = t['{'] = t['"'] = true;
      return t;
    }();
    std::size_t first = 0;
    if (braceDepth == 0 && !inQuoteComment) {
      const char separator = StatementSeparator;
      while (first < statement.size()) {
        const char c = statement[first];
        if (opens[static_cast<unsigned char>(c)] || c == separator) break;
        ++first;
      }
    }
    for (std::size_t i = first; i < statement.size(); ++i) {
      char c = statement[i];
      if (inQuoteComment) {
        if (c == '"') inQuoteComment = false;
      } else if (braceDepth > 0) {
        if (c == '{') ++braceDepth;
        else if (c == '}') --braceDepth;
      } else if (inString) {
        if (c == '\'') inString = false;
      } else if (c == '\'') {
        inString = true;
      } else if (c == '{') {
        braceDepth = 1;
      } else if (c == '"') {
        inQuoteComment = true;
      }
      if (c == StatementSeparator && !inString) return static_cast<Integer>(i + 1);
    }
    return 0;
  }

  const std::string upper = AsciiUpperText(statement);
  const std::string trimmed = TrimText(upper);
  for (const char* word : {"CALL", "PROCEDURE", "MODULE", "SUBPROGRAM"})
    if (trimmed.starts_with(word)) return 0;

  bool onlyDigits = true;
  bool started = false;
  for (std::size_t i = 0; i < statement.size(); ++i) {
    char c = statement[i];
    bool wasString = inString;
    if (inQuoteComment) {
      if (c == '"') inQuoteComment = false;
    } else if (braceDepth > 0) {
      if (c == '{') ++braceDepth;
      else if (c == '}') --braceDepth;
    } else if (c == '\'') {
      inString = !inString;
    } else if (!inString && c == '{') {
      braceDepth = 1;
    } else if (!inString && c == '"') {
      inQuoteComment = true;
    }
    // Leading blanks (indentation before a label) do not end the digit run.
    if (!started && c == ' ' && !wasString) continue;
    started = true;
    if (c != StatementSeparator || wasString || inString) {
      if (DigitChars.find(c) == std::string::npos) onlyDigits = false;
      continue;
    }
    if (CommaSeparatorSkipped(upper, i, onlyDigits)) continue;
    if (i + 1 == statement.size()) return static_cast<Integer>(i + 1);
    if (statement[i + 1] != '=') return static_cast<Integer>(i + 1);
  }
  return 0;
}

void CleanStatement(std::string& statement) {
  std::size_t lf = statement.find('\n');
  if (lf != std::string::npos) statement[lf] = ' ';
  std::size_t eof = statement.find('\x1A');
  if (eof != std::string::npos) statement[eof] = ' ';
  if (statement.find('\t') == std::string::npos && statement.find('\0') == std::string::npos) return;
  for (char& c : statement)
    if (c == '\t' || c == '\0') c = ' ';
}

void ReportCompileError() {
  if (Compiling.ShowIt) Compiling.Hide();
  if (MainBlock) {
    for (Integer k = 1; k <= MainBlock->NVars && k < static_cast<Integer>(MainBlock->Variable.size());
         ++k) {
      VariableRec* v = MainBlock->Variable[k];
      if (v && v->Value == NotComputedValue) v->Value = v->HoldValue;
    }
  }
  if (ErrorNo == 251)
    ReportCountMismatch();
  else
    CompileEnv().ReportError(ErrorNo, StatementStart, StatementStop + 1, CurrentLineNo);
  FreeCurrentEquationText();
}
