/*
 * Runs the macro statements that create, overlay, duplicate and rename plots, and supplies the
 * token, value, plot and table readers they rely on. PlotCurveMacroCommand picks a handler by the
 * first word and hands it the rest of the statement, which NextMacroToken shortens with each token
 * taken. PlotCurve gathers the options in a PlotSetupState and then lets NewPlotLine add the curve
 * to the target plot. Plot numbers and table positions count from 1, and a plot number of 0 means
 * not found. Failures go through the shared error state, whose ErrorNo also ends the option loop.
 */
#include "macro/MacroPlotCommands.h"

#include <algorithm>
#include <cmath>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/StoredText.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroHost.h"
#include "macro/MacroPlotHost.h"
#include "macro/MacroPlotShared.h"
#include "plots/MacroColors.h"
#include "plots/CurveTitles.h"
#include "plots/PlotDrags.h"
#include "plots/PlotWindowState.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"
#include "plots/PlotSetup.h"
#include "plots/XYZPlotSetup.h"

// ---- shared by the plot commands ----

std::string NextMacroToken(std::string& rest) {
  std::string token;
  SplitNextToken(rest, token);
  return token;
}

Integer MacroPlotCount() { return static_cast<Integer>(MacroPlotHost().PlotCaptions().size()); }

// Plot numbers start at 1 and PlotList at 0, so plot 1 is PlotList[0]. A number outside the list
// gives null, which callers have to test.
MultiplePlotRec* MacroPlotAt(Integer n) {
  if (n < 1 || n > static_cast<Integer>(PlotList.size())) return nullptr;
  return PlotList[static_cast<std::size_t>(n - 1)].get();
}

// A quoted token without a '$' is compared with the plot captions in any letter case, and the
// first match wins. Every other form goes to PlotTabIndexOfArgument. The length test keeps a lone
// quote from counting as both the opening and the closing one.
Integer MacroPlotReference(const std::string& token) {
  if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'' && token.find('$') == std::string::npos) {
    const std::vector<std::string> captions = MacroPlotHost().PlotCaptions();
    std::string name = token;
    if (!UnquoteFileArgument(name)) return 0;
    for (std::size_t i = 0; i < captions.size(); ++i)
      if (SameTextNoCase(captions[i], name)) return static_cast<Integer>(i) + 1;
    return 0;
  }
  return PlotTabIndexOfArgument(token);
}

// A sign does not count as a number start, so "-3" is treated by the callers as a name and not as
// a literal.
Boolean MacroNumberStart(std::string_view text) {
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == DecimalSeparator);
}

// On false, value is left untouched. A variable that exists but has InUse at 0 or above is refused
// just like an unknown one.
Boolean MacroVariableValue(const std::string& name, Extended& value) {
  const VariableRec* v = macro_words::MainVariable(name);
  if (v == nullptr || v->InUse >= 0) return false;
  value = v->Value;
  return true;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Infinity and NaN are turned into 0
// first, because llround has no defined result for them.
Integer RoundedMacroValue(Extended value) {
  if (!std::isfinite(static_cast<double>(value))) return 0;
  return static_cast<Integer>(std::clamp<Extended>(std::llround(static_cast<double>(value)), -2147483647.0L,
                                                   2147483647.0L));
}

// Replaces token by the text it stands for. An unquoted token containing '$' is read as a string
// variable, a quoted one is unquoted, and a bare word only has its quotes removed. False means
// that the token could not be resolved and the caller must stop.
Boolean ResolveStringToken(std::string& token) {
  if ((token.empty() || token[0] != '\'') && token.find('$') != std::string::npos) {
    std::string text;
    if (!MacroStringVariable(token, text)) {
      // The variable gave no text. It is made here if need be, and only a name that cannot be a
      // variable (result 0) is an error.
      if (FindOrAddMacroVariable(token) == 0) {
        SetError(ItemNotFoundError, {"String variable " + token});
        return false;
      }
      // A variable that can exist but has no text yet counts as empty, so the caller gets success
      // with an empty token and must check for that itself where it matters.
      text.clear();
    }
    token = text;
    return true;
  }
  if (!token.empty() && token[0] == '\'') return UnquoteFileArgument(token);
  RemoveQuotesAnsi(token);
  return ErrorNo <= 0;
}

// Entry 0 is a filler so that kind can index the array directly. The array ends at kind 4, so a
// larger NTableKinds needs a new name here, or the lookup would read past the end.
std::string MacroTableKindName(Integer kind) {
  static const char* const names[] = {"", "Parametric", "Lookup", "Arrays", "Integral"};
  return kind >= 1 && kind <= NTableKinds ? names[kind] : "";
}

// The order of the tests matters: the range check protects the array index, and the null check
// protects the access to Tables.
Boolean MacroTableWindowExists(Integer kind) {
  return kind >= 1 && kind <= NTableKinds && TableStores[kind] != nullptr && !TableStores[kind]->Tables.empty();
}

Integer MacroTableRows(Integer kind) {
  if (!MacroTableWindowExists(kind)) return 0;
  Integer rows = 0, cols = 0;
  TableStores[kind]->MultipleTableRowsCols(0, rows, cols);
  return std::max<Integer>(rows, 0);
}

// A missing window or a position outside the store is ignored without an error, so callers may
// pass a position they have not checked.
void SelectMacroTable(Integer kind, Integer position) {
  if (!MacroTableWindowExists(kind)) return;
  TTableStore* store = TableStores[kind];
  if (position < 1 || position > static_cast<Integer>(store->Tables.size())) return;
  const MultipleTableRec* table = store->Tables[static_cast<std::size_t>(position - 1)];
  // The window follows when there is one; the store is the truth either way.
  if (table) MacroHost().SelectTableTab(static_cast<MacroTableKind>(kind), table->Name.str());
  // SelectTable is called only if the store does not already stand on position after the tab
  // selection above.
  if (store->MultipleTableID != position) store->SelectTable(position);
}

// Accepts a string variable, a quoted table name, or a prefix with a number: "PAR2" gives kind 1,
// position 2. A position from a name does exist, but one from a number is not compared with the
// store. On false an error has been raised, and kind may already have been changed.
Boolean ReadMacroTableOption(const std::string& value, const std::string& statement, Integer& kind,
                             Integer& position) {
  std::string v = value;
  if ((v.empty() || v[0] != '\'') && (v.ends_with('$') || v.find("$[") != std::string::npos)) {
    std::string text;
    if (!MacroStringVariable(v, text)) {
      SetError(ItemNotFoundError, {"String variable " + value});
      return false;
    }
    // The text is quoted again so that it takes the name branch below. A variable holding PAR2
    // therefore means a table called PAR2, not the second parametric table.
    v = MacroQuotedText(text);
  }
  if (!v.empty() && v[0] == '\'') {
    std::string name = v;
    if (!UnquoteFileArgument(name)) return false;
    // Every kind by name, Arrays and Integral too, so that their recorded
    // lines replay.
    for (Integer k = 1; k <= NTableKinds; ++k) {
      // Skipping kinds without tables also protects the dereference below. If two kinds hold a
      // table of the same name, the lower kind number wins.
      if (!MacroTableWindowExists(k)) continue;
      const auto& tables = TableStores[k]->Tables;
      for (std::size_t i = 0; i < tables.size(); ++i)
        if (tables[i] && SameTextNoCase(tables[i]->Name.str(), name)) {
          kind = k;
          position = static_cast<Integer>(i) + 1;
          return true;
        }
    }
    RaiseMacroError(MessageTextWith(ItemNotFoundError, {"Table " + name}));
    return false;
  }
  const std::string upper = AsciiUpperText(v);
  struct Prefix {
    const char* Text;
    Integer Kind;
  };
  static const Prefix prefixes[] = {{"PAR", 1}, {"LOOK", 2}, {"ARR", 3}, {"INT", 4}};
  for (const Prefix& p : prefixes) {
    const std::string_view prefix(p.Text);
    if (!upper.starts_with(prefix)) continue;
    std::string rest = upper.substr(prefix.size());
    kind = p.Kind;
    // Arrays may come without a position: "ARR" and "ARRAYS" both mean position 1, while "ARR2"
    // keeps its 2.
    if (kind == 3 && (rest.empty() || rest[0] < '1' || rest[0] > '9')) rest = "1";
    Integer n = 0;
    if (!TryShortStrToInt(rest, n)) {
      // For kind 4 the remainder may be letters, as in "INTEGRAL", which leaves "EGRAL" and means
      // position 1. For the other kinds the break leads to the error below the loop.
      if (kind != 4) break;  // a position that is no whole number is an unknown option
      n = 1;
    }
    position = n;
    return true;
  }
  RaiseMacroError(MessageTextWith(UnrecognizedPlotOptionError, {statement}));
  return false;
}

namespace {

// ---- NEWPLOT, NEWXYPLOT, OVERLAYPLOT, DUPLICATEPLOT, RENAMEPLOT ----

// The document stores a plot's name: one it cannot hold is refused now,
// never stored as a '?' or an escape.
bool StorablePlotName(const std::string& name) {
  UnstorableText unheld;
  if (StorableText(name, unheld)) return true;
  RaiseMacroError(UnstorableTextMessage("The plot name", unheld));
  return false;
}

// The plot whose caption equals name, any letter case; 0 for none.
Integer PlotOfCaption(const std::string& name) {
  const std::vector<std::string> captions = MacroPlotHost().PlotCaptions();
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (SameTextNoCase(captions[i], name)) return static_cast<Integer>(i) + 1;
  return 0;
}

// Takes the plot reference first and the new name second. Both are checked before the caption is
// set, so a refused statement leaves the old caption in place.
void RenamePlot(MacroStatement& s, std::string& rest) {
  MacroLog(s.Text, s);
  if (!MacroPlotHost().PlotWindowExists()) return;
  const std::string token = NextMacroToken(rest);
  const Integer n = MacroPlotReference(token);
  if (n < 1 || n > MacroPlotCount()) {
    SetError(ItemNotFoundError, {"Plot " + token});
    return;
  }
  std::string name;
  if (!ResolveFileNameArgument(NextMacroToken(rest), name) || name.empty() || !StorablePlotName(name)) return;
  MacroPlotHost().SetPlotCaption(n, name);
  MacroPlotHost().RepaintPlot();
}

void DuplicatePlot(MacroStatement& s, std::string& rest) {
  MacroLog("DUPLICATEPLOT " + rest, s);
  if (!MacroPlotHost().PlotWindowExists()) return;
  std::string name = NextMacroToken(rest);
  if (name == "NAME") name = NextMacroToken(rest);
  if (!ResolveStringToken(name)) return;
  // The new name is optional, but when given it is checked before anything is copied, so a name
  // that cannot be stored leaves no copy behind.
  std::string newName = NextMacroToken(rest);
  if (!newName.empty() && (!ResolveStringToken(newName) || !StorablePlotName(newName))) return;
  const Integer n = PlotOfCaption(name);
  if (n == 0) {
    SetError(ItemNotFoundError, {"Plot " + name});
    return;
  }
  TMacroPlotHost& host = MacroPlotHost();
  host.StorePlot(CurrentPlotNo);
  if (!host.DuplicatePlot(n)) return;
  // Counted after the copying, since the copy is taken to be the last plot: with three plots
  // before, it is number 4.
  const Integer copy = MacroPlotCount();
  if (!newName.empty()) host.SetPlotCaption(copy, newName);
  host.SelectPlot(copy);
  host.ShowPlotWindow();
  host.RepaintPlot();
}

// The item of columns (0-based) that name names, any letter case; -1 for none.
Integer ColumnItem(const std::vector<PlotSetupColumn>& columns, const std::string& name) {
  // Only the first 30 characters of the trimmed name are compared, the same length that PlotCurve
  // keeps in AxisName.
  const std::string wanted = TrimText(name).substr(0, 30);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (SameTextNoCase(columns[i].Name, wanted)) return static_cast<Integer>(i);
  return -1;
}

// LINE, SYMBOL: a whole number, or a macro variable's rounded value; false
// with error 321 for anything else.
Boolean StyleNumber(const std::string& value, SmallInt& field) {
  if (MacroNumberStart(value)) {
    Integer n = 0;
    // Text that starts like a number but does not parse leaves field as it was and still counts as
    // handled. A parsed value is limited to the SmallInt range, so 40000 becomes 32767.
    if (TryShortStrToInt(value, n)) field = static_cast<SmallInt>(std::clamp<Integer>(n, -32768, 32767));
    return true;
  }
  Extended v = 0;
  if (MacroVariableValue(value, v)) {
    field = static_cast<SmallInt>(std::clamp<Integer>(RoundedMacroValue(v), -32768, 32767));
    return true;
  }
  SetError(NotDefinedError, {value});
  return false;
}

// Sizes run from 4 to 18, but the two sources differ outside that range: a literal 25 is ignored
// and field keeps its value, while a variable holding 25 gives 18.
void SymbolSizeValue(const std::string& raw, SmallInt& field) {
  const std::string value = TrimLeftText(raw);
  if (MacroNumberStart(value)) {
    Integer n = 0;
    if (TryShortStrToInt(value, n) && n >= 4 && n <= 18) field = static_cast<SmallInt>(n);
    return;
  }
  Extended v = 0;
  if (MacroVariableValue(value, v)) {
    field = static_cast<SmallInt>(std::clamp<Integer>(RoundedMacroValue(v), 4, 18));
    return;
  }
  SetError(NotDefinedError, {value});
}

// A macro variable takes precedence over a colour name of the same spelling. Anything else,
// numbers included, goes to ColorNameToNumber, and both results are held to 0 to 16, so a variable
// holding 20 gives 16.
void ColorValue(const std::string& value, SmallInt& field) {
  Extended v = 0;
  if (!MacroNumberStart(value) && MacroVariableValue(value, v))
    field = static_cast<SmallInt>(std::clamp<Integer>(RoundedMacroValue(v), 0, 16));
  else
    field = static_cast<SmallInt>(std::clamp<Integer>(ColorNameToNumber(value), 0, 16));
}

// Works in three stages: find or create the target plot, read the options into the curve record,
// then set the axis limits and add the curve. A new plot exists before its options are read, so
// the exits that must not leave it behind call DisposePlot, always guarded by !overlay because an
// overlay's target belongs to the user.
void PlotCurve(MacroStatement& s, std::string& rest, Boolean overlay) {
  TMacroPlotHost& host = MacroPlotHost();
  std::string log;
  MultiplePlotRec* target = nullptr;
  Integer plotNo = 0;
  Integer curves = 0;
  if (overlay) {
    std::string token = NextMacroToken(rest);
    if (AsciiUpperText(token) == "NAME") token = NextMacroToken(rest);
    Integer n = MacroPlotReference(token);
    // A reference that matches no plot falls back to the current plot. The error comes only if
    // that one does not exist either.
    if (n == 0) n = CurrentPlotNo;
    if (n < 1 || n > MacroPlotCount() || !MacroPlotAt(n)) {
      RaiseMacroError(MessageTextWith(PlotWindowMissingMessage, {token}));
      return;
    }
    host.SelectPlot(n);
    plotNo = n;
    target = MacroPlotAt(n);
    curves = target->CurveCount();
    log = "OVERLAYXYPlot " + std::to_string(curves) + " ";
  } else {
    host.StorePlot(CurrentPlotNo);
    target = host.CreatePlot();
    if (!target) return;
    plotNo = MacroPlotCount();
    host.SelectPlot(plotNo);
    log = "NEWXYPLOT ";
  }
  // Logs the statement as rebuilt from the options read so far, not as written. log is captured by
  // reference, so each exit after this point records how far the reading came.
  const auto logLine = [&] {
    if (s.Log) MacroLog(log, s);
  };

  PlotSetupState st;
  st.IsOverlay = overlay;
  st.isNewPlot = !overlay;
  st.MPRPtr = target;
  st.TN = TableKindParametric;
  st.Offset = 0;
  PlotInfoRec& a = st.aPlotInfo;
  // An overlay gets the next curve number: on a plot with two curves it is 3.
  a.PlotNo = static_cast<SmallInt>(overlay ? curves + 1 : 1);
  a.DoSpline = 0;
  a.HotWire = false;
  a.LineNo = a.SymbolNo = a.ColorNo = 1;
  a.SymbolSize = 6;
  a.XScale = a.YScale = 1;
  const PlotInfoRec* first = target->PlotWInfo.FirstPlotInfo;
  for (int j = 0; j < 2; ++j) {
    // An overlay takes over the scale type and interval of the plot's first curve, since it is
    // drawn on axes that already exist.
    a.LogLinear[j] = overlay && first ? first->LogLinear[j] : 0;
    if (overlay && first) a.Interval[j] = first->Interval[j];
    a.GridLines[j] = false;
    a.Ticksat239[j] = false;
    a.ZeroLine[j] = false;
    a.DoUncertainty[j] = false;
    a.MinorTicks[j] = 1;
    a.Style[j] = 3;
    a.PlotDigits[j] = 3;
    a.AxisVar[j] = 0;
  }
  a.ConstValue = 0;
  a.PlotTableID = 0;
  // A FirstRun of 0 means that no range has been chosen yet, and the finish then takes all rows.
  a.FirstRun = a.LastRun = 0;
  std::string plotName;
  Boolean named = false;
  Boolean legend = false;

  // X and Y are looked up in this list and TABLE replaces it, so TABLE has to come before X and Y
  // in the statement.
  std::vector<PlotSetupColumn> columns = PlotSetupColumns(st.TN);
  while (!TrimText(rest).empty() && ErrorNo <= 0) {
    const std::string word = NextMacroToken(rest);
    const std::string upper = AsciiUpperText(word);
    std::string last = upper;
    if (upper == "NAME") {
      std::string value = NextMacroToken(rest);
      log += " NAME=" + value;
      if (!ResolveStringToken(value)) break;
      plotName = value;
      named = true;
      last = AsciiUpperText(value);
    } else if (upper == "TABLE") {
      const std::string value = AsciiUpperText(NextMacroToken(rest));
      log += "  TABLE=" + value;
      Integer kind = 0, position = 0;
      if (!ReadMacroTableOption(value, s.Text, kind, position)) {
        logLine();
        return;
      }
      st.TN = kind;
      a.PlotTableID = static_cast<SmallInt>(position);
      if (MacroTableWindowExists(kind)) {
        if (position > 0) SelectMacroTable(kind, position);
        // TABLE sets the range back to all rows, so a range such as 2..8 counts only when it
        // follows TABLE.
        a.FirstRun = 1;
        a.LastRun = MacroTableRows(kind);
      }
      columns = PlotSetupColumns(st.TN);
      last = value;
    } else if (upper == "X" || upper == "Y") {
      const std::string value = NextMacroToken(rest);
      const int j = upper == "X" ? 0 : 1;
      log += "  " + upper + "=" + value;
      if (!MacroTableWindowExists(st.TN)) break;  // said at Finish
      const Integer item = ColumnItem(columns, value);
      if (item < 0) {
        RaiseMacroError(MessageTextWith(NotInTableError, {value, MacroTableKindName(st.TN)}));
        if (j == 1) {
          // A wrong Y leaves no new plot behind, and the run goes on.
          if (!overlay) host.DisposePlot(plotNo);
          ClearErrorState();
        }
        logLine();
        return;
      }
      const PlotSetupColumn& c = columns[static_cast<std::size_t>(item)];
      a.AxisVar[j] = static_cast<SmallInt>(c.VarNo);
      a.AxisName[j] = c.Name.substr(0, 30);
      a.AxisUnits[j] = c.Units;
      last = AsciiUpperText(value);
    } else if (word.find("..") != std::string::npos) {
      log += " " + word;
      const std::size_t dots = word.find("..");
      const Extended lo = ReadMacroValue(word.substr(0, std::min<std::size_t>(dots, 30)));
      const Extended hi = ReadMacroValue(TrimLeftText(word.substr(dots + 2)).substr(0, 30));
      if (lo == NoMacroValue || hi == NoMacroValue) {
        SetError(UnrecognizedPlotOptionError, {""});
        logLine();
        return;
      }
      const Integer rows = MacroTableRows(st.TN);
      const Integer f = RoundedMacroValue(lo), l = RoundedMacroValue(hi);
      // Each end is checked by itself. After a TABLE with 10 rows, "3..50" sets FirstRun to 3 and
      // leaves LastRun at 10.
      if (f >= 1 && f <= rows) a.FirstRun = f;
      if (l >= 1 && l <= rows) a.LastRun = l;
      log += "  " + std::to_string(a.FirstRun) + ".." + std::to_string(a.LastRun);
    } else if (upper == "LINE" || upper == "SYMBOL") {
      const std::string value = NextMacroToken(rest);
      log += "  " + upper + "=" + value;
      // The result needs no test here: an error set inside ends the loop through its ErrorNo
      // condition.
      StyleNumber(value, upper == "LINE" ? a.LineNo : a.SymbolNo);
      last = AsciiUpperText(value);
    } else if (upper == "SYMBOLSIZE") {
      const std::string value = NextMacroToken(rest);
      SymbolSizeValue(value, a.SymbolSize);
      last = AsciiUpperText(value);
    } else if (upper == "COLOR") {
      const std::string value = AsciiUpperText(NextMacroToken(rest));
      log += "  COLOR=" + value;
      ColorValue(value, a.ColorNo);
      last = value;
    }
    // YScale 2 selects the right-hand axis, which only an overlay can ask for. In a new plot the
    // word RIGHT has no effect.
    if (last == "RIGHT" && overlay) a.YScale = 2;
    // The legend goes on once the curve has placed the plot's axes.
    if (last == "LEGEND") legend = true;
  }
  if (named && !StorablePlotName(plotName)) {
    if (!overlay) host.DisposePlot(plotNo);
    logLine();
    return;
  }

  // Finish.
  if (!MacroTableWindowExists(st.TN)) {
    RaiseMacroError(MessageTextWith(PlotTableMissingError, {MacroTableKindName(st.TN)}));
    logLine();
    return;
  }
  if (a.AxisVar[0] > 0 && a.AxisVar[1] > 0) {
    if (a.FirstRun == 0) {
      a.FirstRun = 1;
      a.LastRun = MacroTableRows(st.TN);
    }
    a.SymbolShowEvery = 1;
    st.Columns = columns;
    for (int j = 0; j < 2; ++j) {
      // MinMax wants the column's place in the list, while the curve record holds its VarNo, so
      // the place is searched for again.
      const Integer item = [&] {
        for (std::size_t i = 0; i < columns.size(); ++i)
          if (columns[i].VarNo == a.AxisVar[j]) return static_cast<Integer>(i);
        return Integer{-1};
      }();
      // Must run before the branches below, which read the limits, interval and tick count it
      // leaves in st. It works on one axis per pass.
      MinMax(st, j, {item}, a.LogLinear[j] == 1);
      if (!overlay || !first) {
        a.MinV[j] = st.tMinV[j];
        a.MaxV[j] = st.tMaxV[j];
        a.Interval[j] = st.tIntervalV[j];
      } else if (a.YScale == 2) {
        // The first curve already on the right-hand scale sets the limits. If there is none, this
        // curve's own data do.
        const PlotInfoRec* right = first;
        while (right && right->YScale != 2) right = right->next;
        if (right) {
          a.MinV[j] = right->MinV[j];
          a.MaxV[j] = right->MaxV[j];
        } else {
          a.MinV[j] = st.tMinV[j];
          a.MaxV[j] = st.tMaxV[j];
          // The interval copied from the first curve belongs to the left axis, so a new right axis
          // gets its own: limits 0 to 100 with 5 major ticks give 20. The test also prevents a
          // division by zero.
          if (j == 1 && st.MajorTicksMacro > 0) a.Interval[1] = (a.MaxV[1] - a.MinV[1]) / st.MajorTicksMacro;
        }
      } else {
        // On the left axis the overlay keeps the first curve's limits, so that both curves are
        // read against the same scale.
        a.MinV[j] = first->MinV[j];
        a.MaxV[j] = first->MaxV[j];
      }
      a.MajorTicks[j] = static_cast<SmallInt>(st.MajorTicksMacro);
    }
  }
  a.TableNo = static_cast<SmallInt>(st.TN);
  // A false result without an error is taken as a curve without points. If an error is already
  // set, it is left as it is and the statement is only logged.
  if (NewPlotLine(st, *target, host.CurveSetupHost())) {
    // The working copy was loaded before the curve existed.
    const PlotInfoRec* made = target->PlotWInfo.FirstPlotInfo;
    while (made && made->next) made = made->next;
    if (legend && made) AddLegendText(*target, *made);
    host.SelectPlot(plotNo);
    if (named) host.SetPlotCaption(plotNo, plotName);
    if (MacroRunning) host.ShowPlotWindow();
    host.RepaintPlot();
  } else if (ErrorNo <= 0) {
    // A curve without points leaves nothing to look at: the macro must not
    // go on (and save) as if the plot were there.
    if (!overlay) host.DisposePlot(plotNo);
    // The message starts with the command word as the user wrote it, followed by the quoted plot
    // name if one was given.
    macro_words::TokenReader command(s.Text);
    std::string text = command.Next();
    if (named) text += " " + MacroQuotedText(plotName);
    RaiseMacroError(text + ": " + GetMessageText(NoDataMessage));
  }
  logLine();
}

}  // namespace

// Works on a copy of the statement text, so s.Text stays whole for the log and error messages.
// Handled is set only for the words known here, and before the work starts, so a statement that
// fails still counts as handled.
void PlotCurveMacroCommand(MacroStatement& s) {
  std::string rest = s.Text;
  const std::string first = AsciiUpperText(NextMacroToken(rest));
  if (first == "RENAMEPLOT") {
    s.Handled = true;
    RenamePlot(s, rest);
  } else if (first == "DUPLICATEPLOT") {
    s.Handled = true;
    DuplicatePlot(s, rest);
  } else if (first == "OVERLAYPLOT") {
    s.Handled = true;
    PlotCurve(s, rest, true);
  } else if (first == "NEWXYPLOT" || first == "NEWPLOT") {
    s.Handled = true;
    PlotCurve(s, rest, false);
  }
}
