// The X-Y-Z plot set-up's OK command: the checks of the entries, the
// template curve, the macro line, the gridding and the curves. A press that
// fails takes back what it made and leaves the dialog open.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "plots/PlotSetupTables.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetupWork.h"
#include "plots/view3d/View3DState.h"

using namespace plotsetup;

namespace xyzsetup {

// Elements count from 1, so n = 2 reads v[1]. An index outside the column gives 0 instead of
// reading past it, so a 3-D header that is too short yields a range of 0..0, which Ranges rejects.
Extended CurveElement(const PlotInfoRec& c, int a, Integer n) {
  const auto& v = c.XYData[a];
  return n >= 1 && static_cast<std::size_t>(n) <= v.size() ? v[static_cast<std::size_t>(n - 1)] : 0;
}

namespace {

// Walks the links of the table selected now, so the right table must be selected first. Without a
// store or a selected table the count is 0.
Integer ColumnCountOf(Integer tn) {
  Integer n = 0;
  const TTableStore* store = StoreOf(tn);
  if (store && store->Table(store->MultipleTableID))
    for (const TDataLink* l = store->FirstDataLink; l; l = l->Next) ++n;
  return n;
}

// Limits the caption to one digit: "12" gives 9 and a negative number gives 0.
SmallInt DigitsOf(const std::string& caption) {
  return static_cast<SmallInt>(std::clamp<Integer>(ShortStrToInt(caption), 0, 9));
}

// Only the first character counts. An empty caption or any letter but E and F is taken as the
// automatic style, 3.
Byte StyleOf(const std::string& caption) {
  const char f = caption.empty() ? 'A' : caption[0];
  return f == 'E' ? 0 : f == 'F' ? 1 : 3;
}

}  // namespace

// Finds the plot by its address and gives its 1-based place. The number is looked up afresh
// because places in the list can change; 0 means that the plot is not in the list.
Integer OkCommand::PlotNumber() const {
  for (std::size_t i = 0; i < PlotList.size(); ++i)
    if (PlotList[i].get() == plot_) return static_cast<Integer>(i) + 1;
  return 0;
}

// Takes back what this press made: its new plot, an overlay's new curves,
// or an update's first curve as it was.
void OkCommand::RemovePlot() {
  // Reject calls this for every failed check, also before a curve exists. The three cases below
  // exclude each other, and a press that has changed nothing yet falls through them.
  if (!plot_) return;
  if (madePlot_) {
    const Integer n = PlotNumber();
    if (n >= 1) {
      if (host_.DisposePlot) {
        host_.DisposePlot(n);
      } else {
        // The working copy refers to the plot's lists, so it is cleared before the plot is
        // deleted. Otherwise it would point at freed memory.
        if (PlotWork.Lists == plot_) ClearPlotWorkingCopy();
        DeletePlot(n);
      }
    }
    // Both pointers to the deleted plot are dropped, so a second call returns at the top.
    plot_ = nullptr;
    s_.MPRPtr = nullptr;
    madePlot_ = false;
    r_.PlotRemoved = true;
    // Goes back to the plot that was current before OK if that number still exists, otherwise to
    // the first plot, or to 0 when the list is empty.
    CurrentPlotNo = s_.HoldFrontPlot >= 1 && s_.HoldFrontPlot <= static_cast<Integer>(PlotList.size())
                        ? s_.HoldFrontPlot
                        : (PlotList.empty() ? 0 : 1);
    if (!host_.DisposePlot && CurrentPlotNo >= 1) LoadPlotWorkingCopy(CurrentPlotNo);
  } else if (curveAppended_ && curve_) {
    // Finds the curve before the appended one and ends the chain there, before the appended part
    // is freed. The plot's older curves stay as they were.
    PlotInfoRec* first = plot_->PlotWInfo.FirstPlotInfo;
    for (PlotInfoRec* p = first; p; p = p->next)
      if (p->next == curve_) {
        p->next = nullptr;
        break;
      }
    DisposePlotChain(curve_);
    curveAppended_ = false;
    r_.PlotRemoved = true;
  } else if (s_.isUpdate && curve_) {
    // The copy below overwrites the whole record, its link included. The present link is saved and
    // put back so the curves that follow stay attached.
    PlotInfoRec* const next = curve_->next;
    *curve_ = oldFirst_;
    curve_->next = next;
    r_.PlotRemoved = true;
  }
  curve_ = nullptr;
  s_.PlotInfoPtr = nullptr;
}

// Always returns false, so a check can end with "return Reject(...)". The alert comes before the
// plot is taken back, and the focus moves last. An empty message shows no alert, for failures that
// have already been reported.
Boolean OkCommand::Reject(ContourSetupField field, const std::string& message) {
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  if (!message.empty()) ShowAlert(message, 0, false);
  RemovePlot();
  r_.Done = false;
  r_.Focus = field;
  if (host_.RejectEntry && field != ContourSetupField::None) host_.RejectEntry(field);
  return false;
}

// Turns the row entries into runs of the table, counted from 1, and stores them in the template.
// 2-D data takes its rows and columns from typed texts, 3-column data from the spin numbers.
// Offset must already be set.
Boolean OkCommand::Rows() {
  const Integer rows = RowsOf(s_.TN);
  const Boolean twoD = s_.is2D;
  const ContourSetupField firstField = twoD ? ContourSetupField::FirstRow2D : ContourSetupField::FirstRow;
  const ContourSetupField lastField = twoD ? ContourSetupField::LastRow2D : ContourSetupField::LastRow;
  Integer first = c_.FirstRow, last = c_.LastRow;
  if (twoD) {
    const Integer columns = ColumnCountOf(s_.TN);
    Integer fc = 0, lc = 0;
    if (!ReadContourRow(c_.FirstCol2D, fc))
      return Reject(ContourSetupField::FirstCol2D, MessageTextWith(IllegalInputMessage, {"First Column"}));
    s_.FirstCol = std::max<Integer>(fc, 1);
    // A last column that is unreadable, before the first or beyond the table becomes the table's
    // last column without a message. With 8 columns, first 3 and last "20", the block is 3..8.
    if (!ReadContourRow(c_.LastCol2D, lc) || lc < s_.FirstCol || lc > columns) lc = columns;
    s_.LastCol = lc;
    // The block needs two columns or more. First column 8 of 8 also makes the last one 8 and is
    // rejected here.
    if (s_.FirstCol >= s_.LastCol)
      return Reject(ContourSetupField::LastCol2D,
                    MessageTextWith(ValueBetweenMessage, {"Last Column", std::to_string(s_.FirstCol + 1), std::to_string(columns)}));
    if (!ReadContourRow(c_.FirstRow2D, first)) return Reject(firstField, MessageTextWith(IllegalInputMessage, {"First Row"}));
    if (!ReadContourRow(c_.LastRow2D, last)) return Reject(lastField, MessageTextWith(IllegalInputMessage, {"Last Row"}));
  }
  // Entries are in the numbering the dialog shows, and Offset turns them into runs. With arrays
  // that start at index 0, Offset is 1, so row 0 is run 1 and 100 rows accept 0..99. The sum is
  // made in 64 bits so it cannot overflow.
  const long long firstRun = static_cast<long long>(first) + s_.Offset;
  if (firstRun < 1 || firstRun > rows)
    return Reject(firstField,
                  MessageTextWith(ValueBetweenMessage, {"First Row", std::to_string(1 - s_.Offset), std::to_string(rows - s_.Offset)}));
  if (last < firstRun - s_.Offset)
    return Reject(lastField,
                  MessageTextWith(ValueBetweenMessage, {"Last Row", std::to_string(first), std::to_string(rows - s_.Offset)}));
  // A last row past the end is cut to the table: 20000 in a table of 100 rows gives run 100. A
  // last row before the first has been rejected above, in the dialog's numbering.
  const long long lastRun = std::min<long long>(rows - s_.Offset, last) + s_.Offset;
  // The curve keeps its rows in 16 bits.
  if (lastRun > 32767 || firstRun >= lastRun)
    return Reject(lastField, MessageTextWith(ValueBetweenMessage, {"Last Row", std::to_string(first + 1),
                                                   std::to_string(std::min<long long>(rows, 32767) - s_.Offset)}));
  // Both runs fit the 16-bit fields here: lastRun is at most 32767 and firstRun is below it.
  a_.FirstRun = static_cast<SmallInt>(firstRun);
  a_.LastRun = static_cast<SmallInt>(lastRun);
  return true;
}

// Translates the chosen list items into variable or column numbers, names and units for the
// template. It also overrides some of the defaults Run sets for points and surfaces, so it must
// run after them.
Boolean OkCommand::Sources() {
  const auto& columns = s_.Columns;
  const Integer n = static_cast<Integer>(columns.size());
  auto usable = [&](Integer item) { return item >= 0 && item < n && !columns[static_cast<std::size_t>(item)].IsText; };
  // Parametric columns are known by their variable number, the other tables by their place counted
  // from 1: list item 2 is column 3. An item outside the list gives 0.
  auto source = [&](Integer item) -> Integer {
    if (item < 0 || item >= n) return 0;
    return s_.TN == TableKindParametric ? columns[static_cast<std::size_t>(item)].VarNo : item + 1;
  };
  auto name = [&](Integer item) {
    return item >= 0 && item < n ? columns[static_cast<std::size_t>(item)].Name.substr(0, 30) : std::string();
  };
  // 2-D data skips this check because its z values come from the whole block. The x and y items
  // may then be -1, which leaves a number of 0 and an empty name.
  if (!s_.is2D && (!usable(c_.XItem) || !usable(c_.YItem) || !usable(c_.ZItem)))
    return Reject(ContourSetupField::None, MessageTextWith(IllegalInputMessage, {"the chosen columns"}));
  contourVar_[0] = source(c_.XItem);
  contourVar_[1] = source(c_.YItem);
  a_.AxisName[0] = name(c_.XItem);
  a_.AxisName[1] = name(c_.YItem);
  for (int j = 0; j < 2; ++j) {
    a_.AxisVar[j] = static_cast<SmallInt>(contourVar_[j]);
    if (c_.XItem >= 0 && c_.XItem < n && j == 0) a_.AxisUnits[0] = columns[static_cast<std::size_t>(c_.XItem)].Units;
    if (c_.YItem >= 0 && c_.YItem < n && j == 1) a_.AxisUnits[1] = columns[static_cast<std::size_t>(c_.YItem)].Units;
  }
  if (s_.is2D) {
    // Height and colour both take the 2-D marker, so they count as the same source.
    contourVar_[2] = contourVar_[3] = XYZTwoDColumn;
  } else {
    contourVar_[2] = source(c_.ZItem);
    a_.ContourVarAxisName = name(c_.ZItem);
    contourVar_[3] = contourVar_[2];
  }
  a_.ContourVarNo = static_cast<SmallInt>(contourVar_[2]);
  if (kind_ == XYZPlotKind::Points) {
    a_.YScale = 2;
    a_.DoSpline = c_.SplineEnabled ? 1 : 0;
    a_.ColorNo = static_cast<SmallInt>(std::clamp<Integer>(c_.ColorItem, 0, 16));
    a_.LineNo = static_cast<SmallInt>(std::clamp<Integer>(c_.LineItem, 0, 2));
    a_.SymbolSize = static_cast<SmallInt>(std::clamp<Integer>(c_.SymbolSize, 1, 99));
    a_.SymbolNo = static_cast<SmallInt>(std::clamp<Integer>(c_.SymbolItem, 0, 2));
  }
  if (kind_ == XYZPlotKind::Surface && !s_.is2D) {
    // The colour column is the one chosen now; without a choice the z column.
    const Integer colour = usable(c_.ColourItem) ? c_.ColourItem : c_.ZItem;
    contourVar_[3] = source(colour);
    a_.ContourColorVarNo = static_cast<SmallInt>(contourVar_[3]);
    a_.ContourColorVarName = name(colour);
    // Colours are gridded separately only when their column differs from z. If the same column is
    // chosen for both, the flag stays false.
    colourSurface_ = contourVar_[3] != contourVar_[2];
  }
  return true;
}

// On false the press has already been taken back by Reject, so the caller must return at once and
// not touch the plot again.
Boolean OkCommand::ReadRange(const std::string& text, ContourSetupField field, const char* label, Extended& value) {
  if (!ReadContourNumber(text, value)) return Reject(field, MessageTextWith(IllegalInputMessage, {label}));
  return true;
}

Boolean OkCommand::Ranges() {
  a_.Style[0] = StyleOf(c_.XStyle);
  a_.PlotDigits[0] = DigitsOf(c_.XDigits);
  a_.Style[1] = StyleOf(c_.YStyle);
  a_.PlotDigits[1] = DigitsOf(c_.YDigits);
  a_.LogLinear[0] = c_.LogX ? 1 : 0;
  a_.LogLinear[1] = c_.LogY ? 1 : 0;
  // A point set overlaid on a 3-D plot lies in that plot's axes.
  const PlotInfoRec* const host3D = kind_ == XYZPlotKind::Points && s_.isOverlay && plot_->PlotWInfo.FirstPlotInfo &&
                                            plot_->PlotWInfo.FirstPlotInfo->PlotType == Plot3D
                                        ? plot_->PlotWInfo.FirstPlotInfo
                                        : nullptr;
  // Points overlaid on a 3-D plot take its axis types, whatever the log boxes in the dialog say.
  if (host3D)
    for (int i = 0; i < 2; ++i) a_.LogLinear[i] = host3D->LogLinear[i];
  // A new plot and an overlay take the grid lines from the dialog; an update keeps those of the
  // plot's first curve.
  if (!s_.isUpdate) {
    a_.GridLines[0] = c_.GridX;
    a_.GridLines[1] = c_.GridY;
  } else if (plot_->PlotWInfo.FirstPlotInfo) {
    const PlotInfoRec* first = plot_->PlotWInfo.FirstPlotInfo;
    a_.GridLines[0] = first->GridLines[0];
    a_.GridLines[1] = first->GridLines[1];
  }
  struct Axis {
    const std::string &min, &max;
    ContourSetupField minField, maxField;
    const char *minLabel, *maxLabel;
  };
  const Axis axes[2] = {{c_.MinX, c_.MaxX, ContourSetupField::MinX, ContourSetupField::MaxX, "X Minimum", "X Maximum"},
                        {c_.MinY, c_.MaxY, ContourSetupField::MinY, ContourSetupField::MaxY, "Y Minimum", "Y Maximum"}};
  if (host3D) {
    // Its ranges, shown disabled, are the header's (logarithms on a log axis).
    overlay3D_ = true;
    for (int i = 0; i < 2; ++i) {
      // In the 3-D header, element 2 of the x and y columns holds the axis minimum and element 3
      // the maximum. Element 4 holds the z range, its start in the x column and its end in the y
      // column.
      a_.MinV[i] = typedMin_[i] = CurveElement(*host3D, i, 2);
      a_.MaxV[i] = typedMax_[i] = CurveElement(*host3D, i, 3);
      if (!(a_.MaxV[i] > a_.MinV[i])) return Reject(axes[i].maxField, MessageTextWith(IllegalInputMessage, {axes[i].maxLabel}));
    }
  }
  for (int i = 0; i < 2 && !host3D; ++i) {
    Extended lo = 0, hi = 0;
    if (!ReadRange(axes[i].min, axes[i].minField, axes[i].minLabel, lo)) return false;
    if (!ReadRange(axes[i].max, axes[i].maxField, axes[i].maxLabel, hi)) return false;
    // A log axis needs a minimum above 0. The maximum needs no test of its own, as the next line
    // requires it to be the larger.
    if (a_.LogLinear[i] == 1 && !(lo > 0)) return Reject(axes[i].minField, MessageTextWith(IllegalInputMessage, {axes[i].minLabel}));
    if (!(hi > lo)) return Reject(axes[i].maxField, MessageTextWith(IllegalInputMessage, {axes[i].maxLabel}));
    a_.MinV[i] = typedMin_[i] = lo;
    a_.MaxV[i] = typedMax_[i] = hi;
  }
  Extended first = 0, last = 0, interval = 0;
  if (host3D) {
    first = CurveElement(*host3D, 0, 4);
    last = CurveElement(*host3D, 1, 4);
  } else {
    if (!ReadRange(c_.MinZ, ContourSetupField::MinZ, "Z Minimum", first)) return false;
    if (!ReadRange(c_.MaxZ, ContourSetupField::MaxZ, "Z Maximum", last)) return false;
  }
  if (!(last > first)) return Reject(ContourSetupField::MaxZ, MessageTextWith(IllegalInputMessage, {"Z Maximum"}));
  if (Is3DKind(kind_)) {
    // The interval edit is hidden: a tenth of the range unless one is typed.
    if (!ReadContourNumber(c_.IntervalZ, interval) || !(interval > 0)) interval = (last - first) / 10;
  } else {
    if (!ReadRange(c_.IntervalZ, ContourSetupField::IntervalZ, "Z Interval", interval)) return false;
    if (!(interval > 0)) return Reject(ContourSetupField::IntervalZ, MessageTextWith(IllegalInputMessage, {"Z Interval"}));
    // Too many levels are refused with a larger interval proposed. A running macro passes without
    // the question, so the number of levels can then exceed the limit.
    const Extended floor = ContourIntervalFloor(kind_, first, last, interval);
    if (floor > 0 && !s_.MacroRunning) {
      return Reject(ContourSetupField::IntervalZ, MessageTextWith(IntervalTooSmallMessage, {FormatNumberAuto(floor, 4)}));
    }
  }
  levels_ = {first, last, interval};
  return true;
}

// Works from the ranges that Ranges has put in the template, so it must follow it. A bad tick
// interval does not stop the command: one that is unreadable, not positive or wider than the axis
// becomes a fifth of the range.
void OkCommand::Ticks() {
  const std::string* texts[2] = {&c_.IntervalX, &c_.IntervalY};
  for (int i = 0; i < 2; ++i) {
    const Extended range = a_.MaxV[i] - a_.MinV[i];
    Extended v = 0;
    if (!ReadContourNumber(*texts[i], v) || !(v > 0) || v > range) {
      a_.MajorTicks[i] = 5;
      a_.Interval[i] = range / 5;
    } else {
      // The count is rounded but the interval stays as typed: a range of 10 at interval 3 gives
      // 3.33, so 3 major ticks. The clamp keeps the count within 16 bits when the interval is
      // tiny.
      a_.MajorTicks[i] = static_cast<SmallInt>(std::clamp<Extended>(std::round(range / v), 1, 1000));
      a_.Interval[i] = v;
    }
    a_.MinorTicks[i] = 1;
    a_.Ticksat239[i] = false;
    a_.ZeroLine[i] = 0;
  }
  a_.XScale = 1;
  for (int k = 0; k < 2; ++k) a_.DoUncertainty[k] = false;
  for (int k = 0; k < 4; ++k) {
    a_.ErrorBarButtonNo[k] = a_.ErrorBarTableNo[k] = a_.ErrorBarColumnNo[k] = a_.ErrorBarTableIDNo[k] = 0;
    a_.UncertValueConst[k] = 0;
  }
  std::fill(std::begin(a_.ExtraB), std::end(a_.ExtraB), Byte{0});
}

Boolean OkCommand::Grid() {
  // Points are drawn from the samples themselves, so no grid is made.
  if (kind_ == XYZPlotKind::Points) return true;
  const XYZAxisRange range{curve_->MinV[0], curve_->MaxV[0], curve_->MinV[1], curve_->MaxV[1]};
  // The plot is not drawn while its grid is made.
  PlotInfoRec* first = plot_->PlotWInfo.FirstPlotInfo;
  // The first curve's kind is held and put back before any return. On an overlay this curve
  // belongs to the existing plot, which would otherwise stay marked as under construction.
  const Byte heldType = first ? first->PlotType : Both;
  if (first) first->PlotType = Constructing;
  if (host_.ShowProgress) host_.ShowProgress(true);
  GriddingProgress progress;
  if (host_.Progress) progress = [this](int percent) { return static_cast<bool>(host_.Progress(percent)); };
  // An error left from earlier work would be taken for a failure of this gridding, because ErrorNo
  // is tested afterwards.
  ClearErrorState();
  // Any method other than BiQuadratic uses the radial basis grid. Only that one takes the
  // smoothing; colours_ is an output for a surface with its own colour column.
  const GridResult g =
      c_.Method == static_cast<Integer>(XYZMethod::BiQuadratic)
          ? BiQuadraticGrid(samples_, range, nGridX_, colourSurface_, colours_, grid_, progress)
          : RbfGrid(samples_, range, nGridX_, SmoothingSigma(c_.Smoothing), colourSurface_, colours_, grid_, progress);
  if (host_.ShowProgress) host_.ShowProgress(false);
  if (first) first->PlotType = heldType;
  const Boolean failed = g.Outcome != GridOutcome::Done || ErrorNo > 0;
  ClearErrorState();
  if (!failed) return true;
  // The message has been shown; Abort shows none.
  return Reject(ContourSetupField::None);
}

// Builds the curves into curve_, from the grid or, for points, from the samples. A false result
// means the press has been taken back, or that no level was found; Run must then skip Finish.
Boolean OkCommand::Curves() {
  PlotInfoRec* c = curve_;
  Integer made = 0;
  if (Is3DKind(kind_)) {
    Curve3DChoices choices;
    choices.Levels = levels_;
    choices.ZVar = static_cast<SmallInt>(contourVar_[2]);
    choices.ColourVar = static_cast<SmallInt>(contourVar_[3]);
    // The colour range is the automatic scale of axis 3 held in the state, not an entry of the
    // dialog.
    choices.ColourMin = s_.tMinV[3];
    choices.ColourMax = s_.tMaxV[3];
    choices.Legend = c_.Legend;
    if (kind_ == XYZPlotKind::Surface) {
      if (!Make3DSurfaceCurve(grid_, choices, *c))
        return Reject(ContourSetupField::None, GetMessageText(OutOfMemoryError));
    } else {
      std::vector<XYZPoint> points;
      points.reserve(samples_.X.size());
      for (std::size_t k = 0; k < samples_.X.size(); ++k)
        points.push_back({samples_.X[k], samples_.Y[k], samples_.Z[k]});
      AxisRange ranges[3] = {{typedMin_[0], typedMax_[0], a_.LogLinear[0] == 1},
                             {typedMin_[1], typedMax_[1], a_.LogLinear[1] == 1},
                             {levels_.First, levels_.Last, false}};
      // Overlaid on a 3-D plot: its header's ranges, logarithms already.
      if (overlay3D_) ranges[0].Log = ranges[1].Log = false;
      if (Make3DPointCurve(points, ranges, choices, *c) < 0)
        return Reject(ContourSetupField::None, GetMessageText(OutOfMemoryError));
    }
    // An overlay leaves the plot's view and legend alone. A new plot or an update gets the view
    // worked out from the new curve.
    if (!curveAppended_) {
      for (PlotWInfoRec* w : PlotSettings(*plot_)) w->BandedLegend = false;
      Store3DViewSettings(*plot_, ViewSettingsOf3DCurve(*c, c_.Legend));
    }
    made = c->PlotNo;
  } else if (IsBandKind(kind_)) {
    BandChoices choices;
    choices.Levels = levels_;
    for (int k = 0; k < 4; ++k) choices.AxisVar[k] = static_cast<SmallInt>(contourVar_[k]);
    choices.Gradient = kind_ == XYZPlotKind::Gradient;
    // The old curve is handed over only when an update replaces one band plot by another; after
    // any other kind the band curve is made without it.
    const Boolean replacing = s_.isUpdate && oldFirst_.PlotType == BandedPlot;
    if (!MakeBandedCurve(grid_, choices, *c, replacing ? &oldFirst_ : nullptr))
      return Reject(ContourSetupField::None, GetMessageText(OutOfMemoryError));
    for (PlotWInfoRec* w : PlotSettings(*plot_)) w->BandedLegend = c_.Legend;
    made = curveAppended_ ? c->PlotNo : 1;
  } else {
    std::vector<ContourCurve> traced = TraceContourLevels(grid_, levels_, *c, &leftOut_);
    if (traced.empty()) {
      // No level crosses the data: no plot, and nothing to ask again.
      RemovePlot();
      // Done closes the dialog although the result is false, while PlotMade stays false so the
      // caller can tell that no plot came of it.
      r_.Done = true;
      return false;
    }
    // Levels are numbered on from the curve's own number: with PlotNo 4, three levels get 4, 5 and
    // 6.
    const SmallInt base = static_cast<SmallInt>(c->PlotNo - 1);
    // An update's old curves must be remembered here, because the loop below overwrites the link
    // to them.
    PlotInfoRec* const after = curveAppended_ ? nullptr : c->next;
    LabelFrame frame;
    frame.H0 = plot_->H0;
    frame.HMax = plot_->HMax;
    frame.V0 = plot_->V0;
    frame.VMax = plot_->VMax;
    frame.FontNo = ActiveFormatInfo.AxisFontNo[1];
    frame.SizeNo = ActiveFormatInfo.AxisSizeNo[1];
    PlotInfoRec* previous = nullptr;
    for (std::size_t k = 0; k < traced.size(); ++k) {
      PlotInfoRec* level = c;
      // The first level is moved into curve_ itself, so the pointers the plot and the state hold
      // to that record stay valid. The later levels are new records.
      if (k == 0) {
        const SmallInt plotNo = c->PlotNo;
        c->NPts = traced[0].Curve->NPts;
        c->XYData[0] = std::move(traced[0].Curve->XYData[0]);
        c->XYData[1] = std::move(traced[0].Curve->XYData[1]);
        c->PlotNo = plotNo;
      } else {
        // release hands the record over to the plot's chain, which frees it later through
        // DisposePlotChain.
        level = traced[k].Curve.release();
        level->PlotNo = static_cast<SmallInt>(base + k + 1);
        previous->next = level;
      }
      level->next = nullptr;
      previous = level;
      PlotTextRec label;
      // Labels are made only with the legend on, and a level for which MakeContourLabel returns
      // false goes without one.
      if (c_.Legend && MakeContourLabel(*level, traced[k].Level, frame, label)) {
        auto text = std::make_unique<PlotTextRec>(label);
        text->myCopyRect = text->theRect;
        plot_->PlotTextList.push_back(std::move(text));
      }
    }
    // An update's old levels go; the new ones take their place.
    if (after && !curveAppended_) DisposePlotChain(after);
    made = static_cast<Integer>(traced.size());
  }
  // An update that turns level lines into one band or 3-D curve drops the
  // old levels after it.
  if (s_.isUpdate && !curveAppended_ && kind_ != XYZPlotKind::Lines && oldFirst_.PlotType == ContourPlot && c->next) {
    // The old levels are freed first, then the link is cleared so that the chain ends at the new
    // curve.
    DisposePlotChain(c->next);
    c->next = nullptr;
  }
  if (kind_ != XYZPlotKind::Points) {
    // The smoothing is kept on the last curve of the chain, which for level lines is the last
    // level and not curve_.
    PlotInfoRec* last = c;
    while (last->next) last = last->next;
    last->CanSmooth = static_cast<Byte>(std::clamp<Integer>(c_.Smoothing, 0, 5));
  }
  r_.Curves = made;
  return true;
}

// Runs only when nothing can fail any more, as nothing after it calls RemovePlot. It writes the
// captions, remembers the choices and brings the plot to the front.
void OkCommand::Finish() {
  plot_->UserCaption = c_.TabName.substr(0, 80);
  // The working copy gets the caption too; otherwise storing it into the plot below could bring
  // back the old one.
  if (PlotWork.Lists == plot_) PlotWork.UserCaption = plot_->UserCaption;
  for (PlotWInfoRec* w : PlotSettings(*plot_)) {
    w->Description = c_.Description.substr(0, 255);
    w->PrintDescription = c_.PrintDescription;
  }
  XYZRememberedSettings& m = XYZSetupMemory;
  m.Has = true;
  m.TableKind = s_.TN;
  m.ListX = c_.XItem;
  m.ListY = c_.YItem;
  m.ListZ = c_.ZItem;
  m.Method = c_.Method;
  m.TableTab = c_.TableTab;
  // A band curve also carries the table tab and the list items with it, in addition to the
  // program-wide memory.
  if (IsBandKind(kind_) && curve_)
    StoreContourDialogChoices(*curve_, {static_cast<SmallInt>(c_.TableTab), static_cast<SmallInt>(c_.XItem),
                                        static_cast<SmallInt>(c_.YItem), static_cast<SmallInt>(c_.ZItem)});
  SetXYZKindFlags(kind_);
  const Integer n = PlotNumber();
  CurrentPlotNo = n;
  if (host_.StorePlot) host_.StorePlot(n);
  if (host_.ShowPlot)
    host_.ShowPlot(n);
  else
    LoadPlotWorkingCopy(n);
  s_.PlotInfoPtr = curve_;
  r_.Done = true;
  r_.PlotMade = true;
  r_.PlotNo = n;
}

// Runs the steps in a fixed order: table, plot, template, checks, macro line, new curve, grid,
// curves. A step that fails has already undone its work, so the result is returned as it stands.
ContourSetupOkResult OkCommand::Run() {
  kind_ = c_.Kind;
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(PlotList.size()) && host_.StorePlot)
    host_.StorePlot(CurrentPlotNo);
  // Must be read before a new plot is made, since that changes CurrentPlotNo and RemovePlot needs
  // the old number to go back.
  s_.HoldFrontPlot = PlotList.empty() ? 0 : CurrentPlotNo;
  TTableStore* store = StoreOf(s_.TN);
  if (!store || !store->Table(store->MultipleTableID)) return r_;
  // Tabs count from 0 and tables from 1, so tab 2 selects table 3. Arrays have no table to switch
  // to here.
  if (s_.TN != TableKindArrays && c_.TableTab >= 0 && c_.TableTab < static_cast<Integer>(store->Tables.size()) &&
      store->MultipleTableID != c_.TableTab + 1) {
    store->SelectTable(c_.TableTab + 1);
    s_.TableIDBoxIndex[s_.TN] = c_.TableTab;
  }
  // The items in the controls are indexes into Columns, so the list must match the table just
  // selected before Sources and the macro line use it.
  s_.FillColumns();
  s_.is2D = c_.TwoD && kind_ != XYZPlotKind::Points;
  if (s_.isUpdate || s_.isOverlay) {
    plot_ = s_.MPRPtr;
    if (!plot_ && CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(PlotList.size()))
      plot_ = PlotList[static_cast<std::size_t>(CurrentPlotNo - 1)].get();
    // An update or overlay needs a plot with at least one curve; without it the command ends
    // silently with the dialog open.
    if (!plot_ || !plot_->PlotWInfo.FirstPlotInfo) return r_;
  } else {
    plot_ = host_.CreatePlot ? host_.CreatePlot() : CreateMPRPtr();
    if (!plot_) return r_;
    // The plot exists before the entries are checked. This flag makes RemovePlot delete it when a
    // check fails.
    madePlot_ = true;
    CurrentPlotNo = PlotNumber();
    if (!host_.CreatePlot) LoadPlotWorkingCopy(CurrentPlotNo);
  }
  s_.MPRPtr = plot_;
  s_.ChoosingColor = false;
  ClearErrorState();
  a_ = PlotInfoRec{};
  a_.TableNo = static_cast<SmallInt>(s_.TN);
  // Rows depends on this offset: an index base of 0 gives 1, a base of 1 gives 0.
  s_.Offset = s_.TN == TableKindArrays ? 1 - ArrayIndexBase : 0;
  if (!Rows()) return r_;
  XYZSetupMemory.Legend = c_.Legend;
  a_.DoSpline = 0;
  a_.YScale = 1;
  a_.HotWire = false;
  a_.LineNo = 1;
  a_.SymbolShowEvery = 1;
  a_.SymbolNo = 0;
  a_.ColorNo = 0;
  // Stays -1 except for a surface from 3-column data, where Sources puts in the colour column.
  a_.ContourColorVarNo = -1;
  a_.AnimateOrder = 0;
  a_.IdenticalUpperandLowerUncertainty = true;
  a_.PlotAllRowsinTable = false;
  if (!Sources() || !Ranges()) return r_;
  Ticks();
  // A macro that makes the plot records nothing; the dialog records its line.
  if (MacroRecording && !s_.MacroRunning)
    RecordMacroLine(ContourMacroLine(s_, c_, MacroQuotedText(store->TableName.str())));
  nGridX_ = GridNodeCount(static_cast<int>(c_.Resolution), static_cast<int>(c_.ResolutionMax));
  a_.PlotType = Is3DKind(kind_) ? Plot3D : IsBandKind(kind_) ? BandedPlot : ContourPlot;
  if (!NewPlotLine()) return r_;
  // Remembered before the gridding, so the choices survive an Abort. The list items and the method
  // are remembered only in Finish.
  XYZSetupMemory.Smoothing = std::clamp<Integer>(c_.Smoothing, 0, 5);
  XYZSetupMemory.Resolution = std::clamp<Integer>(c_.Resolution, 0, XYZResolutionMax);
  XYZSetupMemory.TwoD = s_.is2D;
  if (!Grid()) return r_;
  if (!Curves()) return r_;
  Finish();
  // Comes after Finish, so the plot is already in place when the warning appears. The text names
  // the range from the first level left out to the end of the z range.
  if (leftOut_.Any) ShowAlert(ContourLevelsLeftOutText(leftOut_.First, levels_.Last), WarningAlert, true);
  return r_;
}

}  // namespace xyzsetup

// Each press gets its own command object, so its undo flags, samples and grid start fresh. What
// must outlast the press is kept in s.
ContourSetupOkResult ContourSetupOk(ContourSetupState& s, const ContourSetupControls& c, const ContourSetupHost& host) {
  xyzsetup::OkCommand command(s, c, host);
  return command.Run();
}

// Builds the line from the controls and from s.Columns, which must hold the chosen table's
// columns. Items outside the list leave their name empty.
std::string ContourMacroLine(const ContourSetupState& s, const ContourSetupControls& c, std::string_view tableName) {
  auto name = [&s](Integer item) {
    return item >= 0 && static_cast<std::size_t>(item) < s.Columns.size()
               ? s.Columns[static_cast<std::size_t>(item)].Name.substr(0, 30)
               : std::string();
  };
  // The same rule as in Run: points never use 2-D data, so they keep their Z name. For 2-D data Z=
  // is left empty.
  const Boolean twoD = c.TwoD && c.Kind != XYZPlotKind::Points;
  static const char* const types[] = {"Isometric", "ColorBands", "Gradient", "Surface", "Points"};
  std::string line = "NEWCONTOURPLOT  TABLE=" + std::string(tableName);
  line += "  X=" + name(c.XItem) + "  Y=" + name(c.YItem) + "  Z=" + (twoD ? std::string() : name(c.ZItem));
  line += "  TYPE=" + std::string(types[std::clamp(static_cast<int>(c.Kind), 0, 4)]);
  line += c.Legend ? "  LEGEND=YES" : "  LEGEND=NO";
  line += "  RESOLUTION=" + std::to_string(std::clamp<Integer>(c.Resolution, 0, XYZResolutionMax));
  const char* const axes[3] = {"X", "Y", "Z"};
  const std::string* texts[3][3] = {
      {&c.MinX, &c.MaxX, &c.IntervalX}, {&c.MinY, &c.MaxY, &c.IntervalY}, {&c.MinZ, &c.MaxZ, &c.IntervalZ}};
  for (int a = 0; a < 3; ++a) {
    // Only scale values the user edited are written. An edited x minimum of " 2 " adds XMIN=2; an
    // untouched one adds nothing.
    if (s.MinChanged[a]) line += std::string("  ") + axes[a] + "MIN=" + TrimText(*texts[a][0]);
    if (s.MaxChanged[a]) line += std::string("  ") + axes[a] + "MAX=" + TrimText(*texts[a][1]);
    if (s.IntChanged[a]) line += std::string("  ") + axes[a] + "INT=" + TrimText(*texts[a][2]);
  }
  // The line is cut at 255 characters, so long names can cost the options at its end.
  return line.substr(0, 255);
}

std::string ContourLevelsLeftOutText(Extended first, Extended last) {
  return "Levels from " + FormatNumberAuto(first, 6) + " to " + FormatNumberAuto(last, 6) +
         " were left out of the contour plot: their curves would hold more points than a plot keeps. "
         "A larger Z interval shows every level.";
}

Integer ContourLevelLimit(XYZPlotKind kind) {
  if (IsBandKind(kind)) return 250;
  return kind == XYZPlotKind::Lines ? 50 : 0;
}

// Counts both end levels. For lines, 0..100 at interval 1 gives 101 levels, over the limit of 50,
// so 100 / 49, about 2.04, is returned, which makes exactly 50. A count that overflows to infinity
// is treated as too many.
Extended ContourIntervalFloor(XYZPlotKind kind, Extended first, Extended last, Extended interval) {
  const Integer limit = ContourLevelLimit(kind);
  if (limit <= 0 || interval == 0 || !(last > first)) return 0;
  const Extended n = std::fabs(std::round((last - first) / interval + 1));
  if (std::isfinite(n) && n <= limit) return 0;
  return (last - first) / (limit - 1);
}

// Leaves value unchanged when it fails. Numbers as large as NotSetValue are refused, since that
// size marks a missing value.
Boolean ReadContourNumber(std::string_view text, Extended& value) {
  const std::string trimmed = TrimText(std::string(text.substr(0, 255)));
  if (trimmed.empty()) return false;
  Extended v = 0;
  if (!TryParseNumber(trimmed, v) || !std::isfinite(v) || std::fabs(v) >= NotSetValue) return false;
  value = v;
  return true;
}

// Leaves value unchanged when it fails. Whether the row or column exists in the table is for the
// caller to check.
Boolean ReadContourRow(std::string_view text, Integer& value) {
  const std::string trimmed = TrimText(std::string(text.substr(0, 64)));
  Integer v = 0;
  if (!TryShortStrToInt(trimmed, v) || v < 1 || v > 99999) return false;
  value = v;
  return true;
}

void Store3DViewSettings(MultiplePlotRec& plot, const View3DSettings& v) {
  view3d::Scene3D scene;
  scene.Camera.Position = {v.Camera[0], v.Camera[1], v.Camera[2]};
  const view3d::View3DControls controls = view3d::ControlsOfSettings(v);
  view3d::Store3DView(controls, scene, plot);
  // The working copy gets the same view while this plot is shown, so storing it back later does
  // not restore the old view.
  if (PlotWork.Lists == &plot) view3d::Store3DView(controls, scene, PlotWork);
  for (PlotWInfoRec* w : plotsetup::PlotSettings(plot)) {
    w->PlotWindowWidth = static_cast<SmallInt>(v.ClientWidth);
    w->PlotWindowHeight = static_cast<SmallInt>(v.ClientHeight);
    w->BandedLegend = v.BandedLegend;
  }
}
