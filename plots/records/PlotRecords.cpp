/*
 * Builds, numbers and frees the plots held in PlotList. A plot owns two separate curve chains, the
 * shown one and the undo one, and its destructor frees both, so removing an entry from PlotList
 * releases everything below it. CreateMPRPtr and DeletePlot together keep PlotWindowNo equal to
 * the plot's position plus one. New plots take their look from ActiveFormatInfo and their vertical
 * place from PlotTabControlHeight, so both must be set beforehand.
 */
#include "plots/records/PlotRecords.h"

#include <string>

#include "core/LinkedList.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"

std::vector<std::unique_ptr<MultiplePlotRec>> PlotList;
Integer PlotTabControlHeight = 0;

void DisposePlotChain(PlotInfoRec* first) { FreeLinkedList(first); }

MultiplePlotRec::~MultiplePlotRec() {
  // The two chains must not share a curve, or it would be freed twice.
  DisposePlotChain(PlotWInfo.FirstPlotInfo);
  DisposePlotChain(UndoPlotPtr);
}

void MultiplePlotRec::AppendCurve(PlotInfoRec* c) {
  // Clearing next means that exactly one curve is added: any followers of c are cut off and stay
  // the caller's. A curve already in this chain must not be passed, since it would break the chain
  // or close it into a loop.
  c->next = nullptr;
  if (!PlotWInfo.FirstPlotInfo) {
    PlotWInfo.FirstPlotInfo = c;
    return;
  }
  PlotInfoRec* last = PlotWInfo.FirstPlotInfo;
  while (last->next) last = last->next;
  last->next = c;
}

Integer MultiplePlotRec::CurveCount() const {
  Integer n = 0;
  for (const PlotInfoRec* c = PlotWInfo.FirstPlotInfo; c; c = c->next) ++n;
  return n;
}

SmallRect DefaultPlotClipRect() {
  const FormatInfoRec& f = ActiveFormatInfo;
  SmallRect r;
  r.Left = f.PlotLeft;
  r.Top = f.PlotTop;
  r.Right = static_cast<SmallInt>(f.PlotWidth + f.PlotLeft);
  r.Bottom = static_cast<SmallInt>(f.PlotHeight + f.PlotTop);
  return r;
}

MultiplePlotRec* CreateMPRPtr(Boolean polar) {
  const FormatInfoRec& f = ActiveFormatInfo;
  const MultiplePlotRec* current = PlotList.empty() ? nullptr : PlotList.back().get();
  auto rec = std::make_unique<MultiplePlotRec>();
  SmallRect clip = DefaultPlotClipRect();
  clip.Top = static_cast<SmallInt>(clip.Top + PlotTabControlHeight);
  clip.Bottom = static_cast<SmallInt>(polar ? clip.Right : clip.Bottom + PlotTabControlHeight);
  rec->H0 = clip.Left;
  rec->HMax = clip.Right;
  rec->VMax = clip.Top;
  rec->V0 = clip.Bottom;
  PlotWInfoRec& w = rec->PlotWInfo;
  w.PlotClipRect = clip;
  // current was taken before the new plot joins the list, so it is the last plot so far; the first
  // plot uses its own edges.
  rec->oldRight = current ? current->HMax : rec->HMax;
  rec->oldBottom = current ? current->V0 : rec->V0;
  for (int a = 0; a < 4; ++a) {
    w.AxisColorNo[a] = f.AxisColorNo[a];
    w.AxisStyleNo[a] = f.AxisStyleNo[a];
    w.AxisFontNo[a] = f.AxisFontNo[a];
    w.AxisSizeNo[a] = f.AxisSizeNo[a];
  }
  w.BorderPenThick = f.BorderPenThick;
  w.BorderColorNo = f.BorderColorNo;
  w.GridLineNo = f.GridLineNo;
  w.GridLineColorNo = f.GridLineColorNo;
  w.MajorTickSize = f.MajorTickSize;
  w.MinorTickSize = f.MinorTickSize;
  w.SubstanceNo = 0;
  w.TickWidth = 1;
  w.TabColor = PlotTabButtonFace;
  w.BandedLegend = true;
  w.ShowDescriptionHint = true;
  w.ShowToolBar = true;
  w.ToolBar_Left = static_cast<SmallInt>(rec->HMax + 20);
  w.ToolBar_Top = rec->VMax;
  w.PlotWindowWidth = static_cast<SmallInt>(rec->HMax + 105);
  w.PlotWindowHeight = static_cast<SmallInt>(rec->V0 + 110);
  // Copied after the last setting is made. FirstPlotInfo is still null here, so the undo settings
  // share no curves with the plot.
  rec->UndoPlotWInfo = w;
  const Integer count = static_cast<Integer>(PlotList.size()) + 1;
  rec->UserCaption = "Plot " + std::to_string(count);
  rec->PlotWindowNo = count;
  PlotList.push_back(std::move(rec));
  return PlotList.back().get();
}

void DeletePlot(Integer n) {
  if (n < 1 || n > static_cast<Integer>(PlotList.size())) return;
  PlotList.erase(PlotList.begin() + (n - 1));
  // Deleting plot 2 of 4 turns plots 3 and 4 into 2 and 3; UserCaption is left as it was.
  for (std::size_t i = 0; i < PlotList.size(); ++i) PlotList[i]->PlotWindowNo = static_cast<Integer>(i) + 1;
}

void DisposeAllPlotRecords() { PlotList.clear(); }
