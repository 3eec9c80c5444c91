// The new-plot dialog's curve: points from two table columns, the link to
// the table, and the axis titles of a first curve or a new second scale.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/DisplayNames.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "plots/CurveFromTable.h"
#include "plots/CurveTitles.h"
#include "plots/PlotSetup.h"
#include "plots/PlotSetupTables.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"

using namespace plotsetup;

namespace {

// The plot and, while it works on this plot, PlotWork each hold the head of the chain; both must
// change together, or one would keep pointing at freed curves.
void SetFirstCurve(MultiplePlotRec& plot, PlotInfoRec* c) {
  for (PlotWInfoRec* w : PlotSettings(plot)) w->FirstPlotInfo = c;
}

// Returns nullptr for an empty chain, so callers check for a first curve before using the result.
PlotInfoRec* LastCurve(const MultiplePlotRec& plot) {
  PlotInfoRec* last = plot.PlotWInfo.FirstPlotInfo;
  while (last && last->next) last = last->next;
  return last;
}

// A failed curve goes again; a first curve stays in the chain, empty.
void Withdraw(MultiplePlotRec& plot, PlotInfoRec* c) {
  // The head stays because the window settings point at it; the next NewPlotLine that starts a
  // plot disposes of it. Only its points go, so NPts must become 0 to match.
  if (plot.PlotWInfo.FirstPlotInfo == c) {
    for (int j = 0; j < 2; ++j) {
      c->XYData[j].clear();
      c->Uncertainty[j].clear();
      c->MUncertainty[j].clear();
    }
    c->NPts = 0;
    return;
  }
  // The curve is unlinked from its predecessor before it is deleted, so the chain never holds a
  // freed record.
  for (PlotInfoRec* p = plot.PlotWInfo.FirstPlotInfo; p; p = p->next) {
    if (p->next == c) {
      p->next = c->next;
      break;
    }
  }
  delete c;
}

// Removes axis titles and legends and keeps the other texts of the plot.
void DropCurveTexts(PlotSetupState& s, MultiplePlotRec& plot) {
  auto& texts = plot.PlotTextList;
  for (auto it = texts.begin(); it != texts.end();) {
    PlotTextRec* t = it->get();
    if (!t || (t->IsAxisTitle == 0 && t->LegendPlotNo == 0)) {
      ++it;
      continue;
    }
    // Erasing the list entry destroys the text, so every pointer that may still refer to it is
    // cleared first: the X title kept in the state and the selections of both the plot and
    // PlotWork.
    if (s.XAxisTextPtr == t) s.XAxisTextPtr = nullptr;
    for (PlotTextRec** held : {&plot.SelectedText, &plot.FirstSelectedText, &PlotWork.SelectedText,
                               &PlotWork.FirstSelectedText})
      if (*held == t) *held = nullptr;
    it = texts.erase(it);
  }
}

// The plot area the titles are placed by: an overlay's own, a new plot's
// from the preferences below the tab strip.
SmallRect PlotArea(const PlotSetupState& s, MultiplePlotRec& plot) {
  SmallRect r = plot.PlotWInfo.PlotClipRect;
  if (!s.IsOverlay) {
    r = DefaultPlotClipRect();
    r.Top = ClampToSmallInt(r.Top + PlotTabControlHeight);
    r.Bottom = ClampToSmallInt(s.isPolarPlot ? r.Right : r.Bottom + PlotTabControlHeight);
  }
  // The area is stored as well as returned, since the title placement that follows reads it from
  // the plot's settings too.
  for (PlotWInfoRec* w : PlotSettings(plot)) w->PlotClipRect = r;
  return r;
}

// The units part of an axis title.
std::string TitleUnits(const PlotSetupState& s, const PlotInfoRec& c, int j) {
  std::string units;
  if (s.TN == TableKindParametric) {
    const VariableRec* v = BlockVariableAt(MainBlock, c.AxisVar[j]);
    units = v ? v->Units.str() : std::string();
    if (units.empty()) return units;
    // Units can name a string variable, which is replaced by its text; "-" is kept literally and
    // appears as "[-]".
    if (units != "-") units = ResolveStringVariable(units, 0, false);
    return "[" + units + "]";
  }
  // Lookup and Arrays units are used as stored, without added brackets; only Integral units get
  // them here.
  units = c.AxisUnits[j].str();
  if (s.TN == TableKindIntegral && !units.empty()) return "[" + units + "]";
  return units;
}

// Pixels of a Y label: its characters in the curve's label format.
Integer LabelWidth(const PlotInfoRec& c, Extended v) {
  DecForm f;
  // Styles other than 1 and 3 are measured as style 0, among them the 4 of a text axis.
  f.Style = c.Style[1] == 1 || c.Style[1] == 3 ? c.Style[1] : 0;
  f.Digits = c.PlotDigits[1];
  // The 20 pixels are added to the text width: five characters of 8 pixels give 60.
  return static_cast<Integer>(FormatNumber(f, v).size()) * ScreenCharWidth + 20;
}

// The message of a column the table does not have (82).
void ReportMissingColumn(const PlotSetupState& s, const PlotInfoRec& c, int j) {
  // Columns found by position are named by the title stored in the curve, the others by their
  // variable; if neither is known, the message shows the number searched for.
  std::string name;
  const Integer varNo = c.AxisVar[j];
  if (s.TN == TableKindLookup || s.TN == TableKindArrays) {
    name = c.AxisName[j].str();
    if (name.empty()) name = "AxisVar=" + std::to_string(varNo);
  } else if (const VariableRec* v = BlockVariableAt(MainBlock, varNo)) {
    name = v->Name.str();
  } else {
    name = "AxisVar=" + std::to_string(varNo);
  }
  const std::string kind = s.TN >= 1 && s.TN <= NTableKinds ? "the " + TableKindName(s.TN).str()
                                                            : "TN=" + std::to_string(s.TN);
  const TTableStore* store = StoreOf(s.TN);
  const std::string table = "named " + (store ? store->TableName.str() : std::string());
  ShowAlert(MessageTextWith(NamedColumnNotFoundError, {name, kind, table}), 2, true);
}

}  // namespace

// Works on a copy of aPlotInfo, so the caller can adjust that record for the next curve. The steps
// depend on their order: the curve enters the chain first, then its columns are found, its points
// read and its titles placed. Failures in the middle steps go through Withdraw, and no title has
// been added by then.
Boolean NewPlotLine(PlotSetupState& s, MultiplePlotRec& plot, const PlotSetupHost& host) {
  auto* c = new PlotInfoRec(s.aPlotInfo);
  for (int j = 0; j < 2; ++j) {
    c->XYData[j].clear();
    c->Uncertainty[j].clear();
    c->MUncertainty[j].clear();
  }
  // The copy may carry a link to another curve, which would drag foreign records into this chain.
  c->next = nullptr;
  // The old head is used again for text axes below, but only for an overlay, where the chain was
  // not disposed of.
  PlotInfoRec* const first = plot.PlotWInfo.FirstPlotInfo;
  if (s.IsOverlay && first) {
    // The last curve has to be looked up before the new one is appended, or the new one would be
    // found itself.
    c->AnimateOrder = static_cast<SmallInt>(LastCurve(plot)->AnimateOrder + 1);
    plot.AppendCurve(c);
  } else {
    // A first curve withdrawn before stays in the chain until this one; the
    // curves of an OK that did not finish go with their titles and legends.
    if (first) DropCurveTexts(s, plot);
    DisposePlotChain(first);
    SetFirstCurve(plot, c);
    // Number 1 also decides below that this curve gets both axis titles on the lower and left
    // sides.
    c->PlotNo = 1;
    c->AnimateOrder = 1;
  }

  c->PlotType = s.isPolarPlot ? PolarPlot : Both;
  c->PlotTableID = 0;
  c->ContourVarAxisName = "";
  c->ContourColorVarName = "";
  std::fill(std::begin(c->XtraString), std::end(c->XtraString), Byte{0});
  c->ContourColorVarNo = -1;
  c->PlotAllRowsinTable = false;
  c->IdenticalUpperandLowerUncertainty = true;
  std::fill(std::begin(c->ExtraB), std::end(c->ExtraB), Byte{0});
  c->ConstValue = -999;
  // Rows 3 to 12 give 10 points; a reversed range gives 0, and the upper limit fits the 16-bit
  // count.
  c->NPts = static_cast<SmallInt>(std::clamp<Integer>(c->LastRun - c->FirstRun + 1, 0, 32766));
  c->MTRDataPtr = nullptr;
  c->LinkedTableName.clear();
  c->LinkedTableSerial = 0;

  TTableStore* store = StoreOf(s.TN);
  MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
  CurveColumn columns[2];
  for (int j = 0; j < 2; ++j) {
    c->ErrorBarTableNo[j] = c->ErrorBarTableNo[j + 2] = 0;
    c->ErrorBarColumnNo[j] = c->ErrorBarColumnNo[j + 2] = 0;
    c->ErrorBarButtonNo[j] = c->ErrorBarButtonNo[j + 2] = 0;
    const TDataLink* link = nullptr;
    // Lookup and Arrays columns by position, the others by variable.
    const Boolean byPosition = s.TN == TableKindLookup || s.TN == TableKindArrays;
    // The first column that matches wins. Without a table the loop does not start, and the curve
    // ends with the missing column message.
    for (const TDataLink* l = table ? store->FirstDataLink : nullptr; l && !link; l = l->Next)
      if ((byPosition ? l->Column : l->VarNo) == c->AxisVar[j]) link = l;
    if (table) {
      c->PlotTableID = store->MultipleTableID;
      c->MTRDataPtr = table;
      c->LinkedTableName = table->Name.str();
      c->LinkedTableSerial = table->Serial;
    }
    if (!link) {
      ReportMissingColumn(s, *c, j);
      Withdraw(plot, c);
      return false;
    }
    CurveColumn& column = columns[j];
    column.Link = link;
    const VariableRec* v = s.TN == TableKindParametric ? BlockVariableAt(MainBlock, link->VarNo) : nullptr;
    column.IsText = link->isStrVar || (v && v->isStringVar);
    column.Name = s.TN == TableKindParametric ? (v ? v->Name.str() : std::string())
                  : s.TN == TableKindIntegral ? std::string()
                                              : ColumnTitleName(link).str();
    // Set anew for each axis, so a numeric column clears the link left by an earlier text column.
    s.StringDataLink[j] = column.IsText ? link : nullptr;
    if (column.IsText) {
      c->LogLinear[j] = 0;
      c->Style[j] = 4;
      // Half a row is left on either side: rows 1 to 5 give limits 0.5 to 5.5, and with an
      // interval of 1 each row has its own place. An overlay takes the first curve's limits
      // instead, to line up with the axis already drawn.
      c->MinV[j] = s.IsOverlay && first && first != c ? first->MinV[j] : c->FirstRun - 0.5L;
      c->MaxV[j] = s.IsOverlay && first && first != c ? first->MaxV[j] : c->LastRun + 0.5L;
      c->MinorTicks[j] = 0;
      c->Interval[j] = 1;
    }
  }

  CurveRows rows;
  rows.FirstRun = c->FirstRun;
  rows.LastRun = c->LastRun;
  rows.Offset = s.Offset;
  rows.Polar = s.isPolarPlot;
  rows.Uncertainties = s.TN == TableKindParametric;
  // Undoes the conversion in Offset: an Offset of 1 means that the first array index is 0.
  rows.FirstArrayIndex = 1 - s.Offset;
  // Holds the table row or array index behind each point. For text columns it becomes the
  // coordinate after adding Offset: with arrays starting at 0, index 3 is placed at 4.
  std::vector<Integer> ids;
  if (!ReadCurvePoints(*c, columns, rows, s.doPlotDataWarnings, host.AskMissingData, &ids)) {
    Withdraw(plot, c);
    return false;
  }
  // A text column's points sit at their rows, the way its labels and a
  // refresh from the table place them.
  for (int j = 0; j < 2; ++j)
    if (columns[j].IsText)
      for (std::size_t k = 0; k < c->XYData[j].size() && k < ids.size(); ++k)
        c->XYData[j][k] = ids[k] + s.Offset;
  if (s.WantPointIDs)
    s.PointID = ids;
  else
    s.PointID.clear();

  SmallRect r = PlotArea(s, plot);
  s.XAxisTextPtr = nullptr;
  const Integer lineHeight = ScreenLineHeight;
  // An overlay curve gets an X title only if it is the first on the upper scale; further curves
  // share the existing titles. Polar plots have no X title.
  if (!s.isPolarPlot && (c->PlotNo == 1 || (c->XScale == 2 && !s.HasX2Scale))) {
    const std::string title = TitleNameMarkup(FixedVarName(c->AxisName[0].view())) + "  \\" +
                              UnitsMarkup(TitleUnits(s, *c, 0));
    PlotTextRec* t = AddAxisTitleText(plot, title, Horizontal, 1);
    const Boolean upper = c->PlotNo != 1;
    if (upper) {
      t->theRect.Top = ClampToSmallInt(r.Top - lineHeight * 9 / 5);
      t->IsAxisTitle = 4;
      // The new upper axis takes colour, style, font and size from the lower one (entry 1 to entry
      // 0), in both sets of settings.
      for (PlotWInfoRec* w : PlotSettings(plot)) {
        w->AxisColorNo[0] = w->AxisColorNo[1];
        w->AxisStyleNo[0] = w->AxisStyleNo[1];
        w->AxisFontNo[0] = w->AxisFontNo[1];
        w->AxisSizeNo[0] = w->AxisSizeNo[1];
      }
    } else {
      t->theRect.Top = ClampToSmallInt(XAxisTitleTop(plot.PlotWInfo, r.Bottom));
      t->IsAxisTitle = 1;
    }
    t->theRect.Left = ClampToSmallInt((r.Left + r.Right + 1) / 2 - NameDisplayWidth(title) / 2);
    t->theRect.Right = t->theRect.Bottom = 999;
    t->myCopyRect = t->theRect;
    s.XAxisTextPtr = t;
    // A title too close to the top moves the whole plot by what is missing: at 12 the shift is 18.
    if (upper && t->theRect.Top < 30) {
      MovePlotRecord(plot, 0, 30 - t->theRect.Top);
      // The move changed the plot area, and the Y title below must be placed by the new one.
      r = plot.PlotWInfo.PlotClipRect;
    }
  }
  if (c->PlotNo == 1 || (c->YScale == 2 && !s.HasY2Scale)) {
    const std::string title =
        TitleNameMarkup(FixedVarName(c->AxisName[1].view())) + "  " + UnitsMarkup(TitleUnits(s, *c, 1));
    const Boolean right = c->PlotNo != 1;
    if (right)
      for (PlotWInfoRec* w : PlotSettings(plot)) {
        w->AxisColorNo[3] = w->AxisColorNo[2];
        w->AxisStyleNo[3] = w->AxisStyleNo[2];
        w->AxisFontNo[3] = w->AxisFontNo[2];
        w->AxisSizeNo[3] = w->AxisSizeNo[2];
      }
    PlotTextRec* t = AddAxisTitleText(plot, title, Vertical, 2);
    t->isPolarLabel = s.isPolarPlot;
    // Both limits are measured, since a negative minimum can have a longer label than the maximum.
    const Integer w = std::max(LabelWidth(*c, c->MaxV[1]), LabelWidth(*c, c->MinV[1]));
    Integer left;
    if (right) {
      left = r.Right + w - 5;
      t->IsAxisTitle = 3;
    } else {
      left = r.Left - w - static_cast<Integer>(std::lround(1.5 * lineHeight));
      t->IsAxisTitle = 2;
    }
    t->theRect.Left = ClampToSmallInt(std::max<Integer>(left, 5));
    // The text runs upright, so its display width is its height on the screen and is what gets
    // centred.
    t->theRect.Top = ClampToSmallInt((r.Top + r.Bottom) / 2 - NameDisplayWidth(title) / 2);
    t->theRect.Right = t->theRect.Bottom = 999;
    t->myCopyRect = t->theRect;
  }
  // Set only on success; after a failure the state does not refer to the withdrawn curve.
  s.PlotInfoPtr = c;
  return true;
}
