// $OPENLOOKUP: a lookup file read into a new Lookup table while the model is
// compiled, so that the equations after it can use the table.
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "documents/TableFiles.h"
#include "frontend/CompilePass.h"
#include "frontend/Directives.h"
#include "frontend/IncludedFiles.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

namespace {

constexpr const char* OpenLookupFilter =
    "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";

Boolean IsStringVariableName(const std::string& s) {
  const std::size_t dollar = s.find('$');
  return (dollar != std::string::npos && dollar + 1 == s.size()) || s.find("$[") != std::string::npos;
}

// The position of the first blank (or list separator when wanted) outside
// single quotes; npos when none.
std::size_t BreakOutsideQuotes(const std::string& s, Boolean listSeparatorToo) {
  Boolean quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'') quoted = !quoted;
    if (!quoted && (s[i] == ' ' || (listSeparatorToo && s[i] == ListSeparator))) return i;
  }
  return std::string::npos;
}

// A quoted text loses its quotes; a string variable gives its text.
std::string ResolveOptionText(std::string t) {
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') return t.substr(1, t.size() - 2);
  if (IsStringVariableName(t)) {
    const Integer n = FindVariable(t);
    VariableRec* v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
    if (v && v->InUse != 0) t = PooledString(static_cast<Integer>(RoundValue(v->Value)));
  }
  return t;
}

// Finds the Lookup table read from file; true when it is unchanged on disk.
// A table whose file changed is handed back in stale, to go once the file
// has been read again: a file that no longer reads leaves it as it was.
Boolean FindOpenLookupTable(const std::string& file, std::string& tableName, MultipleTableRec*& stale) {
  stale = nullptr;
  TTableStore* s = TableStores[TableKindLookup];
  if (!s) return false;
  s->MultipleTableRefresh();
  const std::string key = Cp1252UpperCase(file);
  for (Integer i = 1; i <= static_cast<Integer>(s->Tables.size()); ++i) {
    MultipleTableRec* t = s->Table(i);
    if (Cp1252UpperCase(t->CopyLookupName.view()) != key) continue;
    if (FileDateTime(file) == t->DateTime) {
      tableName = t->Name.str();
      return true;
    }
    stale = t;
    return false;
  }
  return false;
}

// The table a file read again replaces, unless the new one took its place
// already (a table named after the file is replaced where it stands).
void DropStaleTable(MultipleTableRec* stale) {
  TTableStore* s = TableStores[TableKindLookup];
  if (!s || !stale) return;
  for (Integer i = 1; i <= static_cast<Integer>(s->Tables.size()); ++i) {
    // Not the current table, so the new one stays current.
    if (s->Table(i) != stale || i == s->MultipleTableID) continue;
    s->DeleteSingleTable(i);
    return;
  }
}

// The line with the chosen file in place of the "?" at question (an
// extension written right after it goes first); empty when the result would
// not fit a diagram text.
std::string DiagramLineWithFile(std::string line, std::size_t question, const std::string& file) {
  if (question + 4 < line.size() && line[question + 1] == '.') line.erase(question + 1, 4);
  // The directive takes a name with a blank or a quote only between quotes.
  const std::string named = file.find_first_of(" '") == std::string::npos ? file : MacroQuotedText(file);
  std::string rebuilt = line.substr(0, question) + " " + named + " ";
  if (question + 2 < line.size()) rebuilt += line.substr(question + 2);
  return rebuilt.size() <= 255 ? rebuilt : std::string();
}

// The position of directive's "?" in line, or npos when line does not hold the
// directive (letter case ignored).
std::size_t QuestionIn(const std::string& line, const std::string& upperDirective, std::size_t question) {
  const std::size_t at = Cp1252UpperCase(line).find(upperDirective);
  return at == std::string::npos ? std::string::npos : at + question;
}

Boolean RewriteLine(std::string& line, const std::string& upperDirective, std::size_t question,
                    const std::string& file) {
  const std::size_t q = QuestionIn(line, upperDirective, question);
  if (q == std::string::npos) return false;
  const std::string rebuilt = DiagramLineWithFile(line, q, file);
  if (!rebuilt.empty()) line = rebuilt;
  return true;
}

// A queued directive came from the Diagram window: the first text item that
// holds it takes the file, so that the next solve asks no more. The lines of
// check boxes and radio groups, which queue such a directive as written, are
// searched when no text item holds it.
void RewriteDiagramOpenLookup(const std::string& directive, const std::string& file, std::size_t question) {
  const std::string upper = Cp1252UpperCase(directive);
  for (const auto& item : DiagramLists.TextList) {
    if (!item) continue;
    std::string line = item->theText.str();
    const std::string held = line;
    if (!RewriteLine(line, upper, question, file)) continue;
    item->theText = line;
    // A drop-down gives its item the chosen entry again at every compile.
    if (TDropDown* drop = item->DropDown.get();
        drop && drop->ItemIndex >= 0 && drop->ItemIndex < static_cast<Integer>(drop->Items.size()) &&
        drop->Items[drop->ItemIndex] == held)
      drop->Items[drop->ItemIndex] = line;
    return;
  }
  auto rewriteFirst = [&](std::vector<std::string>& lines) {
    for (std::string& line : lines)
      if (RewriteLine(line, upper, question, file)) return true;
    return false;
  };
  for (const auto& box : DiagramLists.CheckButtonList)
    if (box && (rewriteFirst(box->Checked ? box->DoWhenChecked : box->DowhenNotChecked))) return;
  for (const auto& group : DiagramLists.RadioGroupList)
    if (group && group->ItemIndex >= 0 && group->ItemIndex < static_cast<Integer>(group->DowhenChecked.size()) &&
        rewriteFirst(group->DowhenChecked[group->ItemIndex]))
      return;
}

}  // namespace

void OpenLookupDirective(const std::string& text, Boolean& handled) {
  handled = true;
  if (CurrentFunctionNo > 0) {
    SetError(650, {"$OpenLookup"});
    return;
  }
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return;
  std::string args = TrimLeftText(AsciiUpperText(text.substr(blank + 1)));

  std::string format, rename;
  if (const std::size_t at = args.find("/FORMAT"); at != std::string::npos) {
    std::string after = TrimLeftText(args.substr(at + 7));
    if (after.empty() || after[0] != '=') {
      SetError(607, {"/FORMAT= option of the $OPENLOOKUP"});
      return;
    }
    after = after.substr(1);
    const std::size_t end = BreakOutsideQuotes(after, true);
    format = after.substr(0, end);
    args = args.substr(0, at) + (end == std::string::npos ? std::string() : " " + after.substr(end + 1));
  }
  if (const std::size_t at = args.find("/RENAME"); at != std::string::npos) {
    std::string after = TrimLeftText(args.substr(at + 7));
    if (after.empty() || after[0] != '=') {
      SetError(607, {"/RENAME= option of the $OPENLOOKUP"});
      return;
    }
    rename = after.substr(1);
  }
  format = ResolveOptionText(format);
  if (!rename.empty()) {
    String255 r(ResolveOptionText(rename));
    RemoveQuotesShort(r);
    rename = TrimText(r.view());
    if (ErrorNo != 0) return;
  }

  args = TrimText(args);
  std::string file = args, variable;
  if (const std::size_t at = BreakOutsideQuotes(args, false); at != std::string::npos) {
    file = args.substr(0, at);
    variable = TrimLeftText(args.substr(at + 1));
    if (!IsStringVariableName(variable)) variable.clear();
  }

  if (!file.empty() && file[0] == '?') {
    if (CompileOnly || UpdatingInputs) return;
    if (!Ui().PersonCanAnswer(Asking::Person)) {
      // Nobody can browse for it.
      SetError(374, {file});
      return;
    }
    const std::string ext = Cp1252UpperCase(ExtractFileExt(file.substr(1)));
    const int filterIndex = ext == ".LKT" ? 1 : ext == ".TXT" ? 2 : ext == ".CSV" ? 3 : 4;
    const std::string chosen = Ui().FileDialog(false, "Open Lookup File", "", OpenLookupFilter, filterIndex, "");
    if (chosen.empty()) {
      SetError(58);
      return;
    }
    AddLibraryFolder(ExtractFileDir(chosen));
    // The choice goes into the statement, so that the next compile opens it.
    if (const std::size_t blank = text.find(" ?");
        blank != std::string::npos && text.find("??") == std::string::npos) {
      if (FromPendingQueue) {
        RewriteDiagramOpenLookup(text, chosen, blank + 1);
      } else {
        std::string written = text.substr(blank + 1, 1);
        const std::size_t q = blank + 2;
        if (q + 4 <= text.size() && text[q] == '.') written += text.substr(q, 4);
        ReplaceNameInText(written, MacroQuotedText(chosen + " "));
      }
    }
    file = chosen;
  } else if (file.size() >= 2 && file.front() == '\'' && file.back() == '\'') {
    // A doubled quote inside is one quote of the name.
    if (!UnquoteMacroName(file, file)) file = file.substr(1, file.size() - 2);
  } else if (IsStringVariableName(file)) {
    const Integer n = FindOrAddVariable(file, 0, 0);
    VariableRec* v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
    if (ErrorNo != 0) return;
    file = v ? PooledString(static_cast<Integer>(RoundValue(v->Value))) : std::string();
  }
  file = TrimText(file);
  if (file.empty()) return;

  std::string tableName;
  MultipleTableRec* stale = nullptr;
  if (!FindOpenLookupTable(file, tableName, stale)) {
    if (!FileExistsOnPath(file) && !Ui().PersonCanAnswer(Asking::Person)) {
      // Nobody can browse for it.
      SetError(374, {file});
      return;
    }
    if (!FileExistsOnPath(file)) {
      ErrorArgs[1] = "$OPENLOOKUP";
      std::string question = GetMessageText(649) + "  ";
      ErrorArgs[1] = file;
      question += GetMessageText(424);
      if (ShowAlert(question, 6, true) != mrYes) {
        SetError(58);
        return;
      }
      const std::string chosen = Ui().FileDialog(
          false, "Open Lookup File", file,
          "Text files (.TXT)|*.TXT|ZOV Lookup files (.LKT)|*.LKT|Comma-Separated Value files (.CSV)|*.CSV|All files(*.*)|*.*",
          1, "");
      if (chosen.empty()) {
        SetError(58);
        return;
      }
      if (!ReplaceNameInText(file, chosen, true)) {
        if (TEquationEditorText* editor = EquationEditor(); editor && CurrentLineNo >= 1)
          editor->PutLine(CurrentLineNo - 1, "$OPENLOOKUP " + chosen);
      }
      file = chosen;
    }
    AddLibraryFolder(ExtractFileDir(file));
    const Integer result = OpenLookupFile(file, format, true);
    if (result != 0 && ErrorNo == 0) SetError(355, {std::to_string(result), file});
    if (ErrorNo != 0) return;
    DropStaleTable(stale);
    TTableStore* s = TableStores[TableKindLookup];
    tableName = s ? s->TableName.str() : std::string();
  }
  if (!rename.empty()) {
    if (TTableStore* s = TableStores[TableKindLookup]) {
      Integer n = 0;
      if (s->ExistingName(tableName, n)) s->SelectTable(n);
      s->TableName = rename;
      if (MultipleTableRec* t = s->Table(s->MultipleTableID)) t->Name = rename;
      tableName = rename;
    }
  }
  if (ErrorNo == 0 && !variable.empty()) {
    Integer n = 0;
    {
      CurrentBlockScope scope(MainBlock);
      n = FindVariable(variable);
      if (n <= 0) {
        AddVariable(variable);
        n = FindVariable(variable);
      }
    }
    if (VariableRec* v = BlockVariableAt(MainBlock, n)) {
      v->Value = InternString(tableName);
      v->InUse = -1;
      v->isStringVar = true;
      RemoveVarRef(n);
    }
  }
}
