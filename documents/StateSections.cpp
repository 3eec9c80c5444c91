/*
 * Saves and loads optimisation settings, window layout, uncertainty settings, custom colours and
 * the string table of a model document. The readers leave their results in program globals, and
 * several convert older layouts according to DocumentFrom. Loading order matters: the windows
 * reader consults the table rows, table stores and plot count, the uncertainty reader needs the
 * variables of MainBlock, and the string table reader rewrites cells of tables that must already
 * be loaded. NextWindowToShow and ReopenedFrontWindowNo then work from the DocumentWindows that
 * the windows reader leaves.
 */
#include "documents/StateSections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/AnalysisSettings.h"
#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/Warnings.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "tables/TableStore.h"

// With a single nonzero order value, a fresh state makes NextWindowToShow give window 1 once and
// then 0.
DocumentWindowState::DocumentWindowState() {
  for (Integer i = 0; i <= DocumentWindowCount; ++i) OrderValue[i] = 0;
  OrderValue[1] = 1;
}

// Replaced as a whole when a windows section has been read; NextWindowToShow then uses up its
// order values.
DocumentWindowState DocumentWindows;
std::vector<Integer> StringTableIndexes;

namespace {

// Highest index of the short lists, not their length: they run from 0 to 30 and so have 31
// entries.
constexpr Integer SmallUncertaintyN = 30;
constexpr Integer CarrierSlot = 26;  // first of the slots 26..30 that carry the integration settings
// One length byte and up to 255 bytes of text.
constexpr std::size_t MaxCustomColorEntry = 256;

constexpr Integer WindowEquations = 1, WindowSolution = 2, WindowResiduals = 3, WindowParametric = 4,
                  WindowFormatted = 5, WindowLookup = 6, WindowDiagram = 7, WindowPlot = 9,
                  WindowDebug = 11, WindowReport = 12;

// Writes 19 bytes: four SmallInts, a flag, an Integer and three more SmallInts. ReadWindowRec must
// take them in the same order.
void WriteWindowRec(BinaryWriter& w, const DocumentWindowRec& rec) {
  w.WriteSmallInt(rec.Left);
  w.WriteSmallInt(rec.Top);
  w.WriteSmallInt(rec.Right);
  w.WriteSmallInt(rec.Bottom);
  w.WriteBoolean(rec.Shown);
  w.WriteInteger(rec.Extra1);
  w.WriteSmallInt(rec.Order);
  w.WriteSmallInt(rec.Extra2);
  w.WriteSmallInt(rec.Extra3);
}

// Does no bounds check; ReadWindowsSection makes sure beforehand that all the records are there.
DocumentWindowRec ReadWindowRec(BinaryReader& r) {
  DocumentWindowRec rec;
  rec.Left = r.ReadSmallInt();
  rec.Top = r.ReadSmallInt();
  rec.Right = r.ReadSmallInt();
  rec.Bottom = r.ReadSmallInt();
  rec.Shown = r.ReadBoolean();
  rec.Extra1 = r.ReadInteger();
  rec.Order = r.ReadSmallInt();
  rec.Extra2 = r.ReadSmallInt();
  rec.Extra3 = r.ReadSmallInt();
  return rec;
}

// Splits an Integer that carries two 16-bit values: 0x000A0002 gives 2 here and 10 from HighWord.
// Going through the unsigned type keeps the sign bit out of the shift.
SmallInt LowWord(Integer v) { return static_cast<SmallInt>(static_cast<Cardinal>(v) & 0xFFFFu); }
SmallInt HighWord(Integer v) { return static_cast<SmallInt>(static_cast<Cardinal>(v) >> 16); }

// Converts a stored rectangle to a position and size. Left 10, top 50, right 410, bottom 350 gives
// a placement at 6, 8 of 400 by 300. A rectangle of 50 or less either way, or a document without a
// valid header, gives the default placement.
DocumentWindowState::Placement PlacementOf(Integer windowNo, DocumentWindowRec rec) {
  Integer left = rec.Left, top = rec.Top, right = rec.Right, bottom = rec.Bottom;
  // Right and bottom grow while left and top stay, so the table windows of older documents come
  // out 20 larger each way, on top of the 1 added below.
  if ((windowNo == WindowParametric || windowNo == WindowLookup) && !DocumentFrom(5.507L)) {
    right += 20;
    bottom += 20;
  }
  Integer width = right - left, height = bottom - top;
  if (windowNo == WindowParametric || windowNo == WindowLookup) {
    width += 1;
    height += 1;
  }
  DocumentWindowState::Placement p;
  if (DocumentHeaderValid && width > 50 && height > 50) {
    p.Left = std::max(left - 4, 0);
    p.Top = std::max(top - 42, 0);
    p.Width = width;
    p.Height = height;
  }
  return p;
}

// Packs both sizes into one number, k + 100 * g, standing for 2^k individuals and 8 * 2^g
// generations. 32 and 128 give k = 5 and g = 4, so 405. Other sizes are fitted to a power of two:
// 100 individuals halve to 50, 25, 12 and give k = 7, which reads back as 128. The caps are 128
// individuals and 2048 generations.
Integer GeneticSizesOf(Integer individuals, Integer generations) {
  Integer k = 4;
  Integer n = std::abs(individuals);
  while (n > 16 && k < 7) {
    n /= 2;
    ++k;
  }
  Integer g = 1;
  const Integer gen = std::abs(generations);
  while (g < 8 && 8 * (1 << g) < gen) ++g;
  return k + 100 * g;
}

// Size of the stored uncertainty settings for N entries per list.
std::size_t UncertaintySettingsSize(Integer n) {
  // The lists run from 0 to n, hence one more entry than n. For n = 30 the size is 2 + 16 + 124 +
  // 310 + 124 + 31 = 607 bytes; the 31 numbers of Values do not grow with n.
  const std::size_t e = static_cast<std::size_t>(n) + 1;
  return 2 + 4 * 4 + e * 4 + 31 * 10 + 2 * e * 2 + e;
}

// Cells holding a 1-based line number of the string table get the pool index
// of that line. The last line counts too: it is as valid a line as the others.
void RemapColumn(TDataLink& link, Integer rows) {
  // May run once per load only: a cell already holding a pool index could be taken for a line
  // number and mapped again.
  const Integer nLines = static_cast<Integer>(StringTableIndexes.size());
  const Integer limit = std::min<Integer>(rows, static_cast<Integer>(link.Data.size()));
  for (Integer row = 1; row <= limit; ++row) {
    Extended& cell = link.Data[static_cast<std::size_t>(row - 1)];
    if (!(cell > 0) || !(cell < nLines + 0.5L)) continue;
    const Integer line = static_cast<Integer>(std::lround(static_cast<double>(cell)));
    if (line >= 1 && line <= nLines) cell = StringTableIndexes[static_cast<std::size_t>(line - 1)];
  }
}

// Decides which columns hold strings: in the Parametric table the column's variable tells it, in
// the other kind the column's own flag, which display style 4 switches on.
void RemapTableStrings(Integer kind) {
  TTableStore* store = TableStores[kind];
  if (store == nullptr) return;
  for (TDataLink* link = store->FirstDataLink; link != nullptr; link = link->Next) {
    Boolean strings = false;
    if (kind == TableKindParametric) {
      // Without a MainBlock the count is 0, so no column number is valid and Variable is never
      // indexed. An invalid number ends the walk over the remaining columns.
      const Integer nVars = MainBlock != nullptr ? MainBlock->NVars : 0;
      if (link->VarNo < 1 || link->VarNo > nVars) {
        PlaySoundNo(ActiveFormatInfo.Sounds[4]);
        return;
      }
      const VariableRec* v = MainBlock->Variable[static_cast<std::size_t>(link->VarNo)];
      strings = v != nullptr && v->isStringVar;
    } else {
      if (link->LForm.Style == 4) link->isStrVar = true;
      strings = link->isStrVar;
    }
    if (strings) RemapColumn(*link, TableRows[kind]);
  }
}

}  // namespace

// ---- min/max -------------------------------------------------------------------------------

void WriteMinMaxSection(BinaryWriter& w) {
  MinMaxSettingsRec& m = MinMaxSettings;
  // The stored list is zero-based and the live one starts at 1, so entry 0 takes IndepVars[1] and
  // entry 9 takes IndepVars[10].
  for (Integer i = 0; i < 10; ++i) m.IndepVarsOld[i] = m.IndepVars[i + 1];
  m.GeneticCode = static_cast<SmallInt>(GeneticSizesOf(m.Individuals, m.Generations));
  w.WriteByte(m.Maximize);
  w.WriteSmallInt(m.ObjectiveVar);
  w.WriteWord(m.MaxCallsWord);
  w.WriteExtended(m.RelTolerance);
  w.WriteSmallInt(m.IndepCount);
  for (SmallInt v : m.IndepVarsOld) w.WriteSmallInt(v);
  w.WriteSmallInt(m.Method);
  w.WriteBoolean(m.StopIfError);
  w.WriteByte(m.MutationSlider);
  w.WriteSmallInt(m.GeneticCode);
}

Boolean ReadMinMaxSection(BinaryReader& r) {
  if (r.Remaining() < MinMaxSectionSize) return DocumentDamaged();
  // Parsed and corrected in a copy that is assigned at the end, so a section that is too short
  // leaves the current settings as they were.
  MinMaxSettingsRec m = MinMaxSettings;
  m.Maximize = r.ReadByte();
  m.ObjectiveVar = r.ReadSmallInt();
  m.MaxCallsWord = r.ReadWord();
  m.MaxCalls = m.MaxCallsWord;
  m.RelTolerance = r.ReadExtended();
  m.IndepCount = r.ReadSmallInt();
  for (SmallInt& v : m.IndepVarsOld) v = r.ReadSmallInt();
  m.Method = r.ReadSmallInt();
  m.StopIfError = r.ReadBoolean();
  m.MutationSlider = r.ReadByte();
  m.GeneticCode = r.ReadSmallInt();
  for (Integer i = 0; i < 10; ++i) m.IndepVars[i + 1] = m.IndepVarsOld[i];
  // The slider runs from 1 to 8; anything else, and whatever an older document holds there,
  // becomes 3.
  if (!DocumentFrom(7.091L) || m.MutationSlider < 1 || m.MutationSlider > 8) m.MutationSlider = 3;
  if (!DocumentFrom(6.742L)) m.StopIfError = true;
  if (!DocumentFrom(6.78L)) {
    m.Individuals = 32;
    m.Generations = 128;
  } else {
    // Undoes GeneticSizesOf: 405 gives g = 4 and k = 5, so 32 individuals and 128 generations. The
    // clamps keep the shifts in range for a damaged code; 0 becomes k = 4 and g = 1, which is 16
    // and 16.
    Integer g = m.GeneticCode / 100;
    Integer k = m.GeneticCode - 100 * g;
    k = std::clamp<Integer>(k, 4, 7);
    g = std::clamp<Integer>(g, 1, 8);
    m.Individuals = 1 << k;
    m.Generations = 8 * (1 << g);
  }
  MinMaxSettings = m;
  return true;
}

// ---- windows -------------------------------------------------------------------------------

namespace {
// The Parametric window's record carries the session's table solve: the
// current table's run range and the Solve Table options as now chosen.
void ParametricWindowExtras(DocumentWindowRec& rec) {
  // With no table to describe, the record keeps what the window gave.
  TTableStore* store = TableStores[TableKindParametric];
  MultipleTableRec* t = store ? store->Table(store->MultipleTableID) : nullptr;
  if (t == nullptr) return;
  // Limiting each row to 32767 keeps the packed words from reading back as negative. Rows 2 to 10
  // are stored as 2 + 10 * 65536 = 655362.
  const auto word = [](Integer v) { return static_cast<Cardinal>(std::clamp<Integer>(v, 0, 32767)); };
  // A run bound below 1 means not set: the range then starts at row 1 or ends at the table's last
  // row.
  const Integer first = t->FirstR < 1 ? 1 : t->FirstR;
  const Integer last = t->LastR < 1 ? t->NR : t->LastR;
  rec.Extra1 = static_cast<Integer>(word(first) | (word(last) << 16));
  // The first call returns the function object and the second pair of parentheses runs it. It is
  // tested first because calling an empty std::function throws.
  if (SessionSolveTableOptions()) rec.Extra3 = static_cast<SmallInt>(SessionSolveTableOptions()());
}
}  // namespace

// Gives a reference, so the owner of the options installs its function by assigning to the result.
// A local static exists from the first call on, whatever the start-up order of other globals.
std::function<Integer()>& SessionSolveTableOptions() {
  static std::function<Integer()> options;
  return options;
}

// The loading counterpart: ReadWindowsSection hands the stored options to this function when one
// is installed.
std::function<void(Integer)>& TakeSolveTableOptions() {
  static std::function<void(Integer)> take;
  return take;
}

void WriteWindowsSection(BinaryWriter& w) {
  w.WriteSmallInt(static_cast<SmallInt>(DocumentWindowCount));
  for (Integer i = 1; i <= DocumentWindowCount; ++i) {
    DocumentWindowRec rec;
    // A window that gives no record still gets a default one, as the reader knows windows by
    // position alone.
    if (!DocumentHost().GetWindowRecord(i, rec)) rec = DocumentWindowRec{};
    // The condition-number limit is the model's, whatever the window gives.
    if (i == WindowEquations) rec.Extra3 = ActiveFormatInfo.ConditionNumberMaxExp;
    if (i == WindowParametric) ParametricWindowExtras(rec);
    WriteWindowRec(w, rec);
  }
  // The sign of the stored number carries the maximized state: window 9 maximized is written as
  // -9. Active may itself be negative, since the reader keeps it as stored. A zero or a number
  // past the count becomes window 1, not maximized.
  Integer active = DocumentWindows.Active;
  Boolean maximized = DocumentWindows.Maximize;
  if (active < 0) {
    active = -active;
    maximized = true;
  }
  if (active == 0 || active > DocumentWindowCount) {
    active = 1;
    maximized = false;
  }
  w.WriteSmallInt(static_cast<SmallInt>(maximized ? -active : active));
}

Boolean ReadWindowsSection(BinaryReader& r, Integer plotCount) {
  // Collected in a local and assigned near the end, so damage leaves DocumentWindows alone; the
  // condition-number limit goes straight to ActiveFormatInfo.
  DocumentWindowState s;
  s.SolveTableOptions = 4;
  for (Integer& v : s.OrderValue) v = 0;
  // Documents before 3.2 hold 18 records, those from 3.2 up to 3.9 hold 9, and later ones store
  // the count.
  Integer count = 18;
  if (DocumentFrom(3.9L)) {
    count = r.ReadSmallInt();
    if (r.Failed() || count < 0) return DocumentDamaged();
  } else if (DocumentFrom(3.2L)) {
    count = 9;
  }
  // The 2 extra bytes are the active window number behind the records.
  if (static_cast<std::size_t>(count) * DocumentWindowRecSize + 2 > r.Remaining()) return DocumentDamaged();

  const Integer parametricRows = TableRows[TableKindParametric];
  for (Integer i = 1; i <= count; ++i) {
    const DocumentWindowRec rec = ReadWindowRec(r);
    // Records beyond the known windows are still consumed, to reach the active number, and land in
    // the last slot.
    const Integer f = std::min(i, DocumentWindowCount);
    if (i == 1 && DocumentFrom(7.027L)) {
      SmallInt exp = rec.Extra3;
      ActiveFormatInfo.ConditionNumberMaxExp = (exp < 4 || exp > 35) ? SmallInt{7} : exp;
    }
    // In older documents window 9 belongs to plot 1, window 10 to plot 2 and so on. A window
    // without its plot keeps order 0 and so is not shown; its record has been read already.
    if (!DocumentFrom(9.078L) && i >= 9 && plotCount < i - 8) continue;
    s.Records[f] = rec;
    s.OrderValue[f] = rec.Order;
    if (f == WindowParametric) {
      // Newer documents pack the first and last run row into Extra1; older ones keep just the
      // first, in Extra3. Rows outside the table fall back to its first or last row, so the table
      // must be loaded by now.
      Integer first = DocumentFrom(5.155L) ? LowWord(rec.Extra1) : rec.Extra3;
      if (first < 1 || first > parametricRows) first = 1;
      s.FirstRun = first;
      if (DocumentFrom(5.155L)) {
        Integer last = HighWord(rec.Extra1);
        if (last < first || last > parametricRows) last = parametricRows;
        s.LastRun = last;
        if (TableStores[TableKindParametric] != nullptr) {
          // The options are the low three bits, and documents before 6.745 always get the bit of
          // value 2.
          s.SolveTableOptions = rec.Extra3 & 7;
          if (!DocumentFrom(6.745L)) s.SolveTableOptions |= 2;
          s.SolveTableOptionsRead = true;
        }
      }
    }
    if (f == WindowPlot && DocumentFrom(5.507L)) {
      Integer plot = rec.Extra3;
      s.CurrentPlot = (plot < 1 || plot > plotCount) ? 1 : plot;
    }
    if (f == WindowDiagram) {
      s.DiagramOffsetX = LowWord(rec.Extra1);
      s.DiagramOffsetY = HighWord(rec.Extra1);
    }
    if (f != WindowDebug) s.Placements[f] = PlacementOf(f, rec);
    // Older documents get order 2 for each shown window and, further down, 1 for the equations,
    // which NextWindowToShow therefore gives last.
    if (rec.Shown && !DocumentFrom(6.086L)) s.OrderValue[f] = 2;
  }

  Integer active = r.ReadSmallInt();
  if (r.Failed()) return DocumentDamaged();
  if (!DocumentFrom(5.507L)) {
    // Older documents name the plot through the window number: 12 means plot 4 and becomes window
    // 9.
    if (active >= 9 && active <= 19) {
      s.CurrentPlot = active - 8;
      active = 9;
    } else {
      s.CurrentPlot = 1;
    }
  }
  // Kept before the limit below is applied, so that the Report's number 12 survives for
  // ReopenedFrontWindowNo.
  s.Active = active;
  if (std::abs(active) > 11) active = 1;
  if (active < 0) {
    s.Maximize = true;
    active = -active;
    s.OrderValue[active] = 1;
  }
  if (active == WindowFormatted) active = WindowEquations;
  // Cleared after the maximized window got its order, so these three are not shown even if one of
  // them was it.
  s.OrderValue[WindowSolution] = 0;
  s.OrderValue[WindowResiduals] = 0;
  s.OrderValue[WindowFormatted] = 0;
  if (!DocumentFrom(6.086L)) s.OrderValue[WindowEquations] = 1;
  s.Read = true;
  DocumentWindows = s;
  if (s.SolveTableOptionsRead && TakeSolveTableOptions()) TakeSolveTableOptions()(s.SolveTableOptions);
  return true;
}

// Gives the window with the highest order and clears that order, so repeated calls run through the
// windows and end with 0. Orders of 1 for window 1 and 2 for windows 3 and 9 give 3, 9, 1, 0:
// equal orders go by lower number.
Integer NextWindowToShow() {
  Integer best = 0;
  for (Integer i = 1; i <= DocumentWindowCount; ++i)
    if (DocumentWindows.OrderValue[i] > 0 &&
        (best == 0 || DocumentWindows.OrderValue[i] > DocumentWindows.OrderValue[best]))
      best = i;
  if (best > 0) DocumentWindows.OrderValue[best] = 0;
  return best;
}

// The Report comes to the front maximized or not; other windows do so only when maximized, and the
// formatted window gives way to the equations.
Integer ReopenedFrontWindowNo() {
  const Integer active = std::abs(DocumentWindows.Active);
  if (active == WindowReport) return WindowReport;
  if (DocumentWindows.Maximize && active >= 1 && active <= DocumentWindowCount && active != WindowFormatted) return active;
  return WindowEquations;
}

// ---- uncertainty ---------------------------------------------------------------------------

void WriteUncertaintySection(BinaryWriter& w) {
  // A copy, because the integration settings are about to overwrite slots that hold the user's
  // data in the live record.
  UncertaintySettingsRec s = UncertaintySettings;
  // Up to 30 measured variables fit the short lists; with more, all lists are written at full
  // length and a warning is added.
  Integer n = SmallUncertaintyN;
  if (s.NMeasured > SmallUncertaintyN) {
    n = MaxUncertaintyMeasured;
    AddWarning(GetMessageText(ManyMeasuredVariablesWarning));
  }
  w.WriteInteger(n);
  s.Values[26] = IntegralStepInfo.IntegralFixedStep;
  s.Values[27] = IntegralStepInfo.IntegralMinStep;
  s.Values[28] = IntegralStepInfo.IntegralMaxStep;
  s.Values[29] = IntegralStepInfo.IntegralHalve;
  s.Values[30] = IntegralStepInfo.IntegralDouble;
  s.CalculatedVarNos[30] = static_cast<SmallInt>(IntegralStepInfo.IntegralCutEveryNSteps);
  s.Flags[30] = IntegralStepInfo.RichardsonExtrap ? 1 : 0;

  w.WriteByte(s.Reserved1);
  w.WriteByte(s.Reserved2);
  w.WriteInteger(s.NCalculated);
  w.WriteInteger(s.NMeasured);
  w.WriteInteger(s.Reserved3);
  w.WriteInteger(s.Reserved4);
  for (Integer i = 0; i <= n; ++i) w.WriteInteger(s.MeasuredVarNos[i]);
  for (Extended v : s.Values) w.WriteExtended(v);
  for (Integer i = 0; i <= n; ++i) w.WriteSmallInt(s.UncertaintyFromVar[i]);
  for (Integer i = 0; i <= n; ++i) w.WriteSmallInt(s.CalculatedVarNos[i]);
  for (Integer i = 0; i <= n; ++i) w.WriteByte(s.Flags[i]);

  // Collected first because the count precedes the entries. Each entry takes 20 bytes, which
  // VariableUncertaintyRecSize in the reader must match.
  std::vector<Integer> withUncertainty;
  const Integer nVars = MainBlock != nullptr ? MainBlock->NVars : 0;
  for (Integer i = 1; i <= nVars; ++i)
    if (MainBlock->Variable[static_cast<std::size_t>(i)]->Extras().Uncertainty != NotSetValue) withUncertainty.push_back(i);
  w.WriteInteger(static_cast<Integer>(withUncertainty.size()));
  for (Integer i : withUncertainty) {
    const VariableRec& v = *MainBlock->Variable[static_cast<std::size_t>(i)];
    w.WriteInteger(i);
    w.WriteExtended(v.Extras().Uncertainty);
    w.WriteSmallInt(v.Extras().UncertaintyPos);
    w.WriteSmallInt(v.Extras().UCXTra);
    w.WriteBoolean(v.Extras().RelativeUC);
    w.WriteBoolean(v.Extras().showedWarning);
  }
  // Closing Integer; ReadUncertaintySection consumes it and takes its absence as damage.
  w.WriteInteger(0);
}

Boolean ReadUncertaintySection(BinaryReader& r) {
  Integer n = r.ReadInteger();
  if (r.Failed()) return DocumentDamaged();
  // Documents before 8.767 use the short lists whatever the number says. The upper limit keeps the
  // loops below inside the arrays.
  if (n < SmallUncertaintyN || !DocumentFrom(8.767L)) n = SmallUncertaintyN;
  if (n > MaxUncertaintyMeasured) n = MaxUncertaintyMeasured;
  // The 4 extra bytes are the count of variable entries behind the settings: 611 bytes are needed
  // for n = 30.
  if (UncertaintySettingsSize(n) + 4 > r.Remaining()) return DocumentDamaged();

  UncertaintySettingsRec& s = UncertaintySettings;
  s.Reserved1 = r.ReadByte();
  s.Reserved2 = r.ReadByte();
  s.NCalculated = r.ReadInteger();
  s.NMeasured = r.ReadInteger();
  s.Reserved3 = r.ReadInteger();
  s.Reserved4 = r.ReadInteger();
  for (Integer i = 0; i <= n; ++i) s.MeasuredVarNos[i] = r.ReadInteger();
  for (Extended& v : s.Values) v = r.ReadExtended();
  for (Integer i = 0; i <= n; ++i) s.UncertaintyFromVar[i] = r.ReadSmallInt();
  for (Integer i = 0; i <= n; ++i) s.CalculatedVarNos[i] = r.ReadSmallInt();
  for (Integer i = 0; i <= n; ++i) s.Flags[i] = r.ReadByte();
  s.NCalculated = std::clamp<Integer>(s.NCalculated, 0, MaxUncertaintyCalculated);
  s.NMeasured = std::clamp<Integer>(s.NMeasured, 0, MaxUncertaintyMeasured);

  if (DocumentFrom(5.146L)) {
    IntegralStepInfoRec& st = IntegralStepInfo;
    st.IntegralFixedStep = s.Values[26];
    st.IntegralMinStep = s.Values[27];
    st.IntegralMaxStep = s.Values[28];
    st.IntegralHalve = s.Values[29];
    st.IntegralDouble = s.Values[30];
    st.IntegralCutEveryNSteps = s.CalculatedVarNos[30];
    st.RichardsonExtrap = s.Flags[30] != 0;
    // A limit of practically zero is replaced by a default. The doubling limit is then kept from
    // exceeding the halving one: 1E-6 for halving with 1E-5 for doubling turns the latter into
    // 1E-8.
    if (std::fabs(st.IntegralHalve) < 1E-20L) st.IntegralHalve = 0.001L;
    if (std::fabs(st.IntegralDouble) < 1E-20L) st.IntegralDouble = 1E-5L;
    if (std::fabs(st.IntegralHalve) < std::fabs(st.IntegralDouble))
      st.IntegralDouble = std::fabs(st.IntegralHalve) / 100;
  }
  // Only the slots that carried the integration settings are cleared; the
  // selections of variables 26 to 29 are the user's.
  for (Integer i = CarrierSlot; i <= 30; ++i) s.Values[i] = 0;
  s.CalculatedVarNos[30] = 0;
  s.Flags[30] = 0;

  const Integer k = r.ReadInteger();
  // Divides the bytes left instead of multiplying k, so a huge count cannot overflow the test.
  if (r.Failed() || k < 0 || static_cast<std::size_t>(k) > r.Remaining() / VariableUncertaintyRecSize)
    return DocumentDamaged();
  const Integer nVars = MainBlock != nullptr ? MainBlock->NVars : 0;
  for (Integer j = 0; j < k; ++j) {
    const Integer varNo = r.ReadInteger();
    const Extended uncertainty = r.ReadExtended();
    const SmallInt pos = r.ReadSmallInt();
    // Consumed to stay aligned, but its value is dropped: UCXTra is set to 0 below.
    r.ReadSmallInt();
    const Boolean relative = r.ReadBoolean();
    const Boolean warned = r.ReadBoolean();
    if (varNo < 1 || varNo > nVars) {
      SetError(UncertaintyReadError);
      ShowAlert(GetMessageText(UncertaintyReadError), 0, true);
      return false;
    }
    VariableRec& v = *MainBlock->Variable[static_cast<std::size_t>(varNo)];
    v.SetExtra(&VariableExtrasRec::Uncertainty, uncertainty);
    v.SetExtra(&VariableExtrasRec::UncertaintyPos, pos);
    v.SetExtra(&VariableExtrasRec::UCXTra, 0);
    v.SetExtra(&VariableExtrasRec::RelativeUC, relative);
    v.SetExtra(&VariableExtrasRec::showedWarning, warned);
  }
  r.ReadInteger();
  if (r.Failed()) return DocumentDamaged();
  return true;
}

// ---- custom colours ------------------------------------------------------------------------

void WriteCustomColorsSection(BinaryWriter& w) {
  w.WriteInteger(static_cast<Integer>(CustomColors.size()));
  for (const std::string& line : CustomColors) {
    const std::size_t len = std::min<std::size_t>(line.size(), 255);
    // The size counts the length byte: a line of 3 characters is stored as size 4, length 3 and
    // the characters.
    w.WriteInteger(static_cast<Integer>(len + 1));
    w.WriteShortString(std::string_view(line).substr(0, len), len);
  }
}

Boolean ReadCustomColorsSection(BinaryReader& r) {
  const Integer count = r.ReadInteger();
  // Each entry starts with a 4-byte size, so a count above a quarter of the bytes left cannot be
  // true.
  if (r.Failed() || count < 0 || static_cast<std::size_t>(count) > r.Remaining() / 4) return DocumentDamaged();
  // An empty list leaves the current colours in place.
  if (count == 0) return true;
  std::vector<std::string> lines;
  Integer white = 0;
  for (Integer i = 0; i < count; ++i) {
    const Integer len = r.ReadInteger();
    if (r.Failed() || len < 1 || static_cast<std::size_t>(len) > MaxCustomColorEntry ||
        static_cast<std::size_t>(len) > r.Remaining())
      return DocumentDamaged();
    std::string bytes(static_cast<std::size_t>(len), '\0');
    r.ReadBytes(bytes.data(), bytes.size());
    // The length byte is limited to what the entry holds: an entry of 4 bytes whose length byte
    // says 9 gives 3 characters.
    const std::size_t textLen = std::min<std::size_t>(static_cast<Byte>(bytes[0]), bytes.size() - 1);
    lines.push_back(bytes.substr(1, textLen));
    if (lines.back().find("FFFFFF") != std::string::npos) ++white;
  }
  CustomColors = std::move(lines);
  // Runs after the new list is in place, and only if two or more entries contain FFFFFF.
  if (white > 1) SetCustomColors();
  return true;
}

// ---- string table --------------------------------------------------------------------------

void WriteStringTableSection(BinaryWriter& w) {
  // The empty form: a size of 1 and a lone terminating zero.
  w.WriteInteger(1);
  w.WriteByte(0);
}

Boolean ReadStringTableSection(BinaryReader& r) {
  // Cleared first, so no lines of an earlier document remain if this section is empty or damaged.
  StringTableIndexes.clear();
  const Integer size = r.ReadInteger();
  if (r.Failed()) return DocumentDamaged();
  if (size <= 0) return true;
  if (static_cast<std::size_t>(size) > r.Remaining()) return DocumentDamaged();
  std::string text(static_cast<std::size_t>(size), '\0');
  r.ReadBytes(text.data(), text.size());
  const std::size_t nul = text.find('\0');
  // The text ends at the first zero byte, even if the stated size goes on.
  if (nul != std::string::npos) text.resize(nul);
  for (std::string& line : SplitTextLines(text)) {
    if (line.size() > 255) line.resize(255);
    // Repeated lines each get an entry, since the cells refer to lines by position.
    StringTableIndexes.push_back(InternString(line));
  }
  if (!StringTableIndexes.empty()) {
    RemapTableStrings(TableKindParametric);
    RemapTableStrings(TableKindLookup);
  }
  return true;
}
