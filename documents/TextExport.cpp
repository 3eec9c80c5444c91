/*
 * Turns the model in memory into lines of text and back. TextExportImage writes the items in a
 * fixed order and ParseAll reads them in that same order, since a line's place alone tells its
 * meaning. ParseTextExport fills a TextExportContent without changing the model; ApplyTextExport
 * then carries it over, variables before tables, because Parametric columns refer to variables by
 * their place in the exported list. ExportLines hands out the lines and knows how many remain,
 * which bounds the counts a file may claim.
 */
#include "documents/TextExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/StoredText.h"
#include "core/VariableLookup.h"
#include "documents/DocumentHost.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelSections.h"
#include "documents/SettingsIO.h"
#include "documents/TableFiles.h"
#include "documents/TextDocuments.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

namespace {

void Line(std::string& out, std::string_view text) {
  out.append(text);
  out += "\r\n";
}
// Bytes and short integers arrive here as well, so they are written as digits and not as
// characters.
void Line(std::string& out, long long n) { Line(out, std::to_string(n)); }
void NumberLine(std::string& out, Extended v) { Line(out, ExportNumberText(v)); }

// The table block of the current table of kind, "0 0" without one.
void WriteTableBlock(std::string& out, Integer kind) {
  TTableStore* store = TableStores[kind];
  if (!store || !store->Table(store->MultipleTableID) || !WriteTable(*store, out)) {
    // Error 105 is dropped here, so that a missing table does not leave the export with an error
    // set. The "0 0" line then stands for the table, and ReadTableSize takes it as no rows, no
    // columns and no further lines.
    if (ErrorNo == 105) ClearErrorState();
    Line(out, "0 0");
  }
}

}  // namespace

// A line added, dropped or moved here needs the same change in ParseAll, and a new format number
// if older files are still to be read.
std::string TextExportImage() {
  std::string out;
  Line(out, TextExportFormat);

  const UnitInfoRec& u = ActiveUnitInfo;
  Line(out, static_cast<int>(u.Units));
  Line(out, static_cast<int>(u.Specific));
  Line(out, static_cast<int>(u.TUnits));
  Line(out, static_cast<int>(u.PUnits));
  Line(out, static_cast<int>(u.Trig));
  NumberLine(out, u.RDConv);

  const StopCriteriaRec& s = ActiveStopCriteria;
  NumberLine(out, s.ResidTol);
  NumberLine(out, s.VarChangeTol);
  Line(out, s.Iterations);
  Line(out, s.Time);

  const MinMaxSettingsRec& m = MinMaxSettings;
  Line(out, m.Maximize);
  Line(out, m.ObjectiveVar);
  Line(out, m.MaxCallsWord);
  NumberLine(out, m.RelTolerance);
  Line(out, m.IndepCount);
  // All 20 entries go out whatever IndepCount is, because the format number -854 lies below -800
  // and makes the reader expect 20.
  for (Integer i = 1; i <= MinMaxIndependentListSize; ++i) Line(out, m.IndepVars[i]);
  Line(out, m.Method);

  const std::string text = EditorPlainText();
  // The count is the line feeds plus one, and the zero character ends the last line. "A=1", CR LF,
  // "B=2" gives 2; the reader joins both lines with CR LF after each and cuts at the zero, which
  // brings back the text without an added line end.
  Line(out, static_cast<long long>(std::count(text.begin(), text.end(), '\n')) + 1);
  out += StoredTextBytes(text);
  out += '\0';
  out += "\r\n";

  // Variables: every one, or after a compile those in use or shown in a
  // Parametric column. The columns are written as export positions.
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  const Integer n = block ? block->NVars : 0;
  // Extra is cleared first, since a column number left from an earlier export would keep an unused
  // variable in the list.
  for (Integer i = 1; i <= n; ++i) block->Variable[i]->Extra = 0;
  TTableStore* parametric = TableStores[TableKindParametric];
  if (CompiledModelCurrent && parametric) {
    Integer k = 0;
    // Extra takes the 1-based column of the variable; a variable shown in two columns keeps the
    // later one. Columns whose number is outside 1..n are passed over.
    for (TDataLink* l = parametric->FirstDataLink; l; l = l->Next) {
      ++k;
      if (l->VarNo >= 1 && l->VarNo <= n) block->Variable[l->VarNo]->Extra = static_cast<SmallInt>(k);
    }
  }
  // Maps a variable number to its export position, with 0 for one left out. If the second of three
  // variables is neither in use nor shown, the positions are 1, 0, 2 and the count is 2.
  std::vector<Integer> position(static_cast<std::size_t>(n) + 1, 0);
  // The variable lines are gathered apart, because their count has to stand before them and is
  // known only after the loop.
  std::string vars;
  Integer count = 0;
  for (Integer i = 1; i <= n; ++i) {
    const VariableRec& v = *block->Variable[i];
    if (CompiledModelCurrent && v.InUse == 0 && v.Extra == 0) continue;
    position[i] = ++count;
    Line(vars, v.Name.view());
    NumberLine(vars, v.Value);
    NumberLine(vars, v.Guess);
    NumberLine(vars, v.Lower);
    NumberLine(vars, v.Upper);
    Line(vars, v.Units.view());
    Line(vars, v.DisplayF.Style);
    Line(vars, v.DisplayF.Digits);
  }
  Line(out, count);
  out += vars;

  // The table writer writes each column's variable number: for the export,
  // the variable's export position.
  std::vector<std::pair<TDataLink*, Integer>> held;
  if (parametric)
    for (TDataLink* l = parametric->FirstDataLink; l; l = l->Next) {
      // The real variable number of each column is kept here while the link carries the export
      // position. Nothing may return between this loop and the one that puts the numbers back, or
      // the model's columns would point at the wrong variables.
      held.emplace_back(l, l->VarNo);
      l->VarNo = l->VarNo >= 1 && l->VarNo <= n ? position[l->VarNo] : 0;
    }
  WriteTableBlock(out, TableKindParametric);
  for (auto& [l, varNo] : held) l->VarNo = varNo;
  // Comes after the numbers are restored, so that the table is selected again with its own
  // variable numbers and not with export positions.
  if (parametric) parametric->SelectTable(parametric->MultipleTableID);
  WriteTableBlock(out, TableKindLookup);
  return out;
}


// ---- reading -----------------------------------------------------------------------------------

namespace {

// The lines of a file; CR LF, LF and CR each end a line.
class ExportLines {
 public:
  // Text after the last line end still makes a line, while a line end at the very end of the file
  // adds no empty one. Zero characters stay inside their line, as the Equations text needs them.
  explicit ExportLines(const std::vector<Byte>& bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = static_cast<char>(bytes[i]);
      if (c == '\r' || c == '\n') {
        // Skips the LF of a CR LF pair, which would otherwise count as an extra empty line and
        // shift all that follows.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines_.push_back(std::move(line));
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines_.push_back(std::move(line));
  }
  std::size_t Remaining() const { return lines_.size() - next_; }
  bool Next(std::string& line) {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  bool Integer64(long long& v) {
    std::string t;
    if (!Next(t)) return false;
    std::string_view s = Trimmed(t);
    // from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole line: "12x" and an empty line fail, and so does a value too
    // large for 64 bits.
    return ec == std::errc() && end == s.data() + s.size();
  }
  template <typename T>
  bool Int(T& v, long long lo, long long hi) {
    long long x = 0;
    // The range is tested before the cast, so a value that does not fit T is refused and not cut
    // short, and v keeps its old value.
    if (!Integer64(x) || x < lo || x > hi) return false;
    v = static_cast<T>(x);
    return true;
  }
  bool Number(Extended& v) {
    std::string t;
    return Next(t) && TryParseExportNumber(t, v);
  }
  // Two integers on one line, "rows cols".
  bool Pair(Integer& a, Integer& b) {
    std::string t;
    if (!Next(t)) return false;
    std::string_view s = Trimmed(t);
    const std::size_t blank = s.find_first_of(" \t");
    if (blank == std::string_view::npos) return false;
    // Splits at the first blank, and each half must be one whole integer: "10 3" gives 10 and 3,
    // but "10 3 5" fails on "3 5".
    return ParseInt(Trimmed(s.substr(0, blank)), a) && ParseInt(Trimmed(s.substr(blank)), b);
  }

  // The result is a view into the caller's characters, so it must not outlive the string it was
  // made from.
  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }
  static bool ParseInt(std::string_view s, Integer& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Rows and columns of a table item, bounded by the lines that remain.
bool ReadTableSize(ExportLines& in, TextExportContent::Table& t, std::size_t linesPerColumn) {
  if (!in.Pair(t.Rows, t.Cols)) return false;
  // A table without rows is stored as 0 by 0 whatever column count the line gave, so the callers
  // then read no column and no cell lines.
  if (t.Rows <= 0) {
    t.Rows = 0;
    t.Cols = 0;
    return true;
  }
  if (t.Cols < 1) return false;
  // The product is taken in 64 bits and compared before anything is resized, so a false size
  // cannot claim huge memory. A titled Lookup table of 10 rows and 3 columns needs 3 * 3 + 10 * 3
  // = 39 lines.
  const unsigned long long need = static_cast<unsigned long long>(t.Cols) * linesPerColumn +
                                  static_cast<unsigned long long>(t.Rows) * static_cast<unsigned long long>(t.Cols);
  return need <= in.Remaining();
}

// Each cell is one line, the entered flag, a blank and the value: "1 25.5" is an entered 25.5.
// ReadTableSize must have accepted the size before, as the cell vector is sized from it.
bool ReadCells(ExportLines& in, TextExportContent::Table& t) {
  t.Cells.resize(static_cast<std::size_t>(t.Rows) * t.Cols);
  for (TextExportContent::Cell& c : t.Cells) {
    std::string line;
    if (!in.Next(line)) return false;
    std::string_view s = ExportLines::Trimmed(line);
    const std::size_t blank = s.find_first_of(" \t");
    Integer flag = 0;
    if (blank == std::string_view::npos || !ExportLines::ParseInt(s.substr(0, blank), flag)) return false;
    if (!TryParseExportNumber(s.substr(blank), c.Value)) return false;
    c.Entered = flag != 0 ? 1 : 0;
  }
  return true;
}

// Stops at the first line that does not fit, leaving c partly filled; ParseTextExport empties it
// in that case.
bool ParseAll(ExportLines& in, TextExportContent& c) {
  if (!in.Int(c.Format, -1000000, 1000000)) return false;

  // Switches read as "not 0"; the pressure unit as its number.
  long long units = 0, specific = 0, tunits = 0, trig = 0;
  if (!in.Integer64(units) || !in.Integer64(specific) || !in.Integer64(tunits)) return false;
  Byte p = 0;
  if (!in.Int(p, 0, 3)) return false;
  if (!in.Integer64(trig) || !in.Number(c.Units.RDConv)) return false;
  c.Units.Units = units != 0 ? UnitType::Eng : UnitType::SI;
  c.Units.Specific = specific != 0 ? SpecificType::Molar : SpecificType::Mass;
  c.Units.TUnits = tunits != 0 ? TUnitType::KR : TUnitType::CF;
  c.Units.PUnits = static_cast<PUnitType>(p);
  c.Units.Trig = trig != 0 ? TrigType::Radians : TrigType::Degrees;
  SetRDConvFromTrig(c.Units);
  // The export has no lines for the energy unit and the extra units, so they get fixed values.
  c.Units.EUnits = EnergyType::kJoule;
  c.Units.ExtraU = {};

  if (!in.Number(c.Stop.ResidTol) || !in.Number(c.Stop.VarChangeTol)) return false;
  // A tolerance that is no number stops no iteration: damage, not a setting.
  if (!std::isfinite(c.Stop.ResidTol) || !std::isfinite(c.Stop.VarChangeTol)) return false;
  if (!in.Int(c.Stop.Iterations, -32768, 32767) || !in.Int(c.Stop.Time, INT32_MIN, INT32_MAX)) return false;
  // A negative iteration count is replaced by 1000 and not refused.
  if (c.Stop.Iterations < 0) c.Stop.Iterations = 1000;

  MinMaxSettingsRec& m = c.MinMax;
  long long maximize = 0;
  if (!in.Integer64(maximize) || !in.Int(m.ObjectiveVar, -32768, 32767) || !in.Int(m.MaxCallsWord, 0, 65535) ||
      !in.Number(m.RelTolerance) || !in.Int(m.IndepCount, -32768, 32767))
    return false;
  m.Maximize = maximize != 0 ? 1 : 0;
  // Format -854 gives 20 entries, -800 or a positive format 10. ApplyTextExport makes the same
  // choice, and the two must stay alike.
  const Integer entries = c.Format < -800 ? MinMaxIndependentListSize : 10;
  for (Integer i = 1; i <= entries; ++i)
    if (!in.Int(m.IndepVars[i], -32768, 32767)) return false;
  if (!in.Int(m.Method, -32768, 32767)) return false;

  // The text: n lines, each cut to its first 255 characters, up to the zero.
  Integer lines = 0;
  // As the count cannot exceed the lines that remain, Next cannot fail in the loop below and its
  // result needs no test.
  if (!in.Int(lines, 0, INT32_MAX) || static_cast<std::size_t>(lines) > in.Remaining()) return false;
  std::string text;
  for (Integer i = 0; i < lines; ++i) {
    std::string line;
    in.Next(line);
    if (line.size() > TextExportLineLimit) line.resize(TextExportLineLimit);
    text += line;
    text += "\r\n";
  }
  if (std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  c.Equations = Cp1252BytesToText(text);

  Integer count = 0;
  // Each variable takes eight lines, so count * 8 is held against the remaining lines before the
  // vector is sized.
  if (!in.Int(count, 0, MaxVariables) || static_cast<std::size_t>(count) * 8 > in.Remaining()) return false;
  c.Variables.resize(static_cast<std::size_t>(count));
  for (TextExportContent::Variable& v : c.Variables) {
    if (!in.Next(v.Name) || v.Name.empty() || !in.Number(v.Value) || !in.Number(v.Guess) ||
        !in.Number(v.Lower) || !in.Number(v.Upper) || !in.Next(v.Units) || !in.Int(v.Style, 0, 255) ||
        !in.Int(v.Digits, -32768, 32767))
      return false;
    if (v.Name.size() > 30) v.Name.resize(30);
    v.Units = PrintableUnitsText(v.Units);
    if (v.Units.size() > 30) v.Units.resize(30);
    // Bounds of 1E+98 or more in size become the default bounds, for example 9.99E+98 the default
    // upper one. This comes before StoredVarInfoSound, which thus judges the bounds that will be
    // used.
    if (v.Upper >= 1E+98L) v.Upper = DefaultUpperBound;
    if (v.Lower <= -1E+98L) v.Lower = DefaultLowerBound;
    if (std::isnan(v.Value) || !StoredVarInfoSound(v.Guess, v.Lower, v.Upper)) return false;
  }

  TextExportContent::Table& par = c.Parametric;
  if (!ReadTableSize(in, par, 1)) return false;
  par.Columns.resize(static_cast<std::size_t>(par.Cols));
  // A column's number is a place in the variable list just read, hence the range 1 to count.
  for (TextExportContent::Column& col : par.Columns)
    if (!in.Int(col.VarNo, 1, count)) return false;
  if (!ReadCells(in, par)) return false;

  TextExportContent::Table& look = c.Lookup;
  const Boolean titled = c.Format > 302 || c.Format < -302;
  if (!ReadTableSize(in, look, titled ? 3 : 1)) return false;
  look.Columns.resize(static_cast<std::size_t>(look.Cols));
  for (TextExportContent::Column& col : look.Columns) {
    if (titled) {
      if (!in.Next(col.Title) || !in.Int(col.Style, 0, 255) || !in.Int(col.Digits, -32768, 32767)) return false;
      // 254 characters leave room for the CR put in before the first "[", which makes 255 at most.
      // "T [C]" becomes "T ", CR, "[C]".
      if (col.Title.size() > 254) col.Title.resize(254);
      if (std::size_t b = col.Title.find('['); b != std::string::npos) col.Title.insert(b, 1, '\r');
    } else if (!in.Int(col.VarNo, -32768, 32767)) {
      return false;
    }
  }
  return ReadCells(in, look);
}

// The file holds the cells by rows and the store by columns, so the index is (r - 1) * Cols + c
// with c from 0: row 2 of the second of three columns is cell 4. Works on the store's current
// columns, so the new table must have been set up first.
void FillCells(TTableStore& store, const TextExportContent::Table& t) {
  Integer c = 0;
  for (TDataLink* l = store.FirstDataLink; l && c < t.Cols; l = l->Next, ++c)
    for (Integer r = 1; r <= t.Rows; ++r) {
      // A column with fewer data places than the table has rows takes what fits; TableConst is
      // measured separately.
      if (static_cast<std::size_t>(r) > l->Data.size()) break;
      const TextExportContent::Cell& cell = t.Cells[static_cast<std::size_t>(r - 1) * t.Cols + c];
      l->Data[r - 1] = cell.Value;
      if (static_cast<std::size_t>(r) <= l->TableConst.size()) l->TableConst[r - 1] = cell.Entered;
    }
}

}  // namespace

Boolean ParseTextExport(const std::vector<Byte>& bytes, const std::string& fileName, TextExportContent& content) {
  ExportLines in(bytes);
  content = TextExportContent{};
  if (ParseAll(in, content)) return true;
  // Emptied again, so that a caller that overlooks the false result finds no half-read content.
  content = TextExportContent{};
  SetError(100);
  ErrorText = "Error in reading " + fileName;
  return false;
}

Boolean ApplyTextExport(const TextExportContent& c, Boolean merge) {
  // Merging ends here, before any setting, variable or table is touched.
  if (merge) {
    DocumentHost().InsertEquationsText(c.Equations);
    return true;
  }
  ActiveUnitInfo = c.Units;
  // The stop criteria are copied field by field, so fields the export does not carry keep their
  // values.
  ActiveStopCriteria.ResidTol = c.Stop.ResidTol;
  ActiveStopCriteria.VarChangeTol = c.Stop.VarChangeTol;
  ActiveStopCriteria.Iterations = c.Stop.Iterations;
  ActiveStopCriteria.Time = c.Stop.Time;
  MinMaxSettingsRec& m = MinMaxSettings;
  m.Maximize = c.MinMax.Maximize;
  m.ObjectiveVar = c.MinMax.ObjectiveVar;
  m.MaxCallsWord = c.MinMax.MaxCallsWord;
  m.MaxCalls = m.MaxCallsWord;
  m.RelTolerance = c.MinMax.RelTolerance;
  m.IndepCount = c.MinMax.IndepCount;
  const Integer entries = c.Format < -800 ? MinMaxIndependentListSize : 10;
  for (Integer i = 1; i <= entries; ++i) m.IndepVars[i] = c.MinMax.IndepVars[i];
  // IndepVars counts from 1 and IndepVarsOld from 0, so IndepVarsOld[0] takes IndepVars[1], up to
  // the tenth entry.
  for (Integer i = 0; i < 10; ++i) m.IndepVarsOld[i] = m.IndepVars[i + 1];
  m.Method = c.MinMax.Method;

  LoadPlainEquations(c.Equations);

  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (block) {
    CurrentBlockScope scope(block);
    // The block is emptied so that the variables, added in file order, get the numbers 1, 2, 3 and
    // so on that the Parametric columns use.
    ClearBlockVariables(*block);
    for (const TextExportContent::Variable& src : c.Variables) {
      const Integer before = block->NVars;
      AddVariable(src.Name);
      // An unchanged count means that no variable was added. The loop ends there, since going on
      // would write the values into the previous variable and shift the numbers of those after it.
      if (block->NVars == before) break;
      VariableRec& v = *block->Variable[block->NVars];
      v.Value = src.Value;
      v.Guess = src.Guess;
      v.Lower = src.Lower;
      v.Upper = src.Upper;
      v.Units = src.Units;
      v.DisplayF.Style = src.Style;
      v.DisplayF.Digits = src.Digits;
      // Show and the uncertainty are not part of the export and get starting values.
      v.SetExtra(&VariableExtrasRec::Show, 1);
      v.SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
    }
  }

  if (c.Parametric.Rows > 0) {
    MultipleTableRec* table = MultipleTableSetup(TableKindParametric, "Table 1", c.Parametric.Rows, c.Parametric.Cols);
    // The settings, text and variables set above stay changed when false is returned here.
    if (!table) return false;
    TTableStore& store = *TableStores[TableKindParametric];
    Integer k = 0;
    for (TDataLink* l = store.FirstDataLink; l && k < c.Parametric.Cols; l = l->Next, ++k) {
      l->VarNo = c.Parametric.Columns[k].VarNo;
      // The test is needed because fewer variables than the file lists may have been added.
      if (block && l->VarNo <= block->NVars) l->Title = block->Variable[l->VarNo]->Name.view();
    }
    FillCells(store, c.Parametric);
    store.SelectTable(store.MultipleTableID);
    // Runs after FillCells, as the column's figures have to come from the cells just filled in.
    for (Integer col = 1; col <= c.Parametric.Cols; ++col) store.FillSumAvg(col);
  }
  if (c.Lookup.Rows > 0) {
    MultipleTableRec* table = MultipleTableSetup(TableKindLookup, "Lookup 1", c.Lookup.Rows, c.Lookup.Cols);
    if (!table) return false;
    TTableStore& store = *TableStores[TableKindLookup];
    const Boolean titled = c.Format > 302 || c.Format < -302;
    Integer k = 0;
    for (TDataLink* l = store.FirstDataLink; l && k < c.Lookup.Cols; l = l->Next, ++k) {
      const TextExportContent::Column& col = c.Lookup.Columns[k];
      if (titled) {
        l->Title = col.Title;
        l->LForm.Style = col.Style;
        l->LForm.Digits = col.Digits;
        // Display style 4 marks a column of texts, so the flag has to follow the style.
        l->isStrVar = col.Style == 4;
      } else {
        l->VarNo = col.VarNo;
      }
    }
    FillCells(store, c.Lookup);
    store.SelectTable(store.MultipleTableID);
  }
  return true;
}
