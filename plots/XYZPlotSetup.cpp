// What the X-Y-Z plot set-up offers: tables, lists, rows and the automatic
// scales of its axes.
#include "plots/XYZPlotSetup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/VariableLookup.h"
#include "plots/PlotSetupTables.h"
#include "plots/PlotWindowState.h"

using namespace plotsetup;

XYZKindFlags XYZPlotKindFlags;
// Activate takes its starting choices from here and also writes Legend back when it overlays a 3-D
// plot.
XYZRememberedSettings XYZSetupMemory;

// Starts from cleared flags so that nothing of the former kind lingers. Activate calls it once
// Kind is settled.
void SetXYZKindFlags(XYZPlotKind kind) {
  XYZPlotKindFlags = {};
  XYZPlotKindFlags.Banded = IsBandKind(kind);
  XYZPlotKindFlags.Surface3D = kind == XYZPlotKind::Surface;
  XYZPlotKindFlags.Points3D = kind == XYZPlotKind::Points;
}

void ResetXYZSetupMemory() {
  XYZSetupMemory = {};
  XYZPlotKindFlags = {};
}

namespace {

// Element n (1-based) of a curve array, 0 when the curve has none.
Extended Element(const PlotInfoRec& c, int a, Integer n) {
  // A short array reads as 0, so a setting the curve does not hold looks like one switched off;
  // the 999 test on element 21 in Activate relies on this.
  const auto& v = c.XYData[a];
  return n >= 1 && static_cast<std::size_t>(n) <= v.size() ? v[static_cast<std::size_t>(n - 1)] : 0;
}

// Text columns count too. Without a selected table the count is 0.
Integer ColumnCount(Integer tn) {
  Integer n = 0;
  const TTableStore* store = StoreOf(tn);
  if (store && store->Table(store->MultipleTableID))
    for (const TDataLink* l = store->FirstDataLink; l; l = l->Next) ++n;
  return n;
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// The list index of the item named name (ignoring case), -1 when none.
Integer FindListItem(const std::vector<XYZColumn>& columns, const std::string& name) {
  const std::string wanted = Upper(name);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (Upper(columns[i].Name) == wanted) return static_cast<Integer>(i);
  return -1;
}

// The label format of a style caption ("F" fixed, "E" exponential, else
// automatic) with digits.
DecForm CaptionForm(const std::string& style, Integer digits) {
  DecForm f;
  const char letter = style.empty() ? 'A' : style[0];
  // Styles are 1 for fixed, 0 for exponential and 3 for automatic; an empty caption is automatic.
  // "F" with 12 digits gives style 1 with 9 digits.
  f.Style = letter == 'F' ? 1 : letter == 'E' ? 0 : 3;
  f.Digits = static_cast<SmallInt>(std::clamp<Integer>(digits, 0, 9));
  return f;
}

// NaN, infinities and magnitudes from NotSetValue up are not usable numbers.
Boolean IsMarker(Extended v) { return !std::isfinite(v) || std::fabs(v) >= NotSetValue; }

}  // namespace

// A null entry still gets an empty caption, so that tab i keeps matching table number i + 1.
std::vector<std::string> XYZTableTabs(Integer tn) {
  std::vector<std::string> tabs;
  if (const TTableStore* store = StoreOf(tn))
    for (const MultipleTableRec* t : store->Tables) tabs.push_back(t ? t->Name.str() : std::string());
  return tabs;
}

// Parametric and lookup tables show their tabs even for a single table, integral tables only from
// two on.
Boolean XYZTableTabsShown(Integer tn) {
  if (tn == TableKindParametric || tn == TableKindLookup) return StoreOf(tn) != nullptr;
  if (tn == TableKindIntegral) return XYZTableTabs(tn).size() >= 2;
  return false;
}

void ContourSetupState::FillColumns() {
  Columns = TN >= 1 && TN <= NTableKinds ? PlotSetupColumns(TN) : std::vector<XYZColumn>{};
}

// The table must be selected before the columns and rows are read, since both come from the
// store's current table. Tabs count from 0 and table numbers from 1. An index out of range keeps
// the current table but still refreshes the lists.
void ContourSetupState::SelectTab(Integer index) {
  TTableStore* store = StoreOf(TN);
  if (store && index >= 0 && index < static_cast<Integer>(store->Tables.size()) && TN != TableKindArrays) {
    if (store->MultipleTableID != index + 1) store->SelectTable(index + 1);
    TableIDBoxIndex[TN] = index;
  }
  FillColumns();
  SetRows();
  for (int a = 0; a < 3; ++a) MinChanged[a] = MaxChanged[a] = IntChanged[a] = false;
}

void ContourSetupState::SetRows() {
  if (TN < 1 || TN > NTableKinds) return;
  const TTableStore* store = StoreOf(TN);
  const Integer rows = RowsOf(TN);
  MaxPts = rows;
  Offset = 0;
  FirstPt = 1;
  LastPt = rows;
  if (TN == TableKindParametric) {
    const MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
    // The table's own run of rows is taken only when it is ordered and lies within the rows;
    // otherwise all rows are plotted.
    if (table && table->FirstR >= 1 && table->LastR >= table->FirstR && table->LastR <= rows) {
      FirstPt = table->FirstR;
      LastPt = table->LastR;
    }
  } else if (TN == TableKindArrays) {
    // Array rows are shown by their index, and adding Offset turns an index into a row from 1.
    // With base 0 and 10 rows the limits are 0 and 9, Offset is 1, and index 0 means row 1.
    FirstPt = ArrayIndexBase;
    LastPt = rows + ArrayIndexBase - 1;
    Offset = 1 - ArrayIndexBase;
  }
  SpinMin = 1 - Offset;
  // With no rows the upper spin limit falls back to the lower one, so the range is not inverted.
  SpinMax = std::max<Integer>(rows - Offset, SpinMin);
  FirstCol = 1;
  LastCol = ColumnCount(TN);
  if (Kind == XYZPlotKind::Points) is2D = false;
}

// For a table the items follow Columns, so a list index is also a column index. Without a table
// kind only the y axis has items: the main block's variables, sorted without regard to case.
std::vector<std::string> ContourSetupState::ListItems(int axis) const {
  std::vector<std::string> names;
  if (TN < 1 || TN > NTableKinds) {
    if (axis != XYZAxisY || !MainBlock) return names;
    for (Integer v = 1;; ++v) {
      const VariableRec* rec = BlockVariableAt(MainBlock, v);
      if (!rec) break;
      names.push_back(rec->Name.str());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
    return names;
  }
  for (const XYZColumn& c : Columns) names.push_back(c.Name);
  return names;
}

Boolean ContourSetupState::ItemIsText(Integer item) const {
  return item >= 0 && static_cast<std::size_t>(item) < Columns.size() && Columns[static_cast<std::size_t>(item)].IsText;
}

// Finds the range of the data and then widens or trims it to limits that suit the axis. The early
// return leaves all outputs as the caller set them; later exits have at least stored the raw
// range.
void ContourSetupState::ScaleMinMax(int axis, Integer col, DecForm& form, Integer& digits, Integer& majorTicks,
                                    Extended& maxV, Extended& minV) const {
  const TTableStore* store = StoreOf(TN);
  // Without a table, or while an update is being filled, the scale stays.
  if (!store || !store->Table(store->MultipleTableID) || (inActivate && isUpdate)) return;
  // The limits start inverted, so any usable cell replaces both. If lo is still NotSetValue
  // afterwards, the column had no data, and MinMax recognises this by the same value.
  Extended lo = NotSetValue, hi = -NotSetValue;
  const Integer rows = RowsOf(TN);
  auto take = [&](const TDataLink& link) {
    for (Integer r = 1; r <= rows; ++r) {
      const Extended v = CellOf(link, r);
      if (v == NotSetValue || !std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  };
  if (col == XYZTwoDColumn) {
    for (const TDataLink* l = store->FirstDataLink; l; l = l->Next)
      if (!l->isStrVar) take(*l);
    form = DecForm{};
  } else {
    const TDataLink* link = nullptr;
    // Column counts from 1 and col from 0. The loop does not stop at a match, so the last matching
    // link is used.
    for (const TDataLink* l = store->FirstDataLink; l; l = l->Next)
      if (l->Column == col + 1) link = l;
    if (link) {
      form = static_cast<std::size_t>(col) < Columns.size() ? Columns[static_cast<std::size_t>(col)].Form : link->LForm;
      if (!link->isStrVar) take(*link);
    } else {
      form.Style = 1;
      form.Digits = 3;
    }
  }
  if (form.Style == 3) ChooseAutoFormat(form, 4, hi);
  minV = lo;
  maxV = hi;
  // No data.
  if (std::fabs(lo) == NotSetValue) {
    ChooseFixedFormat(form, 4, hi);
    digits = 4;
    return;
  }
  // Nearly constant data keep their own limits; rounding would need a step from a range close to
  // zero.
  if (hi - lo < 1E-6L) {
    majorTicks = 5;
    ChooseFixedFormat(form, 4, hi);
    digits = 4;
    return;
  }
  const Boolean logSpacing = (axis == XYZAxisX && LogX) || (axis == XYZAxisY && LogY);
  // Only x and y can take whole decades here; z and colour go on to the linear scale.
  if (logSpacing) {
    majorTicks = 5;
    Extended dataMin = lo;
    // Zero or negative data have no logarithm, so the axis starts from 1E-6 instead.
    if (!(dataMin > 0)) dataMin = 1E-6L;
    const Extended dataMax = hi;
    auto sign = [](Extended v) { return v >= 1 ? 1.0L : -1.0L; };
    Extended e = std::log10(dataMin);
    Extended mn = std::pow(10.0L, sign(e) * std::trunc(std::fabs(e) + 0.99L) - 1);
    e = std::log10(std::max(dataMax, dataMin)) + 1;
    Extended mx = std::pow(10.0L, sign(e) * std::trunc(std::fabs(e) + 0.99L));
    // The powers above are first guesses that these loops move by decades until they enclose the
    // data closely. For data from 3 to 250 the guesses 0.01 and 10000 become 1 and 1000. The
    // guards end loops that would otherwise not settle.
    for (int guard = 0; mn > dataMin && mn > 0 && guard < 10000; ++guard) mn /= 10;
    for (int guard = 0; mn < dataMin / 10 && mn != 0 && guard < 10000; ++guard) mn *= 10;
    for (int guard = 0; mx > 10 * dataMax && guard < 10000; ++guard) mx /= 10;
    for (int guard = 0; mx < dataMax && guard < 10000; ++guard) mx *= 10;
    minV = mn;
    maxV = mx;
    digits = 0;
    return;
  }
  const Extended r = hi - lo;
  if (!(r > 0) || IsMarker(r)) return;
  // trunc rounds towards zero, so for a range below 1 the power is too large, and the step is then
  // divided: a range of 0.15 gives step 1, then 0.2, while a range of 30 keeps step 10.
  const Extended p = std::trunc(std::log10(r));
  Extended step = std::pow(10.0L, p);
  if (step / 5 > r)
    step /= 5;
  else if (step / 2 > r)
    step /= 2;
  Extended mn = std::trunc(lo / step) * step;
  // Truncation moves a negative limit up, past the data: -3.2 with step 1 gives -3, and the loop
  // takes it to -4.
  for (int guard = 0; mn > lo && guard < 100000; ++guard) mn -= step;
  Extended mx = std::trunc((hi + 0.99L * step) / step) * step;
  for (int guard = 0; mx < hi && guard < 100000; ++guard) mx += step;
  // These two axes start from the data's own range, not from rounded limits.
  if (axis == XYZAxisZ || axis == XYZAxisColour) {
    mn = lo;
    mx = hi;
  }
  // Major ticks: the largest of 9..3 that divides the steps evenly.
  Extended x = (mx - mn) / step;
  // Multiplying by ten lets a small number of steps be divided further: 0 to 8 in steps of 1
  // becomes 80, and 8 is the first divisor found. If none fits, 5 stays.
  for (int guard = 0; x < 10 && x > 0 && guard < 100; ++guard) x *= 10;
  majorTicks = 5;
  for (Integer n = 9; n >= 3; --n)
    if (std::fabs(std::round(x / n) * n - x) < 1E-6L) {
      majorTicks = n;
      break;
    }
  digits = 3;
  if (std::fabs(p) < 5) {
    const Extended c = std::round(std::log10((mx - mn) / majorTicks));
    // A division of 0.05 rounds to c = -1 and gets 2 digits; a division of 20 gives c = 1 and
    // none.
    digits = c <= 0 ? static_cast<Integer>(1 - c) : 0;
    // Tightening: a last or first division that holds no data goes.
    Boolean changed = true;
    Extended lastMax = NotSetValue;
    for (int round = 0; round < 1001 && changed; ++round) {
      changed = false;
      // Five divisions are treated as ten halves, so that less can be cut at a time. Data from 0
      // to 120 start as 0 to 200 with 5 divisions; the top then falls to 180, 160, 140 and 120,
      // leaving 6 divisions of 20.
      Integer n = majorTicks == 5 ? 10 : majorTicks;
      if (n < 1) break;
      const Extended top = mn + (n - 1) * (mx - mn) / n;
      if (top >= 0.999999L * hi && top != lastMax) {
        mx = lastMax = top;
        n = n - 1;
        // Fewer than five divisions are doubled, so the axis keeps enough ticks after a cut.
        if (n < 5) n *= 2;
        majorTicks = n;
        changed = true;
      }
      if (n < 1) break;
      const Extended bottom = mn + (mx - mn) / n;
      if (lo >= bottom) {
        mn = bottom;
        n = n - 1;
        if (n < 5) n *= 2;
        majorTicks = n;
        changed = true;
      }
    }
    // A lower limit such as 2.5 needs a decimal even where the divisions do not.
    if (digits == 0 && std::fabs(mn - std::round(mn)) > 0.01L) digits = 1;
  }
  minV = mn;
  maxV = mx;
}

// Stores the limits in tMinV and tMaxV and returns them as texts with the interval. While an
// update is being activated the stored limits are shown as they are, so Activate must load them
// first.
XYZScaleTexts ContourSetupState::MinMax(int axis) {
  XYZScaleTexts t;
  axis = std::clamp(axis, 0, 3);
  if (TN < 1 || TN > NTableKinds || !StoreOf(TN)) return t;
  Integer col = Item[axis];
  if (axis == XYZAxisColour && ZAxisColorItemIndex >= 0) col = ZAxisColorItemIndex;
  // Comes after the colour choice so that two-dimensional data override it: z and colour then span
  // all numeric columns.
  if (axis >= XYZAxisZ && is2D) col = XYZTwoDColumn;
  DecForm form;
  Integer digits = 3, majorTicks = 5;
  const Boolean activatingUpdate = inActivate && isUpdate;
  if (!activatingUpdate) ScaleMinMax(axis, col, form, digits, majorTicks, tMaxV[axis], tMinV[axis]);
  const PlotInfoRec* first = MPRPtr ? MPRPtr->PlotWInfo.FirstPlotInfo : nullptr;
  // Points laid over a 3-D plot must share its axes, so their limits are taken from the first
  // curve and locked.
  const Boolean pointOverlay = isOverlay && first && first->PlotType == Plot3D && Kind == XYZPlotKind::Points;
  t.Digits = digits;
  t.MajorTicks = majorTicks;
  if (std::fabs(tMinV[axis]) == NotSetValue) {
    t.NoData = true;
    t.Min = GetMessageText(NoDataMessage);
    return t;
  }
  if (axis <= XYZAxisY) {
    DecForm shown = CaptionForm(StyleCaption[axis], ShortStrToInt(DigitCaption[axis]));
    if (pointOverlay) {
      tMinV[axis] = Element(*first, axis, 2);
      tMaxV[axis] = Element(*first, axis, 3);
      t.MinMaxEnabled = false;
    }
    t.Min = FormatNumber(shown, tMinV[axis]);
    t.Max = FormatNumber(shown, tMaxV[axis]);
    MajorTicksMacro = majorTicks;
    Extended interval = majorTicks > 0 ? (tMaxV[axis] - tMinV[axis]) / majorTicks : 0;
    // An update shows the interval the curve was drawn with, not one derived from the ticks.
    if (isUpdate && first) interval = first->Interval[axis];
    t.Interval = FormatNumber(shown, interval);
    DigitCaption[axis] = std::to_string(digits);
    return t;
  }
  DecForm automatic;
  automatic.Style = 3;
  automatic.Digits = 3;
  if (pointOverlay) {
    // The header keeps the z minimum in element 4 of the x array and the maximum in element 4 of
    // the y array.
    tMinV[axis] = Element(*first, 0, 4);
    tMaxV[axis] = Element(*first, 1, 4);
    t.MinMaxEnabled = false;
  }
  t.Min = FormatNumber(automatic, tMinV[axis]);
  t.Max = FormatNumber(automatic, tMaxV[axis]);
  Extended interval = (tMaxV[axis] - tMinV[axis]) / 10;
  if (isUpdate && first) interval = Element(*first, 1, 6);
  t.Interval = FormatNumber(automatic, interval);
  return t;
}

// A two-dimensional table has column numbers along x and row numbers along y, both from 1. 45 rows
// give an interval of 45 / 10 = 4; small tables use 1.
XYZScaleTexts ContourSetupState::TwoDScale(int axis) {
  XYZScaleTexts t;
  const Integer n = axis == XYZAxisX ? ColumnCount(TN) : RowsOf(TN);
  tMinV[axis] = 1;
  tMaxV[axis] = std::max<Integer>(n, 1);
  t.Min = "1";
  t.Max = std::to_string(std::max<Integer>(n, 1));
  t.Interval = std::to_string(std::max<Integer>(n / 10, 1));
  t.Digits = 0;
  return t;
}

// Collects the opening state of the set-up. Later sources override earlier ones: defaults, then
// the remembered settings, then the curve being updated. The kind and table must be settled before
// the columns, and the columns before the items and scales.
ContourActivation ContourSetupState::Activate() {
  ContourActivation a;
  Kind = XYZPlotKind::Lines;
  XYZPlotKindFlags = {};
  doPlotDataWarnings = true;
  is2D = false;
  ChoosingColor = false;
  ZAxisValueItemIndex = ZAxisColorItemIndex = -1;
  for (int i = 0; i < 3; ++i) MinChanged[i] = MaxChanged[i] = IntChanged[i] = false;
  HoldFrontPlot = PlotList.empty() ? 0 : CurrentPlotNo;
  const PlotInfoRec* first = (isUpdate || isOverlay) && MPRPtr ? MPRPtr->PlotWInfo.FirstPlotInfo : nullptr;
  a.Legend = XYZSetupMemory.Legend;
  if (isOverlay) {
    a.KindFixed = true;
    if (first && first->PlotType == Plot3D) {
      Kind = XYZPlotKind::Points;
      a.Legend = XYZSetupMemory.Legend = false;
    }
  }
  // Stays true until the scales are made, because MinMax and ScaleMinMax then leave an updated
  // curve's limits alone.
  inActivate = true;
  a.Resolution = XYZSetupMemory.Resolution;
  a.Smoothing = XYZSetupMemory.Smoothing;
  a.Method = XYZSetupMemory.Method;
  if (isUpdate && first) {
    is2D = Element(*first, 1, 10) == XYZTwoDColumn;
    // The sign of element 12 carries the choice: above 0 is a gradient, otherwise separate bands.
    if (first->PlotType == BandedPlot) Kind = Element(*first, 1, 12) > 0 ? XYZPlotKind::Gradient : XYZPlotKind::Bands;
    if (first->PlotType == Plot3D) {
      Kind = first->YScale == 2 ? XYZPlotKind::Points : XYZPlotKind::Surface;
      a.Legend = Element(*first, 0, 5) >= 1;
    }
    a.Smoothing = first->CanSmooth;
  }
  // The table kind: the remembered one, else the first whose tables exist.
  TN = XYZSetupMemory.TableKind >= 1 && StoreOf(XYZSetupMemory.TableKind) ? XYZSetupMemory.TableKind : 1;
  // The table kind of the curve being updated outranks the remembered one, provided its tables
  // still exist.
  if (isUpdate && first && first->TableNo >= 1 && StoreOf(first->TableNo)) TN = first->TableNo;
  if (!StoreOf(TN)) {
    TN = 0;
    for (Integer k = 1; k <= NTableKinds && !TN; ++k)
      if (StoreOf(k)) TN = k;
  }
  if (XYZSetupMemory.TwoD && Kind != XYZPlotKind::Points) is2D = true;
  Integer tab = 0;
  Integer items[3] = {0, 1, 2};
  // Remembered list positions mean nothing in another kind of table, so they count only when the
  // kind is the same.
  const Boolean remembered = XYZSetupMemory.Has && XYZSetupMemory.TableKind == TN;
  Boolean fromCurve = false;
  // 999 in element 21 marks a curve that carries its own dialog choices.
  if (isUpdate && first && first->PlotType == BandedPlot && Element(*first, 1, 21) == 999) {
    ContourDialogChoices choices;
    if (ReadContourDialogChoices(*first, choices)) {
      tab = choices.TableTab;
      items[0] = choices.ListX;
      items[1] = choices.ListY;
      items[2] = choices.ListZ;
      fromCurve = true;
    }
  } else if (remembered) {
    tab = XYZSetupMemory.TableTab;
  }
  const Integer tabs = static_cast<Integer>(XYZTableTabs(TN).size());
  if (tab < 0 || tab >= tabs) tab = 0;
  // Fills Columns, which the count and the name searches below depend on.
  SelectTab(tab);
  a.TableTab = tab;
  const Integer n = static_cast<Integer>(Columns.size());
  if (!fromCurve) {
    if (isUpdate && first && !is2D) {
      // A name that is no longer among the columns gives -1, which the loop below replaces.
      items[0] = FindListItem(Columns, first->AxisName[0].str());
      items[1] = FindListItem(Columns, first->AxisName[1].str());
      items[2] = FindListItem(Columns, first->ContourVarAxisName.str());
    } else if (remembered && XYZSetupMemory.ListX < n && XYZSetupMemory.ListY < n && XYZSetupMemory.ListZ < n &&
               XYZSetupMemory.ListX >= 0) {
      items[0] = XYZSetupMemory.ListX;
      items[1] = XYZSetupMemory.ListY;
      items[2] = XYZSetupMemory.ListZ;
    }
  }
  for (int i = 0; i < 3; ++i) {
    // An invalid item falls back to the column of its own position: with two columns x and y get 0
    // and 1, and z gets -1.
    if (items[i] < 0 || items[i] >= n) items[i] = n > i ? i : -1;
    Item[i] = a.Item[i] = items[i];
  }
  Item[3] = -1;
  SetRows();
  SetXYZKindFlags(Kind);
  LogX = LogY = false;
  // Set before the first MinMax, which reads these captions for its number format.
  StyleCaption[0] = StyleCaption[1] = "A";
  DigitCaption[0] = DigitCaption[1] = "3";
  if (isUpdate && first) {
    for (int i = 0; i < 2; ++i) {
      tMinV[i] = first->MinV[i];
      tMaxV[i] = first->MaxV[i];
    }
    // The z limits sit in different elements for 3-D and contour curves, so the plot type decides
    // where to read them.
    if (first->PlotType == Plot3D) {
      tMinV[2] = Element(*first, 0, 4);
      tMaxV[2] = Element(*first, 1, 4);
    } else {
      tMinV[2] = Element(*first, 1, 4);
      tMaxV[2] = Element(*first, 1, 5);
    }
  }
  a.Scale[0] = MinMax(XYZAxisX);
  a.Scale[1] = MinMax(XYZAxisY);
  if (is2D && !isUpdate) {
    // Done after MinMax so that the column and row counts replace the limits it stored.
    a.Scale[0] = TwoDScale(XYZAxisX);
    a.Scale[1] = TwoDScale(XYZAxisY);
  }
  a.Scale[2] = MinMax(XYZAxisZ);
  a.Kind = Kind;
  a.TwoD = is2D;
  if (isUpdate && MPRPtr) {
    a.TabName = MPRPtr->UserCaption.str();
    a.Description = MPRPtr->PlotWInfo.Description.str();
    a.PrintDescription = MPRPtr->PlotWInfo.PrintDescription;
  } else if (isOverlay && MPRPtr) {
    a.TabName = MPRPtr->UserCaption.str();
  } else {
    // With three plots in the list the new one is named Plot 4.
    a.TabName = "Plot " + std::to_string(PlotList.size() + 1);
  }
  inActivate = false;
  return a;
}
