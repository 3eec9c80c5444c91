// MODIFYAXIS, NEWCONTOURPLOT, PROPPLOT, MODIFYPLOT, ADDPLOTTEXT, DELETEPLOT.
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "macro/ContourMacroLines.h"
#include "macro/MacroArguments.h"
#include "macro/MacroPlotCommands.h"
#include "macro/MacroPlotHost.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroPlotShared.h"
#include "platform/FileNames.h"
#include "plots/MacroColors.h"
#include "plots/PlotDrags.h"
#include "plots/PlotWindowState.h"
#include "tables/TableStore.h"
#include "plots/PropertyPlotBuild.h"
#include "plots/PropertyPlotModel.h"
#include "plots/XYZPlotSetup.h"

namespace {

// Refuses empty text and text that does not parse, and also a number that is not finite once it is
// a double, so infinities and NaN stay out of axis limits, plot sizes and text positions.
Boolean ReadNumber(const std::string& text, Extended& value) {
  return !text.empty() && TryParseNumber(text, value) && std::isfinite(static_cast<double>(value));
}

// ---- MODIFYAXIS ----

Boolean SelectPlotReference(const std::string& token, Integer& plot) {
  // Plot numbers run from 1 to MacroPlotCount(). The caller's plot number is written only after
  // this check, so it is unchanged when the reference fails, and the error names the token as it
  // was typed.
  const Integer n = MacroPlotReference(token);
  if (n < 1 || n > MacroPlotCount()) {
    SetError(ItemNotFoundError, {"Plot " + token});
    return false;
  }
  MacroPlotHost().SelectPlot(n);
  plot = n;
  return true;
}

}  // namespace

// The axis word must come directly after the keyword. The options after it are gathered in one
// request and applied by a single host.ModifyAxis call near the end, so an illegal limit returns
// with no axis changed, although a NAME or PLOT read earlier has already switched plots. Words the
// loop does not know are skipped.
void ModifyAxisMacroCommand(MacroStatement& s) {
  std::string rest = s.Upper;
  if (NextMacroToken(rest) != "MODIFYAXIS") return;
  s.Handled = true;
  TMacroPlotHost& host = MacroPlotHost();
  // The current plot is meant unless NAME or PLOT says otherwise. The number may be 0 when there
  // is no plot, which is why it is checked again after the loop.
  Integer plot = CurrentPlotNo;
  const std::string axis = NextMacroToken(rest);
  MacroAxisRequest r;
  if (axis == "X") {
    r.Axis = 1;
  } else if (axis == "Y") {
    r.Axis = 2;
  } else if (axis == "Y2") {
    r.Axis = 3;
  } else {
    RaiseMacroError("Unrecognized AXIS=" + axis);
    return;
  }
  while (!TrimText(rest).empty()) {
    const std::string word = NextMacroToken(rest);
    if (word == "NAME") {
      if (!SelectPlotReference(NextMacroToken(rest), plot)) return;
    } else if (word == "PLOT") {
      const std::string value = TrimLeftText(NextMacroToken(rest));
      Integer n = 0;
      if (!TryShortStrToInt(value, n) || n < 1 || n > MacroPlotCount()) {
        RaiseMacroError("PLOT " + value + " is not defined.");
        return;
      }
      host.SelectPlot(n);
      plot = n;
    } else if (word == "AUTOSCALE") {
      r.AutoScale = true;
    } else if (word == "MIN" || word == "MAX" || word == "INT") {
      const std::string value = NextMacroToken(rest);
      Extended v = 0;
      // The number is parsed only to test it; the request carries the limit as the text that was
      // typed.
      if (!ReadNumber(value, v)) {
        RaiseMacroError("Illegal " + word + "=" + value);
        return;
      }
      (word == "MIN" ? r.HasMin : word == "MAX" ? r.HasMax : r.HasInterval) = true;
      (word == "MIN" ? r.Min : word == "MAX" ? r.Max : r.Interval) = value;
    } else if (word == "GRIDS") {
      // For the switch words only ON turns the setting on; another word, or none, turns it off. A
      // switch that is absent from the statement leaves its request field at the default.
      r.Grid = NextMacroToken(rest) == "ON" ? 1 : 0;
    } else if (word == "SHOWSCALE") {
      r.ShowScale = NextMacroToken(rest) == "ON" ? 1 : 0;
    } else if (word == "LINEAR") {
      r.Linear = 1;
    } else if (word == "LOG") {
      r.Linear = 0;
    } else if (word == "TICKS239") {
      r.LogTicks = NextMacroToken(rest) == "ON" ? 1 : 0;
    } else if (word == "SIZE") {
      Integer n = 0;
      if (TryShortStrToInt(NextMacroToken(rest), n)) {
        r.HasSize = true;
        r.Size = n;
      }
    } else if (word == "COLOR") {
      r.HasColor = true;
      r.Color = std::clamp<Integer>(ColorNameToNumber(NextMacroToken(rest)), 0, 16);
    } else if (word == "FORMAT") {
      const std::string value = NextMacroToken(rest);
      // The first letter picks the style and the rest the digits: F2 gives style F with 2 digits,
      // and E alone leaves Digits untouched. A letter other than E or F becomes A, and digits
      // outside 0 to 15 or unreadable become 3, so F20 is read as F3.
      const char letter = value.empty() ? 'A' : value[0];
      r.Style = letter == 'E' || letter == 'F' ? letter : 'A';
      if (value.size() > 1) {
        Integer digits = 3;
        if (!TryShortStrToInt(value.substr(1), digits) || digits < 0 || digits > 15) digits = 3;
        r.Digits = digits;
      }
    } else if (word == "STYLE") {
      const std::string value = NextMacroToken(rest);
      // Each known word sets both flags, so BOLD also takes italics off. An unknown word leaves
      // both as they were in the request.
      if (value == "NONE") {
        r.Bold = r.Italic = 0;
      } else if (value == "BOLD") {
        r.Bold = 1, r.Italic = 0;
      } else if (value == "ITALIC" || value == "ITALICS") {
        r.Bold = 0, r.Italic = 1;
      } else if (value == "BOLDITALIC" || value == "BOLDITALICS") {
        r.Bold = r.Italic = 1;
      }
    }
  }
  if (plot < 1 || plot > MacroPlotCount()) {
    RaiseMacroError(MessageTextWith(PlotWindowMissingMessage, {std::to_string(plot)}));
    return;
  }
  if (!host.ModifyAxis(r)) {
    // The host may have set an error of its own; the general message is raised only when it has
    // not, so the more exact one is kept.
    if (ErrorNo <= 0) RaiseMacroError("MODIFYAXIS needs the plot window.");
    return;
  }
  MacroLog(s.Text, s);
  // The axis was changed in the working copy, so it has to be stored under its plot number before
  // another plot is loaded over it.
  host.StorePlot(plot);
  host.RepaintPlot();
}

// ---- NEWCONTOURPLOT ----

namespace {

Integer ContourColumn(const ContourSetupState& st, const std::string& name) {
  // The wanted name is cut to 30 characters before the comparison, which ignores case. The result
  // is the zero-based position of the first matching column, or -1 when there is none.
  const std::string wanted = TrimText(name).substr(0, 30);
  for (std::size_t i = 0; i < st.Columns.size(); ++i)
    if (SameTextNoCase(st.Columns[i].Name, wanted)) return static_cast<Integer>(i);
  return -1;
}

// Tells an option word from a plot kind, which is how the TYPE branch notices that its value was
// left out. An option added to the loop below belongs in this list too.
Boolean IsContourOption(const std::string& word) {
  static const char* const words[] = {"NAME", "TABLE", "X",    "Y",    "Z",    "TYPE", "LEGEND", "RESOLUTION",
                                      "XMIN", "XMAX",  "XINT", "YMIN", "YMAX", "YINT", "ZMIN",   "ZMAX", "ZINT"};
  return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return word == w; });
}

}  // namespace

// Works without a dialog by filling the setup state and its controls from the statement and then
// calling ContourSetupOk on them. It reads s.Text rather than s.Upper, so captions and column
// names keep their case, and upper-cases only the words it compares. The log text grows as options
// are read, so after an error it shows how far the statement got.
void NewContourPlotMacroCommand(MacroStatement& s) {
  std::string rest = s.Text;
  if (AsciiUpperText(NextMacroToken(rest)) != "NEWCONTOURPLOT") return;
  s.Handled = true;
  TMacroPlotHost& host = MacroPlotHost();
  const Integer plots = MacroPlotCount();
  if (plots > 0) host.SelectPlot(plots);
  std::string log = "NEWCONTOURPLOT ";
  const auto logLine = [&] { MacroLog(log, s); };

  ContourSetupState st;
  st.isUpdate = st.isOverlay = false;
  // Activate has to run before the controls are filled, because the legend, method, resolution and
  // smoothing defaults come from its result.
  const ContourActivation act = st.Activate();
  st.MacroRunning = true;
  ContourSetupControls c;
  c.Kind = XYZPlotKind::Lines;
  c.Legend = act.Legend;
  c.Method = act.Method;
  c.Resolution = act.Resolution;
  c.Smoothing = act.Smoothing;
  Integer kind = TableKindParametric;
  st.TN = kind;
  if (MacroTableWindowExists(kind)) {
    // MultipleTableID counts from 1 and tabs from 0. The lower bound keeps an ID of 0 from giving
    // tab -1.
    st.SelectTab(std::max<Integer>(TableStores[kind]->MultipleTableID - 1, 0));
    c.TableTab = std::max<Integer>(TableStores[kind]->MultipleTableID - 1, 0);
  }
  Boolean given[3] = {};
  Integer items[3] = {-1, -1, -1};
  std::string limits[3][3];
  Boolean hasLimit[3][3] = {};
  std::string name;
  Boolean named = false;
  XYZPlotKind plotKind = XYZPlotKind::Lines;
  std::string pending;  // an option word read as a missing value
  while ((!pending.empty() || !TrimText(rest).empty()) && ErrorNo <= 0) {
    // A word put back by the TYPE branch is taken before the next one is read from the statement,
    // and is then cleared so that it is handled once.
    const std::string word = AsciiUpperText(pending.empty() ? NextMacroToken(rest) : pending);
    pending.clear();
    if (word == "NAME") {
      std::string value = NextMacroToken(rest);
      log += " NAME=" + value;
      name = value;
      if (!UnquoteFileArgument(name)) break;
      named = true;
    } else if (word == "TABLE") {
      const std::string value = NextMacroToken(rest);
      log += "  TABLE=" + value;
      Integer position = 0;
      if (!ReadMacroTableOption(value, s.Text, kind, position)) {
        logLine();
        return;
      }
      st.TN = kind;
      if (MacroTableWindowExists(kind)) {
        // A position outside the tables of this kind falls back to the first table instead of
        // indexing past the list.
        if (position < 1 || position > static_cast<Integer>(TableStores[kind]->Tables.size())) position = 1;
        SelectMacroTable(kind, position);
        st.SelectTab(position - 1);
        c.TableTab = position - 1;
      }
      // Column positions belong to the table they were looked up in, so a new TABLE drops them.
      // TABLE must therefore come before X, Y and Z: with X and Y given first and TABLE last, the
      // statement ends with the missing columns error.
      items[0] = items[1] = items[2] = -1;
      given[0] = given[1] = given[2] = false;
    } else if (word.size() == 4 && (word[0] == 'X' || word[0] == 'Y' || word[0] == 'Z') &&
               (word.substr(1) == "MIN" || word.substr(1) == "MAX" || word.substr(1) == "INT")) {
      // The first index is the axis (X 0, Y 1, Z 2), the second the kind of limit (minimum 0,
      // maximum 1, interval 2), so YMAX goes to limits[1][1]. The texts are only kept here,
      // because the default scales are filled in later and would overwrite them.
      const int a = word[0] - 'X';
      const int w = word.substr(1) == "MIN" ? 0 : word.substr(1) == "MAX" ? 1 : 2;
      limits[a][w] = NextMacroToken(rest).substr(0, 30);
      hasLimit[a][w] = true;
    } else if (word == "X" || word == "Y" || word == "Z") {
      const std::string value = NextMacroToken(rest);
      log += "  " + word + "=" + value;
      const int a = word[0] - 'X';
      if (!MacroTableWindowExists(st.TN)) break;  // said below
      const Integer item = ContourColumn(st, value);
      // An unknown column ends the statement at once, with a log line of its own in place of the
      // collected one.
      if (item < 0) {
        RaiseMacroError(MessageTextWith(NotInTableError, {value, MacroTableKindName(st.TN)}));
        MacroLog("error in " + word + " variable for contour = " + value, s);
        return;
      }
      items[a] = item;
      given[a] = true;
    } else if (word == "TYPE") {
      const std::string value = AsciiUpperText(NextMacroToken(rest));
      if (value.empty() || IsContourOption(value)) {
        // "TYPE=" without a word: the 3-D surface of lines recorded before
        // the 3-D kinds had words.
        plotKind = XYZPlotKind::Surface;
        // With the value left out, as in TYPE= XMIN=0, the word just read is XMIN. Putting it back
        // lets the next pass read it as an option with its 0; otherwise the limit would be lost.
        pending = value;
      } else if (value == "ISOMETRIC") {
        plotKind = XYZPlotKind::Lines;
      } else if (value.starts_with("COLOR")) {
        plotKind = XYZPlotKind::Bands;
      } else if (value == "GRADIENT") {
        plotKind = XYZPlotKind::Gradient;
      } else if (value == "SURFACE") {
        plotKind = XYZPlotKind::Surface;
      } else if (value == "POINTS") {
        plotKind = XYZPlotKind::Points;
      }
    } else if (word == "LEGEND") {
      const std::string value = AsciiUpperText(NextMacroToken(rest));
      if (value == "NO") c.Legend = false;
      if (value == "YES") c.Legend = true;
    } else if (word == "RESOLUTION") {
      Integer n = -1;
      // A resolution that is no whole number, or lies outside 0 to XYZResolutionMax, leaves the
      // one Activate gave.
      if (TryShortStrToInt(TrimText(NextMacroToken(rest)), n) && n >= 0 && n <= XYZResolutionMax) c.Resolution = n;
    }
  }
  if (ErrorNo > 0) {
    logLine();
    return;
  }
  if (!MacroTableWindowExists(st.TN)) {
    RaiseMacroError(MessageTextWith(PlotTableMissingError, {MacroTableKindName(st.TN)}));
    logLine();
    return;
  }
  // X and Y are required for every kind of plot; a missing Z is allowed and selects the
  // two-dimensional form below.
  if (!given[0] || !given[1]) {
    RaiseMacroError(GetMessageText(ContourColumnsMissingMessage));
    logLine();
    return;
  }
  // Without Z the plot is made from the table as a two-dimensional range of rows and columns.
  // POINTS is the exception: it stays out of that form even when Z is missing, and the scale loop
  // then leaves its Z texts alone.
  c.TwoD = !given[2] && plotKind != XYZPlotKind::Points;
  st.is2D = c.TwoD;
  c.Kind = st.Kind = plotKind;
  c.XItem = items[0];
  c.YItem = items[1];
  c.ZItem = given[2] ? items[2] : XYZTwoDColumn;
  st.Item[0] = c.XItem;
  st.Item[1] = c.YItem;
  st.Item[2] = c.ZItem;
  SetXYZKindFlags(plotKind);
  const Integer rows = MacroTableRows(st.TN);
  c.FirstRow = st.FirstPt = 1;
  // An empty table still gives the range 1 to 1, so the last row never comes before the first.
  c.LastRow = st.LastPt = std::max<Integer>(rows, 1);
  c.FirstRow2D = "1";
  c.LastRow2D = std::to_string(std::max<Integer>(rows, 1));
  c.FirstCol2D = std::to_string(st.FirstCol);
  c.LastCol2D = std::to_string(st.LastCol);
  std::string* texts[3][3] = {
      {&c.MinX, &c.MaxX, &c.IntervalX}, {&c.MinY, &c.MaxY, &c.IntervalY}, {&c.MinZ, &c.MaxZ, &c.IntervalZ}};
  // Default scales go in first for the axes in use. In the two-dimensional form X and Y take
  // theirs from TwoDScale, while Z uses MinMax in both forms.
  for (int a = 0; a < 3; ++a) {
    if (a == 2 && !given[2] && !c.TwoD) continue;
    const XYZScaleTexts scale = c.TwoD && a < 2 ? st.TwoDScale(a) : st.MinMax(a);
    *texts[a][0] = scale.Min;
    *texts[a][1] = scale.Max;
    *texts[a][2] = scale.Interval;
  }
  for (int a = 0; a < 3; ++a) {
    Boolean* changed[3] = {st.MinChanged, st.MaxChanged, st.IntChanged};
    for (int w = 0; w < 3; ++w)
      if (hasLimit[a][w]) {
        *texts[a][w] = limits[a][w];
        // Typed limits replace the defaults and are marked as changed before ContourSetupOk runs.
        // The index order turns round here: texts go by axis and then limit, the flags by limit
        // and then axis, so XMAX sets texts[0][1] and MaxChanged[0].
        changed[w][a] = true;
      }
  }
  const ContourSetupOkResult result = ContourSetupOk(st, c, host.ContourHost());
  if (!result.PlotMade) {
    if (ErrorNo <= 0) RaiseMacroError("NEWCONTOURPLOT could not make the plot from the values given.");
    logLine();
    return;
  }
  // The caption waits until now because the plot's number is known only from the result.
  if (named && result.PlotNo > 0) host.SetPlotCaption(result.PlotNo, name);
  host.RepaintPlot();
  logLine();
}

// ---- PROPPLOT ----

namespace {

// The next word that a single blank ends; false when no blank ends it.
Boolean NextWord(std::string& rest, std::string& word) {
  // A word counts only when a blank follows it, so the last word of a statement without a trailing
  // blank is not returned. In that case word keeps its old value and rest has lost only its
  // leading blanks.
  rest = TrimLeftText(rest);
  const std::size_t blank = rest.find(' ');
  if (blank == std::string::npos) return false;
  word = rest.substr(0, blank);
  rest = rest.substr(blank + 1);
  return true;
}

Boolean ReadCount(const std::string& word, Integer& n) {
  // Ten is the most entries a group can have, matching the ten check marks per group in the
  // remembered settings.
  if (!TryShortStrToInt(TrimText(word), n) || n < 0 || n > 10) {
    SetError(UnrecognizedPlotOptionError, {"count " + word.substr(0, 100)});
    return false;
  }
  return true;
}

}  // namespace

// A false result means a bad count or a different keyword. A statement that merely stops early
// returns true with Complete still false, and the caller reports that separately. For PROPPLOT
// WATER TS 2 100 200 0 the fluid is WATER, the type 0, the first group 100 and 200, the second
// empty, and Complete is true.
Boolean ReadPropPlotStatement(const std::string& upper, PropPlotMacroRequest& r) {
  r = PropPlotMacroRequest{};
  std::string rest = upper.substr(0, 255);
  if (!rest.starts_with("PROPPLOT")) return false;
  rest = rest.substr(8);
  std::string word;
  if (!NextWord(rest, word)) return true;
  r.Fluid = ResolveNameArgument(word, 30);
  if (!NextWord(rest, word)) return true;
  static const std::pair<const char*, Integer> types[] = {{"TS", 0}, {"TV", 1}, {"PV", 2}, {"PH", 3},
                                                          {"HS", 5}, {"TH", 6}, {"PSY", 4}};
  // An unknown type word is no error: Type stays -1 and the remembered type is used.
  for (const auto& [name, type] : types)
    if (word == name) r.Type = type;
  if (!NextWord(rest, word)) return true;
  Integer n = 0;
  if (!ReadCount(word, n)) return false;
  for (Integer k = 0; k < n; ++k) {
    if (!NextWord(rest, word)) return true;
    r.Group1.push_back(word.substr(0, 30));
  }
  Integer m = 0;
  if (!ReadCount(NextMacroToken(rest), m)) return false;
  for (Integer k = 0; k < m; ++k) {
    rest = TrimLeftText(rest);
    if (rest.empty()) return true;
    const std::size_t blank = rest.find(' ');
    // Unlike NextWord, this accepts a last word with no blank after it. find then gives npos, the
    // largest size, so the minimum is 30 and the rest of the text is taken up to that length.
    r.Group2.push_back(rest.substr(0, std::min<std::size_t>(blank, 30)));
    rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
  }
  // All counted words have been read at this point. What follows is optional and cannot make the
  // statement incomplete.
  r.Complete = true;
  const std::string token = NextMacroToken(rest);
  // Type 4, PSY, takes P with a pressure and then perhaps MOLLIER; the other types take only
  // DOQLINES.
  if (r.Type == 4) {
    if (token == "P") {
      r.Pressure = NextMacroToken(rest).substr(0, 30);
      if (NextMacroToken(rest).find("MOLLIER") != std::string::npos) r.Mollier = true;
    }
  } else {
    r.QualityLines = token == "DOQLINES";
  }
  return true;
}

void PropPlotMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("PROPPLOT")) return;
  s.Handled = true;
  PropPlotMacroRequest r;
  if (!ReadPropPlotStatement(s.Upper, r)) {
    SetError(UnrecognizedPlotOptionError, {s.Text});
    return;
  }
  std::string log = "PROPPLOT " + r.Fluid + " ";
  for (const std::string& v : r.Group1) log += v + " ";
  for (const std::string& v : r.Group2) log += v + " ";
  if (r.QualityLines) log += "DOQLines";
  // Logged before the completeness check, so an incomplete statement still shows in the log what
  // was read from it.
  MacroLog(log, s);
  if (!r.Complete) {
    SetError(PropPlotIncompleteError);
    return;
  }

  PropertyPlotModel model;
  model.FillSubstanceList();
  Integer index = -1;
  for (std::size_t i = 0; i < model.Substances.size(); ++i)
    if (SameTextNoCase(model.Substances[i].Name, r.Fluid)) index = static_cast<Integer>(i);
  if (index < 0) {
    SetError(ItemNotFoundError, {"Fluid " + r.Fluid});
    return;
  }
  PropertyPlotMemory& m = PropPlotMemory;
  // The remembered choices are replaced before model.Activate runs. Every check mark is cleared
  // first, or marks from an earlier plot would stay on beside the new ones.
  m.Checks.fill(false);
  for (std::size_t k = 0; k < r.Group1.size() && k < m.Texts1.size(); ++k) {
    m.Texts1[k] = r.Group1[k];
    m.Checks[k] = true;
  }
  for (std::size_t k = 0; k < r.Group2.size() && k < m.Texts2.size(); ++k) {
    m.Texts2[k] = r.Group2[k];
    // Both groups share one array of marks: 0 to 9 for the first group and from 10 on for the
    // second, so the third entry of the second group sets Checks[12].
    m.Checks[10 + k] = true;
  }
  if (r.Type >= 0) m.LastType = static_cast<PropertyPlotType>(r.Type);
  m.QualityLines = r.QualityLines;
  m.FluidByName = true;
  m.FluidName = r.Fluid.substr(0, 30);
  m.LastFluid = index;
  model.Activate();
  // The fluid is chosen by name only while Activate runs; the flag is dropped again so that it
  // does not outlast this statement.
  m.FluidByName = false;
  if (r.Type >= 0 && r.Type != 4) model.SetPlotType(static_cast<PropertyPlotType>(r.Type));
  // Each entry is set, not just the ones given, so those past the end of a group are unchecked and
  // emptied. The loop runs over the size of Group1 and relies on Group2 being at least as long.
  for (std::size_t k = 0; k < model.Group1.size(); ++k) {
    model.Group1[k].Checked = k < r.Group1.size();
    model.Group1[k].Text = k < r.Group1.size() ? r.Group1[k] : std::string();
    model.Group2[k].Checked = k < r.Group2.size();
    model.Group2[k].Text = k < r.Group2.size() ? r.Group2[k] : std::string();
  }
  model.SetQualityLines(r.QualityLines);
  model.Mollier = r.Mollier;
  if (!r.Pressure.empty()) model.PressureText = r.Pressure;
  TMacroPlotHost& host = MacroPlotHost();
  // The current plot is stored before the build makes another one, so that changes in its working
  // copy are kept.
  host.StorePlot(CurrentPlotNo);
  const PropertyPlotOkResult result = PropertyPlotOk(model, host.PropertyPlotHost());
  if (result.Rejected) {
    RaiseMacroError(result.Rejected.Message.empty() ? "PROPPLOT: a value could not be read." : result.Rejected.Message);
    return;
  }
  // A build that was not rejected can still produce no plot; the general error is then set only if
  // no other one is pending.
  if (result.Build.Made) {
    host.ShowPlotWindow();
    host.RepaintPlot();
  } else if (ErrorNo <= 0) {
    SetError(PropPlotNotMadeError, {r.Fluid});
  }
}

// ---- MODIFYPLOT ----

void ModifyPlotMacroCommand(MacroStatement& s) {
  std::string rest = s.Upper;
  if (NextMacroToken(rest) != "MODIFYPLOT") return;
  s.Handled = true;
  TMacroPlotHost& host = MacroPlotHost();
  Integer plot = CurrentPlotNo;
  std::string token;
  // The first word is looked at in a copy, so that when it is an option and not NAME, rest still
  // holds it for the loop below.
  std::string options = rest;
  if (NextMacroToken(options) == "NAME") {
    NextMacroToken(rest);
    token = NextMacroToken(rest);
    plot = MacroPlotReference(token);
  } else {
    // Without NAME the current plot: the word is an option (WIDTH=15 CM).
    token = std::to_string(plot);
  }
  if (plot < 1 || plot > MacroPlotCount()) {
    RaiseMacroError("PLOT " + token + " is not defined");
    return;
  }
  // The plot must be loaded before the options are read, because GRIDCOLOR writes straight into
  // the working copy. Width and height are only collected and are applied together after the loop.
  host.SelectPlot(plot);
  Extended inches[2] = {0, 0};  // width, height
  Boolean given[2] = {};
  while (!TrimText(rest).empty()) {
    const std::string word = NextMacroToken(rest);
    if (word == "WIDTH" || word == "HEIGHT") {
      const int k = word == "WIDTH" ? 0 : 1;
      const std::string value = TrimLeftText(NextMacroToken(rest));
      Extended v = 0;
      // A plot of no size, or one larger than the window's coordinates
      // reach, cannot be drawn.
      if (!ReadNumber(value, v) || v <= 0 || v > 200) {
        RaiseMacroError((k == 0 ? "Unrecognized Width " : "Unrecognized Height ") + value);
        return;
      }
      // The word after the number is taken as its unit and used up: CM converts to inches, and
      // another word leaves the number as inches. WIDTH=15 CM gives 15 / 2.54, about 5.91 inches.
      // The limit of 200 applies to the number as written, before this conversion.
      inches[k] = NextMacroToken(rest) == "CM" ? v / 2.54L : v;
      given[k] = true;
    } else if (word == "GRIDCOLOR") {
      const std::string value = TrimLeftText(NextMacroToken(rest));
      // Finds the colour by comparing the names of colours 1 to 14 with the word; with no match
      // the grid lines keep their colour.
      for (Integer n = 1; n <= 14; ++n)
        if (AsciiUpperText(ColorNumberToName(n)) == value) {
          PlotWork.PlotWInfo.GridLineColorNo = static_cast<SmallInt>(n);
          break;
        }
    }
  }
  // A size not given stays as it is.
  const SmallRect old = PlotWork.PlotWInfo.PlotClipRect;
  const Extended ppi = host.PixelsPerInch();
  Integer right = old.Right, bottom = old.Bottom;
  // The left and top edges stay put and only the right and bottom move. With a factor of 1 and 96
  // pixels per inch, 15 CM is about 567 pixels, so a left edge at 40 puts the right edge at 607.
  if (given[0]) right = old.Left + RoundedMacroValue(inches[0] * host.FudgeH() * ppi);
  if (given[1]) bottom = old.Top + RoundedMacroValue(inches[1] * host.FudgeV() * ppi);
  // Keeps the plot at least one pixel wide and high and its edges within what a 16-bit coordinate
  // can hold.
  right = std::clamp<Integer>(right, old.Left + 1, 32000);
  bottom = std::clamp<Integer>(bottom, old.Top + 1, 32000);
  PlotWork.oldRight = old.Right;
  PlotWork.oldBottom = old.Bottom;
  ResizePlotRect(PlotWork, old, right, bottom, false);
  MacroLog(s.Text, s);
  host.StorePlot(plot);
  host.RepaintPlot();
}

// ---- ADDPLOTTEXT ----

void AddPlotTextMacroCommand(MacroStatement& s) {
  std::string rest = s.Text;
  if (AsciiUpperText(NextMacroToken(rest)) != "ADDPLOTTEXT") return;
  s.Handled = true;
  MacroLog("ADDPLOTTEXT", s);
  TMacroPlotHost& host = MacroPlotHost();
  const std::string token = NextMacroToken(rest);
  const Integer plot = MacroPlotReference(token);
  if (plot < 1 || plot > MacroPlotCount()) {
    RaiseMacroError(MessageTextWith(PlotWindowMissingMessage, {token}));
    return;
  }
  host.SelectPlot(plot);
  Extended x = 0, y = 0;
  // The two numbers are fractions of the plot rectangle, measured from its lower left corner.
  if (!ReadNumber(NextMacroToken(rest), x) || !ReadNumber(NextMacroToken(rest), y)) return;
  std::string text = NextMacroToken(rest);
  if (!ResolveStringToken(text)) return;
  const std::string sizeToken = NextMacroToken(rest);
  Integer size = 16;
  // A token that starts with a digit must be a whole number. Another one is looked up as a
  // variable whose value is rounded, and an unknown name leaves the size at 16.
  if (!sizeToken.empty() && sizeToken[0] >= '0' && sizeToken[0] <= '9') {
    if (!TryShortStrToInt(sizeToken, size)) {
      RaiseMacroError("ADDPLOTTEXT: the size " + sizeToken + " is not a whole number.");
      return;
    }
  } else if (!sizeToken.empty()) {
    const VariableRec* v = macro_words::MainVariable(sizeToken);
    if (v) size = RoundedMacroValue(v->Value);
  }
  size = std::clamp<Integer>(size, 1, 999);
  const std::string styleToken = AsciiUpperText(NextMacroToken(rest));
  const Integer style = styleToken == "BOLD" ? 1 : styleToken == "ITALIC" ? 2 : 0;
  std::string colour = NextMacroToken(rest);
  // A colour ending in $ names a string variable and is replaced by its value when the variable
  // exists; quotes are removed afterwards, so they may come from either source.
  if (colour.ends_with('$')) {
    std::string value;
    if (MacroStringVariable(colour, value)) colour = value;
  }
  RemoveQuotesAnsi(colour);
  if (ErrorNo > 0) return;
  NewTextStyle look;
  look.Orient = Horizontal;
  look.LegendPlotNo = 0;
  look.FontNo = 0;
  look.SizeNo = static_cast<SmallInt>(size);
  look.StyleNo = static_cast<SmallInt>(style);
  look.ColorNo = static_cast<SmallInt>(std::clamp<Integer>(ColorNameToNumber(colour), 0, 16));
  look.Opaque = false;
  PlotTextRec* t = NewText(plot, text, look);
  if (!t) return;
  const SmallRect& r = PlotWork.PlotWInfo.PlotClipRect;
  // Window coordinates grow downwards, so y counts up from the bottom edge, and the size is
  // subtracted because the rectangle is placed by its top. With top 100, bottom 500, y 0.25 and
  // size 16 the result is 500 - 100 - 16 = 384.
  const Integer top = r.Bottom + RoundedMacroValue((r.Top - r.Bottom) * y) - size;
  const Integer left = r.Left + RoundedMacroValue((r.Right - r.Left) * x);
  // Fractions outside 0 to 1 are allowed and place the text outside the plot rectangle; the clamp
  // keeps the narrowing to SmallInt from wrapping round.
  t->theRect.Left = static_cast<SmallInt>(std::clamp<Integer>(left, -32000, 32000));
  t->theRect.Top = static_cast<SmallInt>(std::clamp<Integer>(top, -32000, 32000));
  t->theRect.Right = t->theRect.Bottom = 999;
  t->myCopyRect = t->theRect;
}

// ---- DELETEPLOT ----

void DeletePlotMacroCommand(MacroStatement& s) {
  // The keyword stands first: a DELETEPLOT inside another statement's text
  // removes nothing.
  if (!s.Upper.starts_with("DELETEPLOT") || !AtMacroKeywordEnd(s.Upper, 10)) return;
  s.Handled = true;
  std::string rest = s.Upper.substr(10);
  std::string token = NextMacroToken(rest).substr(0, 30);
  // NAME is optional, so DELETEPLOT NAME=x and DELETEPLOT x reach the same plot.
  if (token == "NAME") token = NextMacroToken(rest).substr(0, 30);
  const Integer plot = MacroPlotReference(token);
  if (plot < 1 || plot > MacroPlotCount()) {
    // A plot that does not exist is only noted in the log and sets no error here, unlike in
    // MODIFYPLOT and ADDPLOTTEXT.
    MacroLog("DELETEPLOT " + token + " failed: plot not found", s);
    return;
  }
  MacroPlotHost().DisposePlot(plot);
  MacroLog("DELETEPLOT " + token, s);
}
