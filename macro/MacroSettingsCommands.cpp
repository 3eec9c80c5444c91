// VARINFO, DEFVARINFO, UPDATEGUESS, RESETGUESS, RESET and STOPCRIT.
#include <algorithm>
#include <string>

#include "compiler/MainBlockVariable.h"
#include "compiler/BlockVariables.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "shell/OptionsRules.h"

using namespace macro_words;

namespace {

// A bound or guess as the dialogs record it: a number (signed too), a
// variable's value rounded, or INF and -INF.
bool ReadSettingValue(const std::string& token, Extended& value) {
  // Tries the infinities, then a macro value, then a plain number. On failure value is left alone,
  // so a caller's setting cannot be half changed.
  const std::string upper = AsciiUpperText(TrimText(token));
  if (upper.empty()) return false;
  if (upper.starts_with("-INF")) {
    value = DefaultLowerBound;
    return true;
  }
  if (upper.starts_with("INF")) {
    value = DefaultUpperBound;
    return true;
  }
  const Extended v = ReadMacroValue(upper);
  // NoMacroValue means the text did not yield a macro value, so it is parsed as a number next.
  if (v != NoMacroValue) {
    value = v;
    return true;
  }
  bool ok = false;
  const Extended parsed = TextToValue(upper, ok);
  if (!ok) return false;
  value = parsed;
  return true;
}

// The format code of VARINFO and DEFVARINFO; an empty code changes nothing.
void ApplyFormatCode(const std::string& code, DecForm& form) {
  // "F4" sets style 1 with 4 digits and "E3" style 0 with 3. H changes the style and keeps the
  // digits; any other letter gives style 3 with 3 digits.
  const std::string c = AsciiUpperText(TrimText(code));
  if (c.empty()) return;
  auto digits = [&] {
    // A character that is no digit leaves the digits as they were.
    if (c.size() > 1 && c[1] >= '0' && c[1] <= '9') form.Digits = c[1] - '0';
  };
  if (c[0] == 'F') {
    form.Style = 1;
    digits();
  } else if (c[0] == 'E') {
    form.Style = 0;
    digits();
  } else if (c[0] == 'H') {
    form.Style = 2;
  } else {
    form.Style = 3;
    form.Digits = 3;
  }
}

// The settings an item list changes: those of a variable or of a letter.
struct SettingTargets {
  // These point straight into the record being changed, so each item takes effect as soon as it is
  // read. The record must stay in place until the list is done.
  Extended* Guess;
  Extended* Lower;
  Extended* Upper;
  DecForm* Display;
  UnitString* Units;
};

// Reads the items of VARINFO (upperUnits) or DEFVARINFO. Items before an
// error stay applied; log receives what was set.
void ApplySettingItems(TokenReader& r, const SettingTargets& t, bool varInfo, const MacroStatement& s,
                       std::string& log) {
  while (!r.Done() && ErrorNo <= 0) {
    const std::string token = r.Next();
    const std::string word = AsciiUpperText(token);
    if (word.empty()) break;
    Extended* target = nullptr;
    const char* label = "Guess=";
    // A token that is no keyword is itself the guess: "VARINFO X 5" sets the guess of X to 5.
    std::string valueText = token;
    if (word == "GUESS" || word == "LOWER" || word == "UPPER") {
      target = word == "GUESS" ? t.Guess : word == "LOWER" ? t.Lower : t.Upper;
      label = word == "GUESS" ? "Guess=" : word == "LOWER" ? "Lower=" : "Upper=";
      // For VARINFO a missing value goes on as empty text, which ReadSettingValue refuses, so the
      // statement ends in a conversion error.
      valueText = r.Next();
      // DEFVARINFO ends silently at a missing value.
      if (valueText.empty() && !varInfo) return;
    } else if (word == "DISPLAY") {
      const std::string code = r.Next();
      ApplyFormatCode(code, *t.Display);
      log += "Format=" + AsciiUpperText(code) + "  ";
      continue;
    } else if (word == "UNITS") {
      std::string units = r.Next();
      // Quoted as the dialogs record them: a doubled quote inside is one.
      if (!units.empty() && units[0] == '\'' && !UnquoteMacroName(std::string(units), units)) {
        SetError(UnmatchedQuotesError, {varInfo ? "(" + s.Text + ")" : s.Text});
        return;
      }
      // Cut after unquoting, so the quotes do not count towards the 30 characters.
      if (units.size() > 30) units.resize(30);
      // VARINFO stores units in capitals; DEFVARINFO keeps them as typed.
      if (varInfo) units = AsciiUpperText(units);
      *t.Units = units;
      log += "Units=" + units + "  ";
      continue;
    } else {
      target = t.Guess;
      // DEFVARINFO takes only a number, INF or a signed value without a keyword. VARINFO also lets
      // a variable's name through to ReadSettingValue.
      if (!varInfo && !NumberToken(word) && !word.starts_with("INF") && !word.starts_with("-")) {
        SetError(DefVarInfoInstructionError, {s.Text});
        return;
      }
    }
    // Read into a local first, so the setting keeps its old value when the text cannot be read.
    Extended value = 0;
    if (!ReadSettingValue(valueText, value)) {
      // An unreadable value is refused, not stored as a mark.
      SetError(VarInfoConversionError, {s.Text});
      return;
    }
    *target = value;
    log += std::string(label) + AsciiUpperText(valueText) + "  ";
  }
}

// Compares without regard to letter case and skips null entries; nullptr when no block has the
// name.
BlockRec* BlockNamed(const std::string& name) {
  const std::string upper = AsciiUpperText(name);
  for (BlockRec* b : BlockList)
    if (b != nullptr && AsciiUpperText(b->Name.view()) == upper) return b;
  return nullptr;
}

}  // namespace

void VarInfoMacroCommand(MacroStatement& s) {
  // The keyword-end test keeps a longer word that merely begins with VARINFO from being taken as
  // this command.
  if (!s.Upper.starts_with("VARINFO") || !AtMacroKeywordEnd(s.Upper, 7)) return;
  s.Handled = true;
  // Already marked as handled, so a bare VARINFO, or one without a main block, does nothing and
  // raises no error.
  if (s.Text.find(' ') == std::string::npos || MainBlock == nullptr) return;
  TokenReader r(AfterFirstBlank(s.Text));
  std::string name = AsciiUpperText(r.Next());
  BlockRec* block = MainBlock;
  // "PUMP/ETA" addresses ETA in block PUMP; without a slash the main block is meant. An unknown
  // block ends the statement silently.
  const std::size_t slash = name.find('/');
  if (slash != std::string::npos) {
    block = BlockNamed(name.substr(0, slash));
    if (block == nullptr) return;
    name = name.substr(slash + 1);
  }
  // Only a variable name can be given settings.
  if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || static_cast<unsigned char>(name[0]) >= 0xC0) ||
      name.find_first_of(" \t=+-*/^()'\"{};:") != std::string::npos)
    return;
  Integer failure = 0;
  // The variable is added when the block does not have it yet, so settings can be given ahead of
  // its first use.
  VariableRec* v = BlockVariableAt(block, FindOrAddBlockVariable(block, name, &failure));
  if (v == nullptr) {
    // The add's own error is the statement's.
    if (failure != 0) ErrorNo = failure;
    return;
  }
  std::string log = "Setting VarInfo for " + name.substr(0, 50) + ":";
  ApplySettingItems(r, {&v->Guess, &v->Lower, &v->Upper, &v->DisplayF, &v->Units}, true, s, log);
  // Logged even after an item error, so the log shows which settings were applied before it.
  MacroLog(TrimRightText(log), s);
}

void DefVarInfoMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("DEFVARINFO") || !AtMacroKeywordEnd(s.Upper, 10)) return;
  s.Handled = true;
  if (s.Text.find(' ') == std::string::npos) return;
  TokenReader r(AfterFirstBlank(s.Text));
  const std::string letterToken = AsciiUpperText(r.Next());
  // Only the first character counts: "TEMP" sets the defaults for T.
  const char letter = letterToken.empty() ? 0 : letterToken[0];
  if (letter < 'A' || letter > 'Z') {
    Unrecognized(s);
    return;
  }
  // The range test above keeps the index within 0 to 25; T, for example, gives 19.
  DefaultVarInfoRec& d = ActiveDefaultVarInfo[static_cast<std::size_t>(letter - 'A')];
  std::string log = std::string("Setting Default VarInfo for ") + letter + "  ";
  ApplySettingItems(r, {&d.Guess, &d.Lower, &d.Upper, &d.DisplayF, &d.Units}, false, s, log);
  MacroLog(TrimRightText(log), s);
}

void UpdateGuessMacroCommand(MacroStatement& s) {
  // Only the start of the statement is tested, and nothing after the word is read.
  if (!s.Upper.starts_with("UPDATEGUESS")) return;
  s.Handled = true;
  MacroLog("Updating guess values", s);
  UpdateGuesses(-1);
}

void ResetGuessMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("RESETGUESS")) return;
  s.Handled = true;
  MacroLog("Reseting guess values", s);
  ResetGuesses(0);
}

void ResetMacroCommand(MacroStatement& s) {
  // The keyword-end test leaves RESETGUESS to its own handler, whichever of the two is called
  // first.
  if (!s.Upper.starts_with("RESET") || !AtMacroKeywordEnd(s.Upper, 5)) return;
  s.Handled = true;
  MacroLog("Reseting guess values", s);
  TokenReader r(s.Text);
  // Skips the command word, so that RESET itself is not looked up as a variable.
  r.Next();
  while (!r.Done()) {
    const std::string name = TrimText(r.Next()).substr(0, 30);
    if (name.empty()) break;
    VariableRec* v = MainVariable(name);
    // An unknown name is passed over and the names after it are still reset.
    if (v == nullptr) continue;
    v->InUse = 0;
    auto& list = MacroRun.Variables;
    // Clearing InUse is not enough: the macro keeps its own list of variables it has set, and the
    // name must leave that too.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MacroSetVariable& m) { return SameTextNoCase(m.Name, name); }),
               list.end());
  }
}

void StopCritMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "STOPCRIT") return;
  s.Handled = true;
  // The words are not checked here; ApplyStopCritMacroWords reads them and works on the active
  // criteria directly.
  const std::string rest = AfterFirstBlank(s.Text);
  MacroLog(rest, s);
  ApplyStopCritMacroWords(rest, ActiveStopCriteria);
}
