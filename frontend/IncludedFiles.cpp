#include "frontend/IncludedFiles.h"

#include <optional>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "documents/DefaultsFile.h"
#include "documents/VarInfoFile.h"
#include "frontend/Comments.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "frontend/TextPass.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

const char* const IncludeFilter =
    "Text files (.TXT)|*.TXT|ZOV Library files (.LIB)|*.LIB|FORTRAN DLLs (.FDL)|*.FDL|"
    "C/Pascal functions (.DLF)|*.DLF|C/Pascal procs (.DLP)|*.DLP|Variable Info files (*.VAR)|*.VAR|"
    "ZOV Preference Files (*.PRF)|*.PRF|Units List Files (*.UNT)|*.UNT|"
    "ZOV DLL Library files (*.DLL)|*.DLL|ZOV Macro files (*.ZMF)|*.ZMF|";

// The entry of the file dialog's filter that matches the name's extension.
Integer FilterIndexFor(const std::string& name) {
  static const char* const kinds[] = {".LIB", ".FDL", ".DLF", ".DLP", ".VAR",
                                      ".PRF", ".UNT", ".DLL", ".ZMF"};
  for (Integer k = 0; k < 9; ++k)
    if (HasFileExt(name, kinds[k])) return k + 2;
  return 1;
}

// The model cannot go on without the file: the user declined to locate it (a
// quiet stop), or, without anyone to ask, "not found" naming it.
void StopForMissingFile(const std::string& name) {
  if (!Ui().PersonCanAnswer(Asking::Person))
    SetError(374, {name});
  else
    SetError(58);
  ReportCompileError();
}


// A missing file: the user may browse for it. The chosen file (its real
// name) in found, with its native path; false when the user declined.
bool LocateMissingFile(const std::string& name, std::string& found, std::string& nativePath) {
  if (!Ui().PersonCanAnswer(Asking::Person)) return false;
  ErrorArgs[1] = name;
  if (ShowAlert(GetMessageText(424), 6, true) != mrYes) return false;
  std::string chosen = FrontEndHost().BrowseForFile(name, IncludeFilter, FilterIndexFor(name));
  if (chosen.empty()) return false;
  if (!FileExistsOnPath(chosen, &nativePath)) return false;
  AddLibraryFolder(ExtractFileDir(chosen));
  ReplaceNameInText(name, chosen);
  found = chosen;
  return true;
}

// What a nested compile of an equation library must not change for the
// pass that met the $INCLUDE.
struct OuterPassState {
  Integer PassNo = 1;
  Boolean SecondPass = false;
  Integer Start = 0, Stop = 0, LineNo = 0, Position = 0, TextLen = 0;
  std::string Text, EditorText;
  std::string Remainder;
  Integer RemainderFrom = 0, RemainderTo = 0;
  Integer Continuations = 0;
  std::vector<Integer> Lines;
  BlockRec* Block = nullptr;
  Integer FunctionNo = 0, ModuleNo = 0;
  Boolean Active = true;
  std::vector<ConditionalEntry> Conditions;
  Integer InactiveDepth = 0;
  std::vector<std::string> Skipped;
  Boolean DoLast = false, InDoLast = false;
  std::optional<std::vector<std::string>> DoLastItems;
  Integer CommentDepthHeld = 0;
  Byte CommentStateHeld = 0;
  Integer CommentStartHeld = 0;
  Boolean Released = false, FromQueue = false, FromVarInfo = false;
  Boolean CompileOnlyHeld = false, DistributableHeld = false;
  TEquationEditorText::ViewState View;
  // The main program's records compiled so far and those still to reuse:
  // the library's own pass must neither reuse nor free them.
  EquationRecHndl Reuse = nullptr, MainFirst = nullptr, MainLast = nullptr;
  EquationRecHndl Current = nullptr;

  void Save() {
    PassNo = CompilePassNo;
    SecondPass = SecondPassRequested;
    Start = StatementStart;
    Stop = StatementStop;
    LineNo = CurrentLineNo;
    Position = StreamPosition;
    TextLen = EquationsTextLen;
    Text = EquationsText;
    if (TEquationEditorText* editor = EquationEditor()) {
      EditorText = editor->Text();
      View = editor->SaveViewState();
    }
    Remainder = StatementRemainder;
    RemainderFrom = RemainderStart;
    RemainderTo = RemainderStop;
    Continuations = ContinuationCount;
    Lines = LineStarts;
    Block = CurrentBlock;
    FunctionNo = CurrentFunctionNo;
    ModuleNo = CurrentModuleNo;
    Active = ConditionalActive;
    Conditions = ConditionalStack;
    InactiveDepth = InactiveIfDepth;
    Skipped = SkippedStatements;
    DoLast = DoLastPresent;
    InDoLast = InDoLastSection;
    DoLastItems = DoLastStatements;
    CommentDepthHeld = CommentDepth;
    CommentStateHeld = CommentState;
    CommentStartHeld = CommentStart;
    Released = PendingReleased;
    FromQueue = FromPendingQueue;
    FromVarInfo = FromVarInfoList;
    CompileOnlyHeld = CompileOnly;
    DistributableHeld = RunningDistributable;
    Reuse = ReuseList;
    ReuseList = nullptr;
    Current = CurrentEqnHndl;
    if (MainBlock) {
      MainFirst = MainBlock->FirstEqnHndl;
      MainLast = MainBlock->LastEqnHndl;
      MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = nullptr;
    }
  }

  // Everything but the text (put back separately) and the error state.
  void Restore() {
    CompilePassNo = PassNo;
    SecondPassRequested = SecondPassRequested || SecondPass;
    StatementStart = Start;
    StatementStop = Stop;
    StreamPosition = Position;
    EquationsTextLen = TextLen;
    StatementRemainder = Remainder;
    RemainderStart = RemainderFrom;
    RemainderStop = RemainderTo;
    ContinuationCount = Continuations;
    LineStarts = Lines;
    CurrentBlock = Block;
    CurrentFunctionNo = FunctionNo;
    CurrentModuleNo = ModuleNo;
    ConditionalActive = Active;
    ConditionalStack = Conditions;
    InactiveIfDepth = InactiveDepth;
    SkippedStatements = Skipped;
    DoLastPresent = DoLast;
    InDoLastSection = InDoLast;
    DoLastStatements = DoLastItems;
    CommentDepth = CommentDepthHeld;
    CommentState = CommentStateHeld;
    CommentStart = CommentStartHeld;
    PendingReleased = Released;
    FromPendingQueue = FromQueue;
    FromVarInfoList = FromVarInfo;
    // A definition the file left open by an error held its block's old records.
    if (!MainBlock || ReuseList != MainBlock->FirstEqnHndl) DisposeEquationChain(ReuseList);
    ReuseList = Reuse;
    if (MainBlock) {
      // A library defines functions and modules; anything its text left in
      // the main program is not part of the user's model.
      DisposeEquationChain(MainBlock->FirstEqnHndl);
      MainBlock->FirstEqnHndl = MainFirst;
      MainBlock->LastEqnHndl = MainLast;
    }
    // The records the library compiled are gone; the outer pass's own record
    // is current again if it is still one of the main program's.
    CurrentEqnHndl = nullptr;
    for (EquationRecHndl e = MainFirst; e; e = e->NextEqn)
      if (e == Current) {
        CurrentEqnHndl = Current;
        break;
      }
  }
};

// A line of an included file in the notation it declared.
void ConvertIncludedLine(std::string& line) {
  const char held = DocumentDecimalSeparator;
  DocumentDecimalSeparator = SourceDecimalSeparator;
  ConvertDecimalSeparators(line);
  DocumentDecimalSeparator = held;
}

// An error of a library or settings file stands: it is reported at the
// $INCLUDE statement and ends the pass.
void ReportIncludeError() {
  if (ErrorNo > 0) ReportCompileError();
}

}  // namespace

std::string IncludeFileName(const std::string& statement) {
  std::string name = TrimLeftText(statement);
  name = name.size() > 9 ? name.substr(9) : std::string();
  RemoveQuotesAnsi(name);
  std::size_t brace = name.find('{');
  if (brace != std::string::npos) name.resize(brace);
  name = TrimText(name);
  if (!name.empty() && name.back() == '"') {
    std::size_t open = name.size() >= 2 ? name.rfind('"', name.size() - 2) : std::string::npos;
    name.resize(open == std::string::npos ? name.size() - 1 : open);
    name = TrimText(name);
  }
  return name;
}

Boolean IncludeTextFile(const std::string& path) {
  std::string native;
  if (!FindFile(path, native, {}, FileKind::File)) native = NativeSpelling(path);
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) {
    ShowIOError(code);
    StopForMissingFile(path);
    return false;
  }

  std::string text;
  UnheldCharacter unheld;
  if (!TextFileToCp1252(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), text, unheld)) {
    SetError(ExplainedError);
    ErrorText = UnheldCharacterMessage(path, unheld);
    ReportCompileError();
    return false;
  }

  const Integer includeStart = StatementStart;
  const Integer includeStop = StatementStop;
  std::vector<std::string> lines = SplitTextLines(text);
  // Without a declaration the file is read in the notation in force.
  SourceDecimalSeparator = DecimalSeparator;
  std::size_t next = 0;
  std::string first;
  if (!lines.empty()) {
    first = lines[0];
    next = 1;
    if (first.size() >= 5 && AsciiUpperText(first.substr(0, 4)) == "{$DS" &&
        (first[4] == '.' || first[4] == ',')) {
      SourceDecimalSeparator = first[4];
      first = first.size() > 6 ? first.substr(6) : std::string();
    }
  }

  bool firstPending = !lines.empty();
  StatementRemainder.clear();
  while (ErrorNo <= 0 && !AbortFlag) {
    ReadingIncludedFile = true;
    std::string statement;
    if (!StatementRemainder.empty()) {
      statement = StatementRemainder;
    } else if (firstPending) {
      firstPending = false;
      statement = first;
      ConvertIncludedLine(statement);
    } else if (next < lines.size()) {
      statement = lines[next++];
      ConvertIncludedLine(statement);
    } else {
      break;
    }
    std::size_t nul = statement.find('\0');
    if (nul != std::string::npos) statement.resize(nul);
    if (statement.empty()) {
      StatementRemainder.clear();
      continue;
    }
    // Every statement of the file points at the $INCLUDE statement.
    StatementStart = includeStart;
    StatementStop = includeStop;
    TextPass(statement);
    // A remainder is always a shorter piece; anything else would never end.
    if (StatementRemainder.size() >= statement.size()) StatementRemainder.clear();
  }
  StatementRemainder.clear();
  StatementStart = includeStart;
  StatementStop = includeStop;
  ReadingIncludedFile = false;
  return true;
}

void IncludeLibraryFile(const std::string& path) {
  OuterPassState outer;
  outer.Save();
  LibraryLoading = true;
  ReadingIncludedFile = true;
  RunningDistributable = false;

  LoadLibraryFile(path, true);

  const Integer libraryError = ErrorNo;
  outer.Restore();
  // Declining a question of the load is never put off to the second pass.
  if (libraryError > 0 && libraryError != 58 && outer.PassNo == 1) {
    ClearErrorState();
    SecondPassRequested = true;
  }
  RunningDistributable = outer.DistributableHeld;
  CompileOnly = outer.CompileOnlyHeld;
  ReadingIncludedFile = false;
  TEquationEditorText* editor = EquationEditor();
  if (editor) editor->SetText(outer.EditorText);
  EquationsText = outer.Text;
  SortFunctionTable(1, NFunctions);
  LibraryLoading = false;
  CurrentLineNo = outer.LineNo;
  EquationsTextLen = outer.TextLen;
  StreamPosition = outer.Position;
  if (editor) editor->RestoreViewState(outer.View, false);
  FrontEndHost().ShowEquationsWindow();
}

void IncludeStep(const std::string& statement) {
  // Inside a branch that is not compiled the statement is skipped like any
  // other (the text pass greys it); its file is not read.
  if (!ConditionalActive) {
    TextPass(statement);
    return;
  }
  const Integer includeLine = CurrentLineNo;
  // Every report of the step names the $INCLUDE line (counted from 1).
  CurrentLineNo = includeLine + 1;

  std::string name = IncludeFileName(statement);
  if (ErrorNo > 0) {
    ReportCompileError();
    return;
  }

  std::string native;
  if (!FileExistsOnPath(name, &native)) {
    // A unit list that is not there costs the model nothing: the list in
    // force stays, and the error sound says so.
    if (HasFileExt(name, ".UNT")) {
      PlaySoundNo(ActiveFormatInfo.Sounds[4]);
      return;
    }
    std::string chosen;
    if (!LocateMissingFile(name, chosen, native)) {
      StopForMissingFile(name);
      return;
    }
    name = chosen;
  }
  const std::string fileName = NameFromNative(native);

  AddLibraryFolder(ExtractFileDir(fileName));
  IncludeList.push_back({"$Include " + name, includeLine});

  if (HasFileExt(name, ".ZOV")) {
    SetError(238);
    ReportCompileError();
  } else if (HasFileExt(name, ".VAR")) {
    ReadVarInfoFile(fileName, true, false);
    ReportIncludeError();
  } else if (HasFileExt(name, ".DLF") || HasFileExt(name, ".DLP") || HasFileExt(name, ".FDL") ||
             HasFileExt(name, ".DLL")) {
    const Boolean heldCompileOnly = CompileOnly;
    LoadLibraryFile(fileName, false);
    CompileOnly = heldCompileOnly;
    LibraryLoading = false;
    ReportIncludeError();
  } else if (HasFileExt(name, ".LIB")) {
    IncludeLibraryFile(fileName);
    ReportIncludeError();
  } else if (HasFileExt(name, ".PRF")) {
    std::string found;
    if (FileExistsWithSearch(fileName, &found) && ReadPreferences(NameFromNative(found)))
      FrontEndHost().PreferencesFileIncluded();
  } else if (HasFileExt(name, ".ZMF")) {
    FrontEndHost().IncludeMacroFile(fileName);
  } else if (HasFileExt(name, ".UNT")) {
    std::string found;
    if (FileExistsWithSearch(fileName, &found)) {
      SaveDefaultUnitsList();
      UnitStringListModified = false;
      AddLibraryFolder(ExtractFileDir(NameFromNative(found)));
      LoadUnitStringList(NameFromNative(found));
    } else {
      PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    }
  } else {
    IncludeTextFile(fileName);
  }
}

// ---- the statement's text ------------------------------------------------------------------------

Boolean ReplaceNameInText(const std::string& oldName, const std::string& newName, Boolean ignoreCase) {
  TEquationEditorText* editor = EquationEditor();
  if (!editor || oldName.empty() || StatementStart < 1) return false;
  const std::size_t from = static_cast<std::size_t>(StatementStart - 1);
  std::size_t at = ignoreCase ? Cp1252UpperCase(EquationsText).find(Cp1252UpperCase(oldName), from)
                              : EquationsText.find(oldName, from);
  if (at == std::string::npos) return false;
  Integer line = editor->LineFromChar(static_cast<Integer>(at));
  Integer lineStart = editor->LineStart(line);
  if (lineStart < 0 || static_cast<Integer>(at) < lineStart) return false;
  std::string text = editor->GetLine(line);
  std::size_t column = at - static_cast<std::size_t>(lineStart);
  const std::string written = column <= text.size() ? text.substr(column, oldName.size()) : std::string();
  if (ignoreCase ? Cp1252UpperCase(written) != Cp1252UpperCase(oldName) : written != oldName) return false;
  text.replace(column, oldName.size(), newName);
  editor->PutLine(line, text);

  const Integer shift = static_cast<Integer>(newName.size()) - static_cast<Integer>(oldName.size());
  const Integer oldPosition = StreamPosition;
  StreamPosition += shift;
  StatementStop += shift;
  for (Integer& entry : LineStarts)
    if (entry >= oldPosition) entry += shift;
  LoadEquationsText();
  return true;
}
