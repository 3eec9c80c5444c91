/*
 * Writes variable information as sorted, tab-separated lines and reads such lines back into the
 * model. A line holds the name, guess, lower and upper bound, display format, Show and units, and
 * for block variables also a key digit with a comment; names outside the main block carry "BLOCK/"
 * in front. Reading takes the fields strictly from left to right, each helper removing what it
 * used from the rest of the line. FindVarInfoBlock switches CurrentBlock, on which the variable
 * lookup then works, and InputDecimalMark carries the decimal mark met in numbers over to later
 * names.
 */
#include "documents/VarInfoFile.h"

#include <algorithm>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

// 32 * 1,048,576 = 33,554,432 bytes, the largest file ReadVarInfoFile asks for.
constexpr std::size_t MaxVarInfoFileBytes = 32u << 20;
constexpr int WarningYesNo = 6;

// Numbers are written with this one format, style 0 with 6 digits, whatever the variable's own
// display format is.
const DecForm FileForm{0, 6};

// The decimal mark the numbers of the file being read use.
char InputDecimalMark = '.';

// One letter for the style and one character for the digits: style 1 with 3 digits gives "F3".
// ReadFormatShowUnits takes exactly these two characters, so the letters here and its switch must
// stay in step.
std::string DecFormCode(const DecForm& f) {
  static const char letters[] = {'E', 'F', 'N', 'A', 'S', 'G', 'T'};
  const char letter = f.Style < 7 ? letters[f.Style] : 'A';
  std::string code(1, letter);
  code += std::to_string(f.Digits);
  return code.substr(0, 2);
}

// Values at or beyond the default bounds become words, which ParseVarInfoNumber turns back into
// those same defaults.
std::string BoundText(Extended value) {
  if (value >= DefaultUpperBound) return "infinity";
  if (value <= DefaultLowerBound) return "-infinity";
  return FormatValue(FileForm, value);
}

std::string NamePart(const std::string& line) { return line.substr(0, line.find('\t')); }

// Puts the line in place of the one with the same name part, else appends it.
void AddLine(std::vector<std::string>& lines, const std::string& line) {
  const std::string name = NamePart(line);
  for (std::string& old : lines) {
    if (old.starts_with("//")) continue;
    if (NamePart(old) == name) {
      old = line;
      return;
    }
    if (NamePart(old) > name) break;
  }
  lines.push_back(line);
}

void WriteBlockLines(const BlockRec& b, std::vector<std::string>& lines) {
  // Main-block names get no prefix; the reader takes a name without a slash as one of the main
  // block.
  const std::string prefix = b.Tag >= 1 ? AsciiUpperText(b.Name.view()) + "/" : std::string();
  for (Integer i = 1; i <= b.NAlphaVar && i < static_cast<Integer>(b.AlphaVar.size()); ++i) {
    const Integer n = b.AlphaVar[static_cast<std::size_t>(i)];
    VariableHndl v = BlockVariableAt(b, n);
    // Names that begin with "@" are left out of the file.
    if (!v || v->Name.view().starts_with("@")) continue;
    std::string line = prefix + AsciiUpperText(v->Name.view()) + "\t";
    // A string variable has its value in the field where others have the guess; the reader makes
    // the same distinction by isStringVar.
    line += v->isStringVar ? FormatNumber(v->DisplayF, v->Value) : BoundText(v->Guess);
    line += "\t" + BoundText(v->Lower) + "\t" + BoundText(v->Upper);
    line += "\t" + DecFormCode(v->DisplayF) + "\t" + std::to_string(v->Extras().Show) + "\t" + v->Units.str();
    line += "\t";
    // The key is a single digit with the comment directly behind it, so "1inlet" means a key
    // variable with the comment "inlet".
    line += v->Extras().KeyVarNo > 0 ? "1" : "0";
    if (&b == MainBlock && n < static_cast<Integer>(VariableComments.size()))
      line += VariableComments[static_cast<std::size_t>(n)];
    AddLine(lines, line);
  }
}

void WriteFunctionLines(Integer funcNo, std::vector<std::string>& lines) {
  FunctionRecHndl f = funcNo >= 1 && funcNo <= NFunctions ? FunctionTable[funcNo] : nullptr;
  if (!f) return;
  for (ParRecHndl p = f->FirstParHndl; p; p = p->next) {
    if (p->ParVarNo < 0) continue;
    // The four tabs leave the guess and both bounds empty, so that the format stands in the same
    // field as on a variable's line.
    AddLine(lines, AsciiUpperText(f->Name.view()) + "/" + AsciiUpperText(p->Name.view()) + "\t\t\t\t" +
                       DecFormCode(p->DisplayF) + "\t" + std::to_string(p->Show) + "\t" + p->Units.str());
  }
}

// The next field up to a tab; false when there is no tab after it.
bool NextField(std::string& rest, std::string& field) {
  // For "a", tab, "b" the first call gives "a" and true, the second "b" and false. False therefore
  // still delivers the last field, and callers that accept a line ending there ignore the result.
  const auto tab = rest.find('\t');
  if (tab == std::string::npos) {
    field = rest;
    rest.clear();
    return false;
  }
  field = rest.substr(0, tab);
  rest.erase(0, tab + 1);
  return true;
}

// The block of that name becomes current; else a called user function of
// that name is returned (main block current); else -1.
Integer FindVarInfoBlock(const std::string& blockName) {
  // blockName must already be in upper case. Blocks are searched before functions, so a block wins
  // over a function of the same name.
  for (BlockRec* b : BlockList)
    if (b && (b->inUse || b == MainBlock) &&
        (AsciiUpperText(b->Name.view()) == blockName || (b == MainBlock && blockName == "MAIN"))) {
      CurrentBlock = b;
      return 0;
    }
  CurrentBlock = MainBlock;
  for (Integer f = 1; f <= NFunctions; ++f)
    if (FunctionTable[f] && FunctionTable[f]->Called && AsciiUpperText(FunctionTable[f]->Name.view()) == blockName)
      return f;
  return -1;
}

// The display format, Show and units fields; false on a bad format code.
bool ReadFormatShowUnits(std::string& rest, DecForm& form, SmallInt& show, UnitString& units) {
  std::string field;
  NextField(rest, field);
  if (!field.empty()) {
    switch (field[0]) {
      case 'A': form.Style = 3; break;
      case 'E': form.Style = 0; break;
      case 'F': form.Style = 1; break;
      case 'G': form.Style = 5; break;
      case 'N': form.Style = 2; break;
      case 'S': form.Style = 4; break;
      case 'T': form.Style = 6; break;
      // An unknown letter is no error: the style stays as the caller passed it in.
      default: break;
    }
  }
  Integer digits = 0;
  // Just the second character is read, so "F3" gives 3 digits, while a code of one letter or with
  // no digit after it is refused.
  if (field.size() < 2 || !TryShortStrToInt(field.substr(1, 1), digits)) {
    SetError(100, {});
    ErrorText = "Bad display format " + field.substr(0, 10);
    return false;
  }
  form.Digits = static_cast<SmallInt>(digits);
  NextField(rest, field);
  // A minus sign is dropped, so "-2" is read as 2; text that is no number gives 1.
  if (field.starts_with("-")) field.erase(0, 1);
  Integer s = 1;
  if (!TryShortStrToInt(TrimText(field), s)) s = 1;
  show = static_cast<SmallInt>(s);
  NextField(rest, field);
  units = field;
  return true;
}

}  // namespace

Boolean ParseVarInfoNumber(std::string& rest, Extended& value) {
  // A number needs a tab behind it. One that ends the line is refused like an empty field, with
  // -9999 as the value.
  std::string field;
  if (!NextField(rest, field) || field.empty()) {
    value = -9999;
    return false;
  }
  const std::string upper = AsciiUpperText(TrimText(field));
  if (upper == "-INFINITY") {
    value = DefaultLowerBound;
    return true;
  }
  if (upper == "INFINITY") {
    value = DefaultUpperBound;
    return true;
  }
  // The point is looked for before the comma. With a comma as the separator, "1.5" is parsed as
  // "1,5", and the mark found is remembered for the names on later lines.
  for (char mark : {'.', ','}) {
    const auto p = field.find(mark);
    if (p == std::string::npos) continue;
    InputDecimalMark = mark;
    if (DecimalSeparator != mark) field[p] = DecimalSeparator;
    break;
  }
  Integer errorPos = 0;
  ParseNumberText(field, value, errorPos);
  if (errorPos != 0) {
    // Text that cannot be parsed gives 1 and a sound besides the false result.
    value = 1.0L;
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return false;
  }
  return true;
}

std::vector<std::string> VarInfoFileLines(const std::vector<VarInfoFileEntry>& entries) {
  std::vector<std::string> lines;
  for (const VarInfoFileEntry& e : entries) {
    if (e.Block) WriteBlockLines(*e.Block, lines);
    else WriteFunctionLines(e.FuncNo, lines);
  }
  std::sort(lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  if (!lines.empty() && lines.front().starts_with("//")) lines.erase(lines.begin());
  // The document's name goes in after the sort so that it stays first, where ReadVarInfoFile
  // compares it with the open document.
  if (!lines.empty() && HasFileExt(DocumentFileName, ".ZOV")) lines.insert(lines.begin(), "//" + DocumentFileName);
  return lines;
}

Boolean SaveVarInfoFile(const std::string& fileName, const std::vector<VarInfoFileEntry>& entries) {
  const std::vector<std::string> lines = VarInfoFileLines(entries);
  // With no lines to write the result is true and no file is made or replaced.
  return lines.empty() || SaveTextLines(fileName, lines);
}

Boolean SaveTextLines(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  std::string native;
  if (!ResolveNewFileName(fileName, native)) {
    ShowIOError(IoPathNotFound, fileName);
    return false;
  }
  // A code other than 0 is the failure; the message names the file as the caller gave it, not the
  // resolved path.
  if (Integer code = WriteNativeFileReplacing(native, TextFileBytes(bytes))) {
    ShowIOError(code, fileName);
    return false;
  }
  return true;
}

void ReadVarInfoFile(const std::string& fileName, Boolean allVariables, Boolean checkModel) {
  CurrentBlockScope scope(MainBlock);
  std::string native;
  if (!FileExistsWithSearch(fileName, &native)) {
    SetError(374, {fileName});
    ShowAlert(GetMessageText(374), ErrorAlert, true);
    return;
  }
  std::vector<std::string> lines;
  Integer code = 0;
  UnheldCharacter unheld;
  if (!ReadPersonTextLines(native, MaxVarInfoFileBytes, lines, code, unheld, true)) {
    ShowIOError(code, fileName);
    return;
  }
  if (!lines.empty() && lines[0].starts_with("//") && checkModel) {
    const std::string path = lines[0].substr(2);
    // File names are compared without folder and case, so the same document moved to another
    // folder raises no question.
    if (!SameTextNoCase(ExtractFileName(path), ExtractFileName(DocumentFileName))) {
      SetError(567, {path});
      if (ShowAlert(GetMessageText(567), WarningYesNo, true) != mrYes) return;
      ClearErrorState();
    }
  }
  // Asked once before the loops, so releasing the key midway cannot treat some variables
  // differently from others.
  const bool ctrl = Ui().CtrlKeyDown();
  // The file is read twice: once to find what is wrong with it, so that a
  // damaged file changes no variable, then to apply it.
  std::size_t badLine = 0;
  for (const bool apply : {false, true}) {
    // Reset for each pass, so that the second one reads the names exactly as the first did.
    InputDecimalMark = DecimalSeparator;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      if (line.starts_with("//")) continue;
      // badLine holds the line under examination, counted from 1, and goes back to 0 once the line
      // is accepted or may be skipped. A break with it set ends the pass and leads to the message
      // below.
      badLine = k + 1;
      const auto tab = line.find('\t');
      // No line of the file is without a tab, nor holds another control character.
      const bool control = std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 && c != '\t';
      });
      // An empty line has no tab either and is refused.
      if (tab == std::string::npos || control) break;
      std::string name = line.substr(0, tab);
      std::string rest = line.substr(tab + 1);
      if (DecimalSeparator != InputDecimalMark)
        std::replace(name.begin(), name.end(), DecimalSeparator == '.' ? ';' : ',', DecimalSeparator == '.' ? ',' : ';');
      std::string blockName = "MAIN";
      if (const auto slash = name.find('/'); slash != std::string::npos) {
        blockName = AsciiUpperText(name.substr(0, slash));
        name.erase(0, slash + 1);
      }
      // A block, parameter or variable the model does not have is no damage, so such a line is
      // skipped.
      badLine = 0;
      const Integer funcNo = FindVarInfoBlock(blockName);
      if (funcNo < 0) continue;
      Extended ignored = 0;
      if (funcNo > 0) {
        ParRecHndl par = nullptr;
        for (ParRecHndl p = FunctionTable[funcNo]->FirstParHndl; p; p = p->next)
          if (AsciiUpperText(p->Name.view()) == AsciiUpperText(name)) par = p;
        if (!par) continue;
        for (int f = 0; f < 3; ++f) ParseVarInfoNumber(rest, ignored);
        // Works on copies, so that a bad format code or the checking pass leaves the parameter as
        // it was.
        DecForm form = par->DisplayF;
        SmallInt show = par->Show;
        UnitString units = par->Units;
        if (!ReadFormatShowUnits(rest, form, show, units)) {
          badLine = k + 1;
          break;
        }
        if (apply) {
          par->DisplayF = form;
          par->Show = show;
          par->Units = units;
        }
        continue;
      }
      // FindVarInfoBlock also finds the main block by its own name; this lets its lines through
      // under "MAIN" alone.
      if (blockName != AsciiUpperText(CurrentBlock == MainBlock ? "MAIN" : CurrentBlock->Name.view())) continue;
      const Integer n = FindVariable(name);
      VariableHndl v = BlockVariableAt(CurrentBlock, n);
      if (!v || (!allVariables && v->InUse == 0)) continue;
      badLine = k + 1;
      if (v->isStringVar) {
        std::size_t end = 0;
        bool quoted = false;
        // A tab between single quotes belongs to the text and does not end the field.
        while (end < rest.size() && (rest[end] != '\t' || quoted)) {
          if (rest[end] == '\'') quoted = !quoted;
          ++end;
        }
        std::string text = rest.substr(0, end);
        // The tab goes with the text; min covers a text that runs to the end of the line.
        rest.erase(0, std::min(rest.size(), end + 1));
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
        // The text is interned in the second pass alone, so a refused file adds nothing to the
        // string pool.
        if (apply) v->Value = InternString(text);
        ParseVarInfoNumber(rest, ignored);
        ParseVarInfoNumber(rest, ignored);
      } else {
        Extended guess = 0, lower = 0, upper = 0;
        if (!ParseVarInfoNumber(rest, guess) || !ParseVarInfoNumber(rest, lower) ||
            !ParseVarInfoNumber(rest, upper))
          break;
        if (apply) {
          v->Guess = guess;
          v->Lower = lower;
          v->Upper = upper;
          if (ctrl) v->GuessVarNo = v->LowerVarNo = v->UpperVarNo = 0;
        }
      }
      // Has to be found before ReadFormatShowUnits uses up these fields. Format, Show, units, tab,
      // "0" has a key field; a line ending with the units has none, and then the variable keeps
      // its key number and comment.
      const bool hasKey = [&] {
        // the units are followed by a tab when a key field exists
        std::string copy = rest;
        std::string f;
        NextField(copy, f);
        NextField(copy, f);
        return NextField(copy, f);
      }();
      DecForm form = v->DisplayF;
      SmallInt show = v->Extras().Show;
      UnitString units = v->Units;
      if (!ReadFormatShowUnits(rest, form, show, units)) break;
      badLine = 0;
      if (!apply) continue;
      v->DisplayF = form;
      v->SetExtra(&VariableExtrasRec::Show, show);
      v->Units = units;
      if (CurrentBlock == MainBlock && hasKey) {
        std::string key = rest;
        // A key variable gets its own number n as KeyVarNo; "0" or an empty key gives 0.
        v->SetExtra(&VariableExtrasRec::KeyVarNo, static_cast<SmallInt>(!key.empty() && key[0] != '0' ? n : 0));
        const std::string comment = key.empty() ? std::string() : TrimText(key.substr(1));
        // The comments are indexed by variable number, so n + 1 entries are needed.
        if (static_cast<Integer>(VariableComments.size()) <= n) VariableComments.resize(static_cast<std::size_t>(n) + 1);
        VariableComments[static_cast<std::size_t>(n)] = comment;
      }
    }
    if (badLine != 0) {
      // Drops the error a helper may have set, so that the message names the line instead. The
      // return keeps the applying pass from starting after a failed check.
      ClearErrorState();
      ErrorText = "The variable information file " + fileName + " cannot be read: line " + std::to_string(badLine) +
                  " is not a line of such a file.";
      SetError(ExplainedError);
      ShowAlert(GetMessageText(ExplainedError), ErrorAlert, true);
      return;
    }
  }
}
