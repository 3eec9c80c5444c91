/*
 * Passes a plot's state between its record in PlotList and the global PlotWork, which drawing and
 * editing change. LoadPlotWorkingCopy fills PlotWork and points Lists at the record; MPRFreshen
 * writes back if Lists still points there, so a load has to come before a store. Texts, objects
 * and curves are reached through pointers, so a change to them shows on both sides at once, while
 * corners and settings have to be copied over. The rest moves plots on the page or in the list,
 * makes text items and puts coordinates back after a drawing pass.
 */
#include "plots/PlotWindowState.h"

#include <algorithm>
#include <set>

#include "core/Settings.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "plots/drawing/PlotCoordinates.h"

Integer CurrentPlotNo = 1;
PlotWorkingCopy PlotWork;

namespace {

MultiplePlotRec* PlotAt(Integer n) {
  return n >= 1 && n <= static_cast<Integer>(PlotList.size()) ? PlotList[static_cast<std::size_t>(n - 1)].get()
                                                               : nullptr;
}

// The walk starts at the second curve, so an empty chain or a single curve gives false. A scale
// value of 2 marks the second axis.
Boolean AnyLaterCurve(Boolean x) {
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  for (const PlotInfoRec* c = first ? first->next : nullptr; c; c = c->next)
    if ((x ? c->XScale : c->YScale) == 2) return true;
  return false;
}

SmallInt Moved(SmallInt v, Integer by) { return ClampToSmallInt(v + by); }

void MoveRect(SmallRect& r, Integer dx, Integer dy) {
  r.Left = Moved(r.Left, dx);
  r.Right = Moved(r.Right, dx);
  r.Top = Moved(r.Top, dy);
  r.Bottom = Moved(r.Bottom, dy);
}

}  // namespace

Boolean LoadPlotWorkingCopy(Integer n) {
  MultiplePlotRec* rec = PlotAt(n);
  if (!rec) return false;
  CurrentPlotNo = n;
  PlotWorkingCopy& w = PlotWork;
  w.H0 = rec->H0;
  w.HMax = rec->HMax;
  w.V0 = rec->V0;
  w.VMax = rec->VMax;
  w.PlotWInfo = rec->PlotWInfo;
  w.UndoPlotWInfo = rec->PlotWInfo;  // a settings undo does not outlive a change of tab
  w.PlotWindowNo = n;
  w.SelectedText = rec->SelectedText;
  w.FirstSelectedText = rec->FirstSelectedText;
  // The record's own address: MPRFreshen and MovePlotRecord compare it to tell whether the working
  // copy belongs to a given plot.
  w.Lists = rec;
  std::copy(std::begin(rec->AxisHF), std::end(rec->AxisHF), w.AxisHF);
  w.oldRight = rec->oldRight;
  w.oldBottom = rec->oldBottom;
  w.FirstSelected = rec->FirstSelected;
  w.FirstSelectedType = rec->FirstSelectedType;
  w.UserCaption = rec->UserCaption;
  w.UndoType = rec->UndoType;
  w.UndoPlotPtr = rec->UndoPlotPtr;
  w.SelectedTextNo = rec->SelectedTextNo;
  return true;
}

void MPRFreshen(Integer n, Integer tabCount, const std::string& tabCaption, const PlotWindowCapture& window) {
  MultiplePlotRec* rec = PlotAt(n);
  // A working copy loaded from another plot, or an empty one whose Lists is null, must not be
  // written over this record.
  if (!rec || n > tabCount || PlotWork.Lists != rec) return;
  const PlotWorkingCopy& w = PlotWork;
  rec->UserCaption = tabCaption.substr(0, 80);
  rec->H0 = w.H0;
  rec->HMax = w.HMax;
  rec->V0 = w.V0;
  rec->VMax = w.VMax;
  rec->PlotWInfo = w.PlotWInfo;
  // A reference to the record's settings, taken after the working copy's were stored there, so the
  // window values below replace the ones the working copy held.
  PlotWInfoRec& settings = rec->PlotWInfo;
  settings.ShowToolBar = window.ToolBarVisible;
  settings.ToolBar_Left = window.ToolBarLeft;
  settings.ToolBar_Top = window.ToolBarTop;
  settings.PlotWindowHeight = window.WindowHeight;
  settings.PlotWindowWidth = window.WindowWidth;
  settings.AnimatePanelLeft = window.AnimatePanelLeft;
  settings.AnimatePanelTop = window.AnimatePanelTop;
  rec->UndoPlotWInfo = settings;
  // The captured window values go back into the working copy too, so that both hold the same
  // settings after a store.
  PlotWork.PlotWInfo = settings;
  rec->PlotWindowNo = n;
  rec->SelectedText = w.SelectedText;
  rec->FirstSelectedText = w.FirstSelectedText;
  std::copy(std::begin(w.AxisHF), std::end(w.AxisHF), rec->AxisHF);
  rec->oldRight = w.oldRight;
  rec->oldBottom = w.oldBottom;
  rec->FirstSelected = w.FirstSelected;
  rec->FirstSelectedType = w.FirstSelectedType;
  rec->UndoType = w.UndoType;
  rec->UndoPlotPtr = w.UndoPlotPtr;
  rec->SelectedTextNo = w.SelectedTextNo;
  rec->mx = rec->my = 0;
}

// PlotWindowNo becomes 0, which sends MakePlotText to its fixed place, and Lists becomes null,
// which makes MPRFreshen return without storing.
void ClearPlotWorkingCopy() { PlotWork = PlotWorkingCopy{}; }

namespace {

// The plot area (its rectangle and the H0..V0 edges taken from it), texts
// and objects moved together.
void MoveArea(SmallRect& clip, SmallInt& h0, SmallInt& vMax, SmallInt& hMax, SmallInt& v0, MultiplePlotRec* lists,
              Integer dx, Integer dy) {
  MoveRect(clip, dx, dy);
  // The edges are read from the moved rectangle instead of being moved themselves, so they cannot
  // drift away from it. Pixel rows count downward, hence Bottom gives V0 and Top gives VMax.
  h0 = clip.Left;
  vMax = clip.Top;
  hMax = clip.Right;
  v0 = clip.Bottom;
  if (!lists) return;
  for (const auto& t : lists->PlotTextList)
    if (t) MoveRect(t->theRect, dx, dy);
  for (const auto& o : lists->PlotObjectList)
    if (o) MoveRect(o->theRect, dx, dy);
}

}  // namespace

void MovePlot(Integer dx, Integer dy) {
  PlotWorkingCopy& w = PlotWork;
  MoveArea(w.PlotWInfo.PlotClipRect, w.H0, w.VMax, w.HMax, w.V0, w.Lists, dx, dy);
}

void MovePlotRecord(MultiplePlotRec& plot, Integer dx, Integer dy) {
  // The working copy shares the texts and objects of its plot, so moving both it and the record in
  // full would shift those items twice. For the plot shown MoveArea runs once and the corners are
  // then copied.
  if (PlotWork.Lists != &plot) {
    MoveArea(plot.PlotWInfo.PlotClipRect, plot.H0, plot.VMax, plot.HMax, plot.V0, &plot, dx, dy);
    return;
  }
  // The plot shown: its working copy moves (the lists are shared), the
  // record follows.
  MovePlot(dx, dy);
  plot.PlotWInfo.PlotClipRect = PlotWork.PlotWInfo.PlotClipRect;
  plot.H0 = PlotWork.H0;
  plot.VMax = PlotWork.VMax;
  plot.HMax = PlotWork.HMax;
  plot.V0 = PlotWork.V0;
}

Boolean X2ScaleExists() { return AnyLaterCurve(true); }
Boolean Y2ScaleExists() { return AnyLaterCurve(false); }

// PlotWindowNo still holds the number from before the move, and the list position gives the new
// one. The set keeps an item from being matched twice: when plots 1 and 2 change places, buttons
// with Tag 2 become 1 in the first pass and would be turned back to 2 in the second.
void RenumberPlotButtons() {
  std::set<const void*> renumbered;
  for (std::size_t i = 0; i < PlotList.size(); ++i) {
    MultiplePlotRec& rec = *PlotList[i];
    const Integer old = rec.PlotWindowNo, now = static_cast<Integer>(i) + 1;
    for (const auto& b : DiagramLists.ButtonList) {
      if (!b || b->ButtonType != PlotBButton || b->Tag != old || renumbered.count(b.get())) continue;
      b->Tag = now;
      renumbered.insert(b.get());
    }
    // The plot pictures of the diagram follow their plots too.
    for (const auto& o : DiagramLists.ObjectList) {
      if (!o || o->ObjectType != PMeta || o->DiagPlotWindowNo != old || renumbered.count(o.get())) continue;
      o->DiagPlotWindowNo = static_cast<SmallInt>(now);
      renumbered.insert(o.get());
    }
    rec.PlotWindowNo = now;
  }
}

void MovePlotInList(Integer from, Integer to) {
  const Integer count = static_cast<Integer>(PlotList.size());
  if (from < 1 || from > count || to < 1 || to > count || from == to) return;
  auto moved = std::move(PlotList[static_cast<std::size_t>(from - 1)]);
  PlotList.erase(PlotList.begin() + (from - 1));
  // With the plot already taken out, to - 1 is the right index in both directions: in A B C D,
  // moving 1 to 3 leaves B C D and inserts A at index 2, giving B C A D.
  PlotList.insert(PlotList.begin() + (to - 1), std::move(moved));
  RenumberPlotButtons();
}

std::string PlotTabHint(const MultiplePlotRec& plot) {
  std::string hint = TrimText(plot.PlotWInfo.Description.view());
  if (!hint.empty()) return hint;
  const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  if (!first || first->PlotType == Plot3D) return {};
  const std::string y = first->AxisName[1].str(), x = first->AxisName[0].str();
  if (y.empty() || x.empty()) return {};
  // The Y name with its " vs " is cut to 34 characters, so that at least 30 of the 64 allowed are
  // left for the X name.
  hint = (y + " vs ").substr(0, 34) + x;
  return hint.substr(0, 64);
}

std::unique_ptr<PlotTextRec> MakePlotText(std::string_view text, const NewTextStyle& style) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text.substr(0, 255);
  // The place comes from the plot in the working copy, even when the text is then appended to
  // another plot, so code that builds another plot has to set theRect and myCopyRect itself. With
  // edges at 100 and 500, Left becomes 300 - 25 = 275.
  if (PlotWork.PlotWindowNo > 0) {
    const SmallRect& r = PlotWork.PlotWInfo.PlotClipRect;
    t->theRect.Left = Moved(static_cast<SmallInt>((r.Left + r.Right) / 2), -25);
    t->theRect.Top = Moved(r.Top, 15);
  } else {
    t->theRect.Left = 25;
    t->theRect.Top = 50;
  }
  t->theRect.Right = t->theRect.Bottom = 999;
  t->myCopyRect = t->theRect;
  t->Orientation = style.Orient;
  t->LegendPlotNo = style.LegendPlotNo;
  t->FontNo = style.FontNo;
  t->SizeNo = style.SizeNo;
  t->StyleNo = style.StyleNo;
  t->ColorNo = style.ColorNo;
  t->Opaque = style.Opaque;
  t->ShowVarName = t->ShowVarUnits = true;
  return t;
}

PlotTextRec* AddAxisTitleText(MultiplePlotRec& plot, const std::string& text, OrientationType orient, int axis) {
  NewTextStyle style;
  style.Orient = orient;
  style.StyleNo = 1;
  style.FontNo = ActiveFormatInfo.AxisFontNo[static_cast<std::size_t>(axis)];
  // A number size of 10 gives 12, as the fraction of 12.5 is dropped.
  style.SizeNo = static_cast<SmallInt>(ActiveFormatInfo.AxisSizeNo[static_cast<std::size_t>(axis)] * 5 / 4);
  plot.PlotTextList.push_back(MakePlotText(text, style));
  return plot.PlotTextList.back().get();
}

PlotTextRec* NewText(Integer plotNo, std::string_view text, const NewTextStyle& style) {
  MultiplePlotRec* plot = plotNo <= 0 ? PlotWork.Lists : PlotAt(plotNo);
  if (!plot) return nullptr;
  plot->PlotTextList.push_back(MakePlotText(text, style));
  return plot->PlotTextList.back().get();
}

SavedPlotCoordinates::SavedPlotCoordinates(PlotWorkingCopy& w) : w_(w) {
  corners_[0] = w_.H0, corners_[1] = w_.HMax, corners_[2] = w_.V0, corners_[3] = w_.VMax;
  clip_ = w_.PlotWInfo.PlotClipRect;
  if (!w_.Lists) return;
  // A null item still gets an empty rectangle, so that index i here stays index i in the plot's
  // list.
  for (const auto& t : w_.Lists->PlotTextList) texts_.push_back(t ? t->theRect : SmallRect{});
  for (const auto& o : w_.Lists->PlotObjectList) {
    objects_.push_back(o ? o->theRect : SmallRect{});
    points_.push_back(o ? o->Pts : std::vector<TPoint>{});
  }
}

SavedPlotCoordinates::~SavedPlotCoordinates() {
  w_.H0 = corners_[0], w_.HMax = corners_[1], w_.V0 = corners_[2], w_.VMax = corners_[3];
  w_.PlotWInfo.PlotClipRect = clip_;
  if (!w_.Lists) return;
  // Items are matched by position: a pass may append items, which keep their places, but must not
  // reorder the lists or load another plot. The smaller of the two sizes keeps the index inside
  // both lists.
  auto& texts = w_.Lists->PlotTextList;
  for (std::size_t i = 0; i < std::min(texts.size(), texts_.size()); ++i)
    if (texts[i]) texts[i]->theRect = texts_[i];
  auto& objects = w_.Lists->PlotObjectList;
  for (std::size_t i = 0; i < std::min(objects.size(), objects_.size()); ++i)
    if (objects[i]) {
      objects[i]->theRect = objects_[i];
      objects[i]->Pts = points_[i];
    }
}
