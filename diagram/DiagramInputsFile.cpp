/*
 * Writes a diagram's inputs to a text file, reads them back, and turns a typed object name into
 * property variables. Saving builds the whole list of lines first, the variables of MainBlock
 * before the controls, and hands it over in one call. Loading goes through the file in two passes:
 * ReadVarInfoFile takes the variables, and if ErrorNo is still 0 the lines are read again for the
 * radio groups and check boxes.
 */
#include "diagram/DiagramInputsFile.h"

#include "compiler/MainBlockVariable.h"
#include "compiler/BlockVariables.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramButtons.h"
#include "documents/ModelDocument.h"
#include "documents/VarInfoFile.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr std::size_t MaxInputsFileBytes = 32u << 20;

// A string variable's guess goes between single quotes, so that blanks and
// an empty text survive the reading.
void QuoteStringGuess(std::string& line) {
  const auto tab = line.find('\t');
  if (tab == std::string::npos || MainBlock == nullptr) return;
  VariableHndl v = BlockVariableAt(MainBlock, FindVariable(line.substr(0, tab)));
  if (!v || !v->isStringVar) return;
  // Without a second tab the guess runs to the end of the line. For a string variable the fields
  // A$, foo and 1 become A$, 'foo' and 1; whatever follows the guess is kept.
  const auto end = line.find('\t', tab + 1);
  const std::size_t length = (end == std::string::npos ? line.size() : end) - tab - 1;
  const std::string guess = line.substr(tab + 1, length);
  // A lone quote has size 1, so it counts as content and is quoted as well.
  if (guess.size() >= 2 && guess.front() == '\'' && guess.back() == '\'') return;
  line.replace(tab + 1, length, "'" + guess + "'");
}

}  // namespace

std::vector<std::string> DiagramInputsFileLines(const TDiagramLists& lists) {
  std::vector<std::string> lines;
  if (MainBlock != nullptr) {
    CurrentBlockScope scope(MainBlock);
    lines = VarInfoFileLines({VarInfoFileEntry{MainBlock, 0}});
    for (std::string& line : lines) {
      if (line.starts_with("//")) line = "//" + AsciiUpperText(line.substr(2));
      else QuoteStringGuess(line);
    }
  }
  for (std::string& line : InputsControlLines(lists)) lines.push_back(std::move(line));
  return lines;
}

Boolean SaveDiagramInputs(const std::string& fileName, const TDiagramLists& lists) {
  return SaveTextLines(fileName, DiagramInputsFileLines(lists));
}

Boolean LoadDiagramInputs(const std::string& fileName, TDiagramLists& lists) {
  // ErrorNo is tested after the variable lines, so an error left from earlier must not be taken
  // for one of this file.
  ClearErrorState();
  std::string native;
  if (!FileExistsWithSearch(fileName, &native)) {
    SetError(FileNotFoundMessage, {fileName});
    ShowAlert(GetMessageText(FileNotFoundMessage), ErrorAlert, true);
    return false;
  }
  AddLibraryFolder(ExtractFilePath(fileName));
  ReadVarInfoFile(fileName, true, true);
  // A damaged file or a No to the document question: the controls stay too.
  if (ErrorNo != 0) return false;
  // With no radio group or check box to set, the second pass is skipped.
  if (lists.RadioGroupList.empty() && lists.CheckButtonList.empty()) return true;
  std::vector<std::string> lines;
  Integer code = 0;
  UnheldCharacter unheld;
  if (!ReadPersonTextLines(native, MaxInputsFileBytes, lines, code, unheld, true)) {
    ShowIOError(code, fileName);
    return false;
  }
  ApplyInputsControlLines(lists, lines);
  return true;
}

Boolean TakeObjectName(std::string_view typed, Integer varNo[4], Integer& hideVarNo) {
  const std::string name = TrimText(typed);
  if (name.empty()) {
    for (int k = 0; k < 4; ++k) varNo[k] = 0;
    hideVarNo = 0;
    return true;
  }
  std::string base, bracket;
  if (!SplitObjectName(name, base, bracket) || MainBlock == nullptr) return false;
  // The check reports through ErrorNo, so the earlier value is held and put back when the name is
  // refused.
  const Integer heldError = ErrorNo;
  ClearErrorState();
  CheckVariableName(name);
  if (ErrorNo != 0) {
    ClearErrorState();
    ErrorNo = heldError;
    return false;
  }
  Integer found[3] = {0, 0, 0};
  const char* suffixes[3] = {".left", ".top", ".hide"};
  for (int k = 0; k < 3; ++k) {
    found[k] = FindOrAddMainVariable((base + suffixes[k] + bracket).substr(0, 30));
    if (found[k] <= 0) {
      ClearErrorState();
      return false;
    }
  }
  // The caller's numbers are written after the three lookups have succeeded, so a refusal leaves
  // them as they were. Base Box with bracket part [2] gives Box.left[2], Box.top[2] and
  // Box.hide[2].
  varNo[0] = found[0];
  varNo[1] = found[1];
  varNo[2] = varNo[3] = 0;
  hideVarNo = found[2];
  if (VariableHndl v = BlockVariableAt(MainBlock, hideVarNo)) v->Guess = 0;
  return true;
}

std::string ObjectNameOf(Integer leftVarNo) {
  if (leftVarNo < 1 || MainBlock == nullptr) return {};
  VariableHndl v = BlockVariableAt(MainBlock, leftVarNo);
  return v ? ObjectNameOfLeftVariable(AsciiUpperText(v->Name.view())) : std::string();
}
