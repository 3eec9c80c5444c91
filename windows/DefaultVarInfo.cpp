/*
 * Edits the per-letter defaults directly in the shared ActiveDefaultVarInfo array and carries the
 * changes to the variables of CurrentBlock on Apply. Activate has to run first: its snapshot in
 * Backup is what Apply and MacroLines compare against and what Cancel restores. A number that
 * fails to parse sets ErrRow and ErrCol, and Apply refuses while ErrCol is 1 or more.
 */
#include "windows/DefaultVarInfo.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"

namespace {

// Both bounds are shown in this one format, so a row's own style and digits affect only how its
// guess is displayed.
const DecForm BoundForm{0, 4};

std::string StyleLetter(Byte style) {
  switch (style) {
    case 0: return "E";
    case 1: return "F";
    case 2: return "H";
    case 3: return "A";
    default: return "";
  }
}

// Any column other than 1 or 2 yields Upper, so callers must limit col to 1..3 first.
Extended& FieldOf(DefaultVarInfoRec& d, Integer col) {
  return col == 1 ? d.Guess : col == 2 ? d.Lower : d.Upper;
}

std::string MacroNumber(Extended value) { return FormatNumberAuto(value, 3); }

}  // namespace

void TDefaultVarInfoModel::Activate() {
  Backup = ActiveDefaultVarInfo;
  ErrRow = ErrCol = -1;
}

std::string TDefaultVarInfoModel::CellText(Integer row, Integer col) const {
  if (row < 0 || row >= DefaultVarInfoCount) return {};
  const DefaultVarInfoRec& d = ActiveDefaultVarInfo[static_cast<std::size_t>(row)];
  switch (col) {
    case 0: return std::string(1, static_cast<char>('A' + row));
    case 1: return FormatNumber(d.DisplayF, d.Guess);
    case 2: return FormatValue(BoundForm, d.Lower);
    case 3: return FormatValue(BoundForm, d.Upper);
    case 4: return StyleLetter(d.DisplayF.Style);
    case 5: return std::to_string(d.DisplayF.Digits);
    case 6: return d.Units.str();
    default: return {};
  }
}

std::string TDefaultVarInfoModel::EditText(Integer row, Integer col) const {
  return col == 1 || col == 2 || col == 3 || col == 6 ? CellText(row, col) : std::string();
}

void TDefaultVarInfoModel::SetEditText(Integer row, Integer col, const std::string& text) {
  if (row < 0 || row >= DefaultVarInfoCount) return;
  DefaultVarInfoRec& d = ActiveDefaultVarInfo[static_cast<std::size_t>(row)];
  if (col == 6) {
    d.Units = text;
    return;
  }
  // Besides skipping the columns that take no typed number, this keeps FieldOf from mapping them
  // to Upper.
  if (col < 1 || col > 3) return;
  bool ok = false;
  const Extended value = TextToValue(text, ok);
  if (!ok) {
    ErrRow = row;
    ErrCol = col;
    return;
  }
  FieldOf(d, col) = value;
  ErrRow = ErrCol = -1;
}

void TDefaultVarInfoModel::SetStyle(Integer row, Byte style) {
  if (row >= 0 && row < DefaultVarInfoCount) ActiveDefaultVarInfo[static_cast<std::size_t>(row)].DisplayF.Style = style;
}

void TDefaultVarInfoModel::SetDigits(Integer row, SmallInt digits) {
  if (row >= 0 && row < DefaultVarInfoCount) ActiveDefaultVarInfo[static_cast<std::size_t>(row)].DisplayF.Digits = digits;
}

Boolean TDefaultVarInfoModel::Apply() {
  // ErrorShown resets only ErrCol, so that field alone decides whether Apply is blocked.
  if (ErrCol >= 1) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return false;
  }
  if (BlockRec* b = CurrentBlock) {
    // AlphaVar is read from index 1 and holds indexes into Variable; the size checks guard against
    // either vector being shorter than expected.
    for (Integer i = 1; i <= b->NAlphaVar && i < static_cast<Integer>(b->AlphaVar.size()); ++i) {
      VariableHndl v = b->AlphaVar[static_cast<std::size_t>(i)] < static_cast<Integer>(b->Variable.size())
                           ? b->Variable[static_cast<std::size_t>(b->AlphaVar[static_cast<std::size_t>(i)])]
                           : nullptr;
      if (!v || v->Name.view().empty()) continue;
      unsigned char c = static_cast<unsigned char>(v->Name.view()[0]);
      // Folds lower case to upper: 't' (116) becomes 'T' (84). Characters between the two cases,
      // such as '[' (91), drop to 59 and are rejected by the next test.
      if (c > 'Z') c = static_cast<unsigned char>(c - 32);
      if (c < 'A' || c > 'Z') continue;
      const DefaultVarInfoRec& now = ActiveDefaultVarInfo[c - 'A'];
      const DefaultVarInfoRec& old = Backup[c - 'A'];
      // Each field is copied only if its default changed, so a new guess for T leaves the
      // individual bounds, format and units of T1 alone.
      if (now.Guess != old.Guess) v->Guess = now.Guess;
      if (now.Lower != old.Lower) v->Lower = now.Lower;
      if (now.Upper != old.Upper) v->Upper = now.Upper;
      if (!(now.DisplayF == old.DisplayF)) v->DisplayF = now.DisplayF;
      if (now.Units.view() != old.Units.view()) v->Units = now.Units;
    }
  }
  for (const std::string& line : MacroLines()) RecordMacroLine(line);
  return true;
}

// Builds one line per changed letter, holding just the fields that differ from Backup. Changing
// only the format of row 19 to style 1 with 3 digits gives "DEFVARINFO T   DISPLAY=F3".
std::vector<std::string> TDefaultVarInfoModel::MacroLines() const {
  std::vector<std::string> lines;
  for (Integer k = 0; k < DefaultVarInfoCount; ++k) {
    const DefaultVarInfoRec& now = ActiveDefaultVarInfo[static_cast<std::size_t>(k)];
    const DefaultVarInfoRec& old = Backup[static_cast<std::size_t>(k)];
    std::string parts;
    if (now.Guess != old.Guess) parts += "  GUESS=" + MacroNumber(now.Guess);
    if (now.Lower != old.Lower) parts += "  LOWER=" + MacroNumber(now.Lower);
    if (now.Upper != old.Upper) parts += "  UPPER=" + MacroNumber(now.Upper);
    if (!(now.DisplayF == old.DisplayF)) {
      switch (now.DisplayF.Style) {
        case 0: case 1: case 3:
          parts += "   DISPLAY=" + StyleLetter(now.DisplayF.Style) + std::to_string(now.DisplayF.Digits);
          break;
        // The hidden style is written with a fixed 0, whatever digits the row holds.
        case 2: parts += "   DISPLAY=H0"; break;
        default: break;
      }
    }
    if (now.Units.view() != old.Units.view()) parts += "  UNITS=" + MacroQuotedText(now.Units.view());
    if (!parts.empty()) lines.push_back("DEFVARINFO " + std::string(1, static_cast<char>('A' + k)) + parts);
  }
  return lines;
}

// Restoring the array is enough to drop unapplied edits, since variables are written only by
// Apply.
void TDefaultVarInfoModel::Cancel() { ActiveDefaultVarInfo = Backup; }
