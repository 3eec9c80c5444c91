// The X-Y-Z plot set-up's data: the sample points read from three table
// columns or from a block of a table, and the axis titles of the new plot.
#include <algorithm>
#include <cmath>
#include <string>

#include "compiler/BlockVariables.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "plots/PlotSetupTables.h"
#include "plots/CurveTitles.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetupWork.h"
#include "plots/drawing/PlotCoordinates.h"

using namespace plotsetup;

namespace xyzsetup {

namespace {

// Treats NaN, infinities and magnitudes at or above NotSetValue as empty cells, so that a value
// set to NotSetValue counts as missing here and later in AfterReading.
Boolean Usable(Extended v) { return std::isfinite(v) && std::fabs(v) < NotSetValue; }

// Returns null for a plot without curves, so callers must know that a first curve exists before
// they use the result.
PlotInfoRec* LastCurve(const MultiplePlotRec& plot) {
  PlotInfoRec* last = plot.PlotWInfo.FirstPlotInfo;
  while (last && last->next) last = last->next;
  return last;
}

// Drops the data a curve copied from the template brought along, while its formats, ranges and
// names stay. NPts goes to 0 with the arrays so that count and contents agree.
void ClearArrays(PlotInfoRec& c) {
  for (int j = 0; j < 2; ++j) {
    c.XYData[j].clear();
    c.Uncertainty[j].clear();
    c.MUncertainty[j].clear();
  }
  c.NPts = 0;
}

// The name a message gives a column: its variable's (Parametric, Integral)
// or its title's.
std::string SourceName(Integer tn, Integer source, const TDataLink* link) {
  if (tn == TableKindParametric || tn == TableKindIntegral) {
    // A link's own VarNo takes precedence over the source number; when the main block has no such
    // variable, the number itself is shown.
    if (const VariableRec* v = BlockVariableAt(MainBlock, link ? link->VarNo : source)) return v->Name.str();
    return "AxisVar=" + std::to_string(source);
  }
  if (link) {
    const std::string title = link->Title.str();
    // Only the first line of a multi-line title is used: "Temp\rinlet" gives "Temp". Without a
    // '\r', find returns npos and substr keeps the whole title.
    return title.substr(0, title.find('\r'));
  }
  return "AxisVar=" + std::to_string(source);
}

// A title text item of the new plot: transparent, plain, placed later.
PlotTextRec* AddText(MultiplePlotRec& plot, const std::string& text, OrientationType orient, int axis,
                     SmallInt styleNo = 0) {
  NewTextStyle style;
  style.Orient = orient;
  style.StyleNo = styleNo;
  style.FontNo = ActiveFormatInfo.AxisFontNo[static_cast<std::size_t>(axis)];
  style.SizeNo = ActiveFormatInfo.AxisSizeNo[static_cast<std::size_t>(axis)];
  plot.PlotTextList.push_back(MakePlotText(text, style));
  // The plot's list owns the item; the returned pointer is only borrowed, for the call to Place.
  PlotTextRec* t = plot.PlotTextList.back().get();
  t->theRect.Right = t->theRect.Bottom = 999;
  return t;
}

// Moves the item to its top left corner, clamped to the small integers a rectangle holds, and
// keeps myCopyRect equal to theRect.
void Place(PlotTextRec* t, Integer left, Integer top) {
  t->theRect.Left = ClampToSmallInt(left);
  t->theRect.Top = ClampToSmallInt(top);
  t->theRect.Right = t->theRect.Bottom = 999;
  t->myCopyRect = t->theRect;
}

}  // namespace

// Picks one of three ways to supply the curve. An update or overlay of a plot without curves falls
// through to the last one, which starts a fresh chain with curve 1.
PlotInfoRec* OkCommand::NewCurve() {
  PlotInfoRec* const first = plot_->PlotWInfo.FirstPlotInfo;
  if (s_.isUpdate && first) {
    // The first curve is filled in place; its successors stay until the
    // new curves are made.
    oldFirst_ = *first;
    // The assignment from the template overwrites the next pointer too, so it is saved first and
    // put back afterwards; otherwise the rest of the chain would be lost.
    PlotInfoRec* const next = first->next;
    *first = a_;
    ClearArrays(*first);
    first->next = next;
    first->PlotNo = 1;
    return first;
  }
  auto* c = new PlotInfoRec(a_);
  ClearArrays(*c);
  c->next = nullptr;
  if (s_.isOverlay && first) {
    // The number follows the last curve's number rather than a count, and must be read before
    // AppendCurve makes the new curve the last one.
    c->PlotNo = static_cast<SmallInt>(LastCurve(*plot_)->PlotNo + 1);
    plot_->AppendCurve(c);
    curveAppended_ = true;
    return c;
  }
  DisposePlotChain(first);
  // Each window record of the plot has its own pointer to the chain just disposed of, so all of
  // them must be redirected to the new curve.
  for (PlotWInfoRec* w : PlotSettings(*plot_)) w->FirstPlotInfo = c;
  c->PlotNo = 1;
  return c;
}

// Fills the template's table link, makes the curve and reads its samples. A failed read goes to
// Reject with no field and no message.
Boolean OkCommand::NewPlotLine() {
  TTableStore* store = StoreOf(s_.TN);
  MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
  // The link is cleared first, so an arrays source or a missing table leaves no pointer from an
  // earlier plot. All this must precede NewCurve, which copies a_ into the curve.
  a_.PlotTableID = 0;
  a_.MTRDataPtr = nullptr;
  if (table && s_.TN != TableKindArrays) {
    a_.PlotTableID = store->MultipleTableID;
    a_.MTRDataPtr = table;
    a_.LinkedTableName = table->Name.str();
    a_.LinkedTableSerial = table->Serial;
  }
  curve_ = NewCurve();
  s_.PlotInfoPtr = curve_;
  const Boolean ok = s_.is2D ? Read2DTableData() : ReadColumnData();
  if (!ok) Reject(ContourSetupField::None);
  return ok;
}

// Returns true when reading may go on. The question comes up at most once per command, and not at
// all when warnings are off or a macro runs; further empty cells then pass silently.
Boolean OkCommand::MissingData(Integer row, const std::string& name) {
  if (asked_ || !s_.doPlotDataWarnings || s_.MacroRunning) return true;
  asked_ = true;
  const std::string text = MessageTextWith(
      MissingDataMessage, {std::to_string(row) + " for " + name + GetMessageText(ContinuePlottingMessage), ""});
  const Boolean goOn = host_.AskMissingData ? host_.AskMissingData(text) : ShowAlert(text, 6, true) == mrYes;
  if (!goOn) return false;
  // A yes also switches the warnings off in the set-up state, which outlives this command.
  s_.doPlotDataWarnings = false;
  return true;
}

// Finds the link of each source column, then collects the rows between FirstRun and LastRun in
// which every needed cell is usable. The colour column is read only for a coloured surface;
// otherwise samples_.C stays empty.
Boolean OkCommand::ReadColumnData() {
  const TTableStore* store = StoreOf(s_.TN);
  const int columns = colourSurface_ ? 4 : 3;
  const TDataLink* links[4] = {};
  for (int j = 0; j < columns; ++j) {
    // The search ends at the first match. Parametric tables are matched by variable number, the
    // other kinds by column, and two axes may share one link.
    for (const TDataLink* l = store->FirstDataLink; l && !links[j]; l = l->Next)
      if ((s_.TN == TableKindParametric ? l->VarNo : l->Column) == contourVar_[j]) links[j] = l;
    if (!links[j]) {
      const std::string kind =
          s_.TN >= 1 && s_.TN <= NTableKinds ? "the " + TableKindName(s_.TN).str() : "TN=" + std::to_string(s_.TN);
      ShowAlert(
          MessageTextWith(NamedColumnNotFoundError, {SourceName(s_.TN, contourVar_[j], nullptr), kind, "named " + store->TableName.str()}), 2,
          true);
      return false;
    }
  }
  samples_ = XYZSamples{};
  std::vector<Extended>* outs[4] = {&samples_.X, &samples_.Y, &samples_.Z, &samples_.C};
  for (Integer r = curve_->FirstRun; r <= curve_->LastRun; ++r) {
    Extended v[4] = {};
    Boolean complete = true;
    for (int j = 0; j < columns; ++j) {
      v[j] = CellOf(*links[j], r);
      if (Usable(v[j])) continue;
      complete = false;
      const std::string name = s_.TN == TableKindIntegral ? std::string() : SourceName(s_.TN, contourVar_[j], links[j]);
      // The row is reported without the table's offset: r = 12 with an offset of 2 is shown as row
      // 10.
      if (!MissingData(r - s_.Offset, name)) return false;
    }
    // An incomplete point is left out.
    if (!complete) continue;
    // Values are stored only once the whole row has proved complete, which keeps the arrays the
    // same length and index k the same point in each.
    for (int j = 0; j < columns; ++j) outs[j]->push_back(v[j]);
  }
  return AfterReading();
}

// Takes z from a block of cells and derives x from the column's position and y from the row's,
// spread over the axis limits.
Boolean OkCommand::Read2DTableData() {
  const TTableStore* store = StoreOf(s_.TN);
  const Integer firstRun = curve_->FirstRun, lastRun = curve_->LastRun;
  const long long cells = static_cast<long long>(s_.LastCol - s_.FirstCol + 1) * (lastRun - firstRun + 1);
  // At least 20 cells are needed, such as 4 columns by 5 rows. Empty cells and string columns
  // count here, although they give no sample later.
  if (cells <= 19) {
    ShowAlert(GetMessageText(NotEnoughContourDataMessage), 0, false);
    return false;
  }
  const Boolean logX = curve_->LogLinear[0] == 1, logY = curve_->LogLinear[1] == 1;
  auto spread = [](Extended t, Extended lo, Extended hi, Boolean logarithmic) {
    // Equal steps in the logarithm: between 1 and 1000, t = 1/3 gives 10. Both limits must be
    // positive.
    if (logarithmic) return std::pow(10.0L, std::log10(lo) + t * (std::log10(hi) - std::log10(lo)));
    return lo + t * (hi - lo);
  };
  samples_ = XYZSamples{};
  Integer column = 0;
  for (const TDataLink* l = store->FirstDataLink; l; l = l->Next) {
    // Counted before the filter, so a skipped string column keeps its place in the x spacing. For
    // columns 2 to 5 over x from 0 to 30, column 3 lies at 10 whatever column 4 holds.
    ++column;
    if (column < s_.FirstCol || column > s_.LastCol || l->isStrVar) continue;
    const Extended tx = static_cast<Extended>(column - s_.FirstCol) / (s_.LastCol - s_.FirstCol);
    const Extended x = spread(tx, curve_->MinV[0], curve_->MaxV[0], logX);
    for (Integer r = firstRun; r <= lastRun; ++r) {
      const Extended z = CellOf(*l, r);
      if (!Usable(z)) {
        const std::string title = l->Title.str();
        if (!MissingData(r - s_.Offset, title.substr(0, title.find('\r')))) return false;
        continue;
      }
      const Extended ty = static_cast<Extended>(r - firstRun) / (lastRun - firstRun);
      samples_.X.push_back(x);
      samples_.Y.push_back(spread(ty, curve_->MinV[1], curve_->MaxV[1], logY));
      samples_.Z.push_back(z);
    }
  }
  return AfterReading();
}

// Shared last step of both readers: converts to logarithms where needed, takes the ranges, thins
// the samples and adds the titles. The titles come last because the colour title prints the range
// stored here.
Boolean OkCommand::AfterReading() {
  // A 3-D plot works on the logarithms of a logarithmic axis.
  if (Is3DKind(kind_)) {
    // Limits of 1 and 1000 become 0 and 3. With overlay3D_ the limits stay as they are, while the
    // samples below are still converted.
    for (int a = 0; a < 2 && !overlay3D_; ++a) {
      if (curve_->LogLinear[a] != 1) continue;
      curve_->MinV[a] = std::log10(curve_->MinV[a]);
      curve_->MaxV[a] = std::log10(curve_->MaxV[a]);
    }
    XYZSamples kept;
    for (std::size_t k = 0; k < samples_.X.size(); ++k) {
      Extended x = samples_.X[k], y = samples_.Y[k];
      // A value of zero or less has no logarithm; it becomes NotSetValue, and the Usable test
      // below drops the whole point.
      if (curve_->LogLinear[0] == 1) x = x > 0 ? std::log10(x) : NotSetValue;
      if (curve_->LogLinear[1] == 1) y = y > 0 ? std::log10(y) : NotSetValue;
      if (!Usable(x) || !Usable(y)) continue;
      kept.X.push_back(x);
      kept.Y.push_back(y);
      kept.Z.push_back(samples_.Z[k]);
      if (!samples_.C.empty()) kept.C.push_back(samples_.C[k]);
    }
    samples_ = std::move(kept);
  }
  // The z and colour ranges of the data read.
  auto range = [](const std::vector<Extended>& v, Extended& lo, Extended& hi) {
    if (v.empty()) return;
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    lo = *mn;
    hi = *mx;
  };
  colours_ = XYZColourRange{};
  range(samples_.Z, colours_.ZMin, colours_.ZMax);
  // The colour range starts as the z range and is replaced only if colour samples exist, since
  // range leaves its outputs alone for an empty array.
  colours_.CMin = colours_.ZMin;
  colours_.CMax = colours_.ZMax;
  range(samples_.C, colours_.CMin, colours_.CMax);
  s_.tMinV[3] = colours_.CMin;
  s_.tMaxV[3] = colours_.CMax;
  const XYZAxisRange axes{curve_->MinV[0], curve_->MaxV[0], curve_->MinV[1], curve_->MaxV[1]};
  ClearErrorState();
  // The ranges above are taken before thinning, so they cover the full set of samples. The error
  // state is cleared on both sides, and only Outcome decides success.
  const GridResult thinned = ThinSamplePoints(samples_, nGridX_, axes);
  ClearErrorState();
  if (thinned.Outcome != GridOutcome::Done) return false;
  if (s_.is2D)
    TwoDTitles();
  else
    Titles();
  return true;
}

// Width of a y axis number in the curve's own format, plus 20 for spacing. Without a host measure,
// 4 characters at a ScreenCharWidth of 8 give 32 + 20 = 52.
Integer OkCommand::AxisLabelWidth(Extended value) const {
  DecForm f;
  f.Style = curve_->Style[1] == 1 || curve_->Style[1] == 3 ? curve_->Style[1] : 0;
  f.Digits = curve_->PlotDigits[1];
  const std::string text = FormatNumber(f, value);
  const Integer width =
      host_.LabelTextWidth ? host_.LabelTextWidth(text) : static_cast<Integer>(text.size()) * ScreenCharWidth;
  return width + 20;
}

void OkCommand::Titles() {
  if (s_.isUpdate) return;
  const SmallRect r = plot_->PlotWInfo.PlotClipRect;
  const Integer lineHeight = ScreenLineHeight;
  const Boolean threeD = Is3DKind(kind_);
  const Boolean pointSet = kind_ == XYZPlotKind::Points;
  const Boolean first = curve_->PlotNo == 1;
  // A 3-D plot names its axes only with the legend (a point set's first
  // curve always).
  const Boolean named = !threeD || c_.Legend || (pointSet && first);
  auto unitsOf = [this](Integer item) {
    // Only parametric tables give units; an item outside the column list, such as -1 for no
    // choice, yields an empty string.
    if (s_.TN != TableKindParametric || item < 0 || static_cast<std::size_t>(item) >= s_.Columns.size())
      return std::string();
    const std::string units = s_.Columns[static_cast<std::size_t>(item)].Units;
    return units.empty() ? std::string() : "  [" + units + "]";
  };
  auto ranged = [](const char* prefix, const std::string& lo, const std::string& name, const std::string& hi) {
    return std::string(prefix) + lo + " < " + name + " < " + hi;
  };
  const SmallInt ySize = ActiveFormatInfo.AxisSizeNo[2];
  if (first && named) {
    std::string title = FixedVarName(curve_->AxisName[0].view());
    if (threeD && !s_.isOverlay) title = ranged("x-axis: ", c_.MinX, title, c_.MaxX);
    title += unitsOf(c_.XItem);
    PlotTextRec* t = AddText(*plot_, title, Horizontal, 1);
    if (threeD)
      Place(t, 10, 25);
    else
      Place(t, (r.Left + r.Right + 1) / 2 - NameDisplayWidth(title) / 2, lineHeight * 9 / 5 + r.Bottom);
  }
  if (first && named) {
    std::string title = FixedVarName(curve_->AxisName[1].view());
    if (threeD) title = ranged("y-axis: ", c_.MinY, title, c_.MaxY);
    title += unitsOf(c_.YItem);
    PlotTextRec* t = AddText(*plot_, title, threeD ? Horizontal : Vertical, 2);
    if (threeD) {
      // The lines of a 3-D legend are ySize + 3 apart: with a size of 12 the x, y, z and colour
      // lines start at 25, 40, 55 and 70.
      Place(t, 10, ySize + 28);
    } else {
      const Integer w = std::max(AxisLabelWidth(curve_->MaxV[1]), AxisLabelWidth(curve_->MinV[1]));
      // Leaves room for the wider of the two limit labels. With r.Left 80, w 50 and a line height
      // of 16 the title starts at 6; a wider label would push it out, so 5 is the least.
      const Integer left = r.Left - w - static_cast<Integer>(std::lround(1.5 * lineHeight));
      Place(t, std::max<Integer>(left, 5), (r.Top + r.Bottom) / 2 - NameDisplayWidth(title) / 2);
    }
  }
  if (threeD && !s_.isOverlay && (c_.Legend || (pointSet && first))) {
    const std::string title =
        ranged("z-axis: ", c_.MinZ, FixedVarName(curve_->ContourVarAxisName.view()), c_.MaxZ) + unitsOf(c_.ZItem);
    Place(AddText(*plot_, title, Horizontal, 2), 10, 2 * ySize + 31);
    // The colour line appears only if a surface takes its colour from a column other than z.
    if (kind_ == XYZPlotKind::Surface && contourVar_[3] != contourVar_[2]) {
      const Integer colourItem = c_.ColourItem >= 0 ? c_.ColourItem : c_.ZItem;
      const std::string colour =
          ranged("color: ", FormatNumberAuto(s_.tMinV[3], 4), FixedVarName(curve_->ContourColorVarName.view()),
                 FormatNumberAuto(s_.tMaxV[3], 4)) +
          unitsOf(colourItem);
      Place(AddText(*plot_, colour, Horizontal, 2), 10, 3 * ySize + 34);
    }
  }
}

void OkCommand::TwoDTitles() {
  if (Is3DKind(kind_)) {
    if (s_.isUpdate) return;
    curve_->AxisName[0] = "X";
    curve_->AxisName[1] = "Y";
    curve_->ContourVarAxisName = "Z";
    curve_->ContourColorVarName = "Z";
    // Equal z and colour sources mark the surface as coloured by z, the block's only quantity.
    contourVar_[2] = contourVar_[3] = 1;
    return;
  }
  if (s_.isUpdate || s_.isOverlay || curve_->PlotNo != 1) return;
  const SmallRect r = plot_->PlotWInfo.PlotClipRect;
  PlotTextRec* column = AddText(*plot_, "Column", Horizontal, 1, 1);
  Place(column, (r.Left + r.Right + 1) / 2 - NameDisplayWidth("Column") / 2, XAxisTitleTop(plot_->PlotWInfo, r.Bottom));
  PlotTextRec* row = AddText(*plot_, "Row", Vertical, 2, 1);
  const Integer w = std::max(AxisLabelWidth(curve_->MaxV[1]), AxisLabelWidth(curve_->MinV[1]));
  Place(row, std::max<Integer>(r.Left - w - 5, 5), (r.Top + r.Bottom) / 2 - NameDisplayWidth("Row") / 2);
}

}  // namespace xyzsetup
