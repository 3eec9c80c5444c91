/*
 * Edits the chain of curves and the list of texts of one plot together, so that texts naming a
 * curve by number keep naming the right one. A CurveEditSession copies curves, texts and axis
 * offsets when it is built, and the edits then work directly on the plot. Removed curves and texts
 * are parked in the session, which keeps their addresses valid. Commit frees them, while Cancel
 * writes the copies back into the same objects and rebuilds the old order. Curve numbers run from
 * 1 in chain order, and MarkIt is scratch space for the passes over the texts.
 */
#include "plots/CurveOrder.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/NumberFormat.h"
#include "plots/CurveLegends.h"
#include "plots/PlotWindowState.h"

namespace {

void ClearMarks(PlotTextList& texts) {
  for (auto& t : texts) t->MarkIt = 0;
}

// Moves the marked texts out of the list, keeping the order of the rest.
void RemoveMarked(PlotTextList& texts, PlotTextList& removed) {
  PlotTextList kept;
  kept.reserve(texts.size());
  // Ownership moves to one list or the other and no text is freed here, so raw pointers to the
  // removed ones remain valid while removed holds them.
  for (auto& t : texts) (t->MarkIt == 1.0f ? removed : kept).push_back(std::move(t));
  texts = std::move(kept);
}

// A text about to be freed is no longer selected, in the plot or in the
// working copy.
void Unselect(MultiplePlotRec& plot, const PlotTextRec* text) {
  if (plot.SelectedText == text) plot.SelectedText = nullptr;
  if (plot.FirstSelectedText == text) plot.FirstSelectedText = nullptr;
  if (PlotWork.SelectedText == text) PlotWork.SelectedText = nullptr;
  if (PlotWork.FirstSelectedText == text) PlotWork.FirstSelectedText = nullptr;
}

template <class T>
void SwapPair(T (&a)[2]) {
  std::swap(a[0], a[1]);
}

}  // namespace

// Marks must be cleared before a series of calls. When curves 1 and 2 change places, the first
// call turns a text from 2 to 1 and marks it; the second call, 1 to 2, skips it. Without the mark
// it would be turned back to 2.
void RenumberLegendTexts(PlotTextList& texts, Integer oldNo, Integer newNo) {
  for (auto& t : texts) {
    if (t->MarkIt != 0) continue;
    bool moved = false;
    if (t->LegendPlotNo == oldNo) {
      t->LegendPlotNo = static_cast<SmallInt>(newNo);
      moved = true;
    } else if (t->LegendPlotNo == -oldNo) {
      t->LegendPlotNo = static_cast<SmallInt>(-newNo);
      moved = true;
    }
    if (t->VarNo == -oldNo) {
      t->VarNo = static_cast<SmallInt>(-newNo);
      moved = true;
    }
    if (moved) t->MarkIt = 1.0f;
  }
}

void DeleteAxisTitles(PlotTextList& texts, Integer kind, PlotTextList& removed) {
  for (auto& t : texts)
    if (t->IsAxisTitle == kind) t->MarkIt = 1.0f;
  PlotTextList kept;
  // Texts are picked by kind and not by mark, so marks left on other texts do not remove them.
  for (auto& t : texts) (t->IsAxisTitle == kind ? removed : kept).push_back(std::move(t));
  texts = std::move(kept);
}

void CheckX2Y2Scales(MultiplePlotRec& plot, PlotTextList& removed) {
  PlotWInfoRec& info = plot.PlotWInfo;
  // The use of each axis is recorded before any scale is changed, since the steps below rewrite
  // XScale and YScale.
  bool lowerX = false, upperX = false, leftY = false, rightY = false;
  for (PlotInfoRec* c = info.FirstPlotInfo; c; c = c->next) {
    lowerX |= c->XScale == 1;
    upperX |= c->XScale == 2;
    leftY |= c->YScale == 1;
    rightY |= c->YScale == 2;
  }
  if (!upperX) DeleteAxisTitles(plot.PlotTextList, 4, removed);
  if (!rightY) DeleteAxisTitles(plot.PlotTextList, 3, removed);
  if (!lowerX) {
    info.ShiftAxis[0] = 0;
    for (PlotInfoRec* c = info.FirstPlotInfo; c; c = c->next) c->XScale = 1;
  }
  if (!leftY) {
    info.ShiftAxis[3] = 0;
    for (PlotInfoRec* c = info.FirstPlotInfo; c; c = c->next) c->YScale = 1;
  }
  PlotInfoRec* first = info.FirstPlotInfo;
  // Reached with a value other than 1 only when both axes are in use, because the step above has
  // already set the scales to 1 otherwise. Scales 2, 1, 2 become 1, 2, 1, so curves that shared an
  // axis still share one.
  if (first && first->XScale != 1) {
    info.ShiftAxis[0] = 0;
    for (PlotInfoRec* c = first; c; c = c->next) c->XScale = c->XScale == 1 ? 2 : 1;
  }
  if (first && first->YScale != 1) {
    info.ShiftAxis[3] = 0;
    for (PlotInfoRec* c = first; c; c = c->next) c->YScale = c->YScale == 1 ? 2 : 1;
  }
}

void ExchangeXY(MultiplePlotRec& plot, Integer charWidth, Integer lineHeight) {
  for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    SwapPair(c->XYData);
    SwapPair(c->LogLinear);
    SwapPair(c->GridLines);
    SwapPair(c->MinV);
    SwapPair(c->MaxV);
    SwapPair(c->Interval);
    SwapPair(c->AxisVar);
    SwapPair(c->AxisName);
    SwapPair(c->PlotDigits);
    SwapPair(c->MajorTicks);
    SwapPair(c->MinorTicks);
    SwapPair(c->ZeroLine);
    SwapPair(c->DoUncertainty);
    SwapPair(c->Uncertainty);
    SwapPair(c->Style);
    // This makes the exchange irreversible for some curves: a Style pair of 1, 2 becomes 2, 2 and
    // stays so when X and Y are exchanged again.
    if (c->Style[0] == 2) c->Style[1] = 2;
  }
  PlotTextList& texts = plot.PlotTextList;
  if (texts.size() >= 2) std::swap(texts[0]->theText, texts[1]->theText);
  const Integer w = plot.HMax - plot.H0, h = plot.V0 - plot.VMax;
  // A plot rectangle without width or height would make the fractions below divide by zero. The
  // curves and the first two strings have been exchanged by then.
  if (w == 0 || h == 0) return;
  for (std::size_t i = 2; i < texts.size(); ++i) {
    PlotTextRec& t = *texts[i];
    // fx is measured from the left and fy from the top, and the new place is 1 - fy across and 1 -
    // fx down. With H0 100, VMax 50, w 400 and h 200, a corner at (200, 70) has fractions 0.25 and
    // 0.1 and moves to (460, 200).
    const Extended fx = static_cast<Extended>(t.theRect.Left - plot.H0) / w;
    const Extended fy = static_cast<Extended>(t.theRect.Top - plot.VMax) / h;
    if (!(fx > 0 && fx < 1 && fy > 0 && fy < 1)) continue;
    Integer left = plot.H0 + static_cast<Integer>(RoundHalfEven((1 - fy) * w));
    Integer top = plot.VMax + static_cast<Integer>(RoundHalfEven((1 - fx) * h));
    // Multiplying before dividing keeps the integer result close: 8 pixels, 10 characters and size
    // 12 give 960 / 16 = 60. The count is that of the stored string, markup included.
    const Integer along = charWidth * static_cast<Integer>(t.theText.size()) * t.SizeNo / 16;
    const Integer across = lineHeight * t.SizeNo / 16;
    if (t.Orientation != Horizontal) {
      t.Orientation = Horizontal;
      left -= along;
      top -= across;
    } else {
      t.Orientation = Vertical;
      top -= along;
      left -= across;
    }
    // The shift is taken before Left and Top are overwritten, then applied to Right and Bottom
    // too, so the rectangle keeps its width and height although the text has turned.
    const Integer dx = left - t.theRect.Left, dy = top - t.theRect.Top;
    t.theRect.Left = static_cast<SmallInt>(left);
    t.theRect.Top = static_cast<SmallInt>(top);
    t.theRect.Right = static_cast<SmallInt>(t.theRect.Right + dx);
    t.theRect.Bottom = static_cast<SmallInt>(t.theRect.Bottom + dy);
  }
}

// Addresses and copies are kept side by side, index for index, so Cancel can restore each object
// in place. FillCurveList comes last because it rewrites PlotNo, which the copies must hold as it
// was. The plot is held by reference and has to outlive the session.
CurveEditSession::CurveEditSession(MultiplePlotRec& plot) : plot_(plot) {
  for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    order_.push_back(c);
    curveCopies_.push_back(*c);
  }
  for (auto& t : plot.PlotTextList) {
    textOrder_.push_back(t.get());
    textCopies_.push_back(*t);
  }
  std::copy(std::begin(plot.PlotWInfo.ShiftAxis), std::end(plot.PlotWInfo.ShiftAxis), shiftAxis_);
  FillCurveList();
}

CurveEditSession::~CurveEditSession() {
  if (open_) Cancel();
}

// Only the curves are renumbered, so callers must already have adjusted the texts. PlotNo is set
// before CurveLegendText reads it. Earlier selections are lost, and an empty chain gives
// CurrentCurve -1.
void CurveEditSession::FillCurveList() {
  List.clear();
  SmallInt n = 0;
  for (PlotInfoRec* c = plot_.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    c->PlotNo = ++n;
    List.push_back({c, false, CurveLegendText(c)});
  }
  CurrentCurve = static_cast<Integer>(List.size()) - 1;
}

void CurveEditSession::ReorderCurves() {
  ClearMarks(plot_.PlotTextList);
  if (Reordered) {
    PlotInfoRec* prev = nullptr;
    for (CurveListEntry& e : List) {
      if (!e.curve) continue;
      (prev ? prev->next : plot_.PlotWInfo.FirstPlotInfo) = e.curve;
      prev = e.curve;
    }
    if (prev) prev->next = nullptr;
    SmallInt p = 0;
    for (CurveListEntry& e : List) {
      if (!e.curve) continue;
      // The curve still carries its old PlotNo here, which is what its texts refer to; it is
      // overwritten only after they have been moved.
      RenumberLegendTexts(plot_.PlotTextList, e.curve->PlotNo, ++p);
      e.curve->PlotNo = p;
      e.text = CurveLegendText(e.curve);
    }
    Reordered = false;
  }
  ClearMarks(plot_.PlotTextList);
}

void CurveEditSession::DeleteSelected(Boolean checkAxes) {
  if (List.empty()) return;
  PlotWInfoRec& info = plot_.PlotWInfo;
  Boolean grid[2] = {};
  if (info.FirstPlotInfo) std::copy(std::begin(info.FirstPlotInfo->GridLines), std::end(info.FirstPlotInfo->GridLines), grid);
  // The list position plus one serves as the curve number, so a pending Reordered must be applied
  // first. Going upwards keeps the lower numbers valid: deleting 2 and 4 of five curves first
  // turns texts of 5 into 4, then those of 3 and 4 into 2 and 3.
  for (std::size_t pos = List.size(); pos-- > 0;) {
    if (!List[pos].selected) continue;
    const Integer k = static_cast<Integer>(pos) + 1;
    for (auto& t : plot_.PlotTextList) {
      if (t->VarNo < 0) {
        const Integer curve = -t->VarNo;
        t->MarkIt = curve == k ? 1.0f : 0.0f;
        if (curve > k && curve > 1) t->VarNo = static_cast<SmallInt>(-(curve - 1));
      } else if (std::abs(t->LegendPlotNo) == k) {
        t->MarkIt = 1.0f;
      } else {
        t->MarkIt = 0;
        // The number moves one step towards zero whatever its sign, so -5 becomes -4 and stays
        // negative.
        if (std::abs(t->LegendPlotNo) > k) t->LegendPlotNo += t->LegendPlotNo > 0 ? -1 : 1;
      }
    }
    RemoveMarked(plot_.PlotTextList, removed_);
    PlotInfoRec* gone = List[pos].curve;
    if (!gone) break;
    PlotInfoRec* prev = nullptr;
    PlotInfoRec* c = info.FirstPlotInfo;
    while (c && c != gone) {
      prev = c;
      c = c->next;
    }
    if (!c) continue;  // already out of the chain
    (prev ? prev->next : info.FirstPlotInfo) = gone->next;
    gone->next = nullptr;
    deleted_.push_back(gone);
  }
  // The axes are settled before the list is refilled, because CurveLegendText writes "(X2)" and
  // "(Y2)" from the scales.
  if (checkAxes) CheckX2Y2Scales(plot_, removed_);
  FillCurveList();
  // The grid lines of the former first curve pass to whichever curve is first now, so deleting the
  // first curve does not change them.
  if (info.FirstPlotInfo) std::copy(std::begin(grid), std::end(grid), info.FirstPlotInfo->GridLines);
}

void CurveEditSession::Commit() {
  if (!open_) return;
  open_ = false;
  // The selection fields are raw pointers and must be cleared before the texts they may point to
  // are freed.
  for (auto& t : removed_) Unselect(plot_, t.get());
  removed_.clear();
  for (PlotInfoRec* c : deleted_) delete c;
  deleted_.clear();
}

void CurveEditSession::Cancel() {
  if (!open_) return;
  open_ = false;
  PlotWInfoRec& info = plot_.PlotWInfo;
  // Curves that joined the chain since activation go; the others come back
  // as they were, in their old order.
  const std::unordered_set<PlotInfoRec*> known(order_.begin(), order_.end());
  // Newly added curves can be reached only through the current chain, so they are freed before the
  // old links are restored. The next pointer is read before its curve is deleted.
  for (PlotInfoRec* c = info.FirstPlotInfo; c;) {
    PlotInfoRec* following = c->next;
    if (!known.count(c)) delete c;
    c = following;
  }
  // Writing into the original objects brings back their settings and their next links, so only the
  // head of the chain remains to be set.
  for (std::size_t i = 0; i < order_.size(); ++i) *order_[i] = curveCopies_[i];
  info.FirstPlotInfo = order_.empty() ? nullptr : order_.front();
  deleted_.clear();
  std::copy(std::begin(shiftAxis_), std::end(shiftAxis_), info.ShiftAxis);

  // Current and removed texts are pooled by address, then taken out in the order of activation. An
  // address that is no longer in the pool is skipped.
  std::unordered_map<PlotTextRec*, std::unique_ptr<PlotTextRec>> held;
  for (auto& t : plot_.PlotTextList) held.emplace(t.get(), std::move(t));
  for (auto& t : removed_) held.emplace(t.get(), std::move(t));
  removed_.clear();
  plot_.PlotTextList.clear();
  for (std::size_t i = 0; i < textOrder_.size(); ++i) {
    auto it = held.find(textOrder_[i]);
    if (it == held.end()) continue;
    *it->second = textCopies_[i];
    plot_.PlotTextList.push_back(std::move(it->second));
    held.erase(it);
  }
  // What is left in the pool was added after activation. It is unselected here and freed when held
  // goes out of scope.
  for (auto& [raw, t] : held) Unselect(plot_, raw);
  FillCurveList();
}
