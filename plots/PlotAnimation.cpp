/*
 * Plays a plot as numbered frames, with the delays, picture names and run marker positions that go
 * with it. BuildAnimationFrames collects the distinct order values and lists the items visible at
 * each; ShowAnimationFrame hides what is not always shown, then reveals one frame's items;
 * EndAnimationVisibility clears the hiding. Frames hold plain pointers to curves, objects and
 * texts, so those must outlive them.
 */
#include "plots/PlotAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "diagram/records/PlotObjects.h"
#include "platform/FileNames.h"
#include "plots/PlotSaveNames.h"
#include "plots/drawing/PlotCoordinates.h"

namespace {

Integer Abs(SmallInt v) { return std::abs(static_cast<Integer>(v)); }

// Order o belongs to the frame of value c.
bool InFrame(SmallInt o, Integer c) { return Abs(o) == c || (o < 0 && Abs(o) < c) || o == 0; }

void Insert(std::vector<Integer>& values, Integer v) {
  auto it = values.begin();
  while (it != values.end() && *it < v) ++it;
  if (it != values.end() && *it == v) return;
  values.insert(it, v);
}

// The sign alone carries visibility, so the number itself survives hiding; 0 stays 0.
SmallInt Hidden(SmallInt n) { return static_cast<SmallInt>(-std::abs(n)); }
SmallInt Shown(SmallInt n) { return static_cast<SmallInt>(std::abs(n)); }

}  // namespace

std::vector<AnimationFrame> BuildAnimationFrames(PlotInfoRec* first, MultiplePlotRec* plot) {
  std::vector<Integer> values;
  // Orders 0, 2 and -1 give the values 0, 1 and 2. Frame 0 shows only the order 0 item, frame 1
  // adds the -1 one and frame 2 shows all three.
  for (PlotInfoRec* c = first; c; c = c->next) Insert(values, Abs(c->AnimateOrder));
  if (plot) {
    for (const auto& o : plot->PlotObjectList)
      if (o) Insert(values, Abs(o->AnimateOrder));
    for (const auto& t : plot->PlotTextList)
      if (t) Insert(values, Abs(t->AnimateOrder));
  }
  // Values are ascending, so the cut drops the highest ones, and items that first appear there are
  // in no frame.
  if (values.size() > static_cast<std::size_t>(MaxAnimationFrames)) values.resize(MaxAnimationFrames);
  std::vector<AnimationFrame> frames(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    AnimationFrame& f = frames[k];
    f.Value = values[k];
    for (PlotInfoRec* c = first; c; c = c->next)
      if (InFrame(c->AnimateOrder, f.Value)) f.Curves.push_back(c);
    if (!plot) continue;
    for (const auto& o : plot->PlotObjectList)
      if (o && InFrame(o->AnimateOrder, f.Value)) f.Objects.push_back(o.get());
    for (const auto& t : plot->PlotTextList)
      if (t && InFrame(t->AnimateOrder, f.Value)) f.Texts.push_back(t.get());
  }
  return frames;
}

void ShowAnimationFrame(const AnimationFrame& frame, PlotInfoRec* first, MultiplePlotRec* plot) {
  // Hiding has to come first, because the frame's items are switched back on afterwards. Curves of
  // order 0 are hidden here too and return because each frame lists them.
  for (PlotInfoRec* c = first; c; c = c->next) {
    c->SymbolNo = Hidden(c->SymbolNo);
    c->LineNo = Hidden(c->LineNo);
  }
  if (plot) {
    for (const auto& o : plot->PlotObjectList)
      if (o && o->AnimateOrder != 0) o->AnimateSkip = true;
    for (const auto& t : plot->PlotTextList)
      if (t) t->MarkIt = t->AnimateOrder != 0 ? -1 : 0;
  }
  for (PlotInfoRec* c : frame.Curves) {
    c->SymbolNo = Shown(c->SymbolNo);
    c->LineNo = Shown(c->LineNo);
  }
  for (PlotObjectRec* o : frame.Objects) o->AnimateSkip = false;
  for (PlotTextRec* t : frame.Texts) t->MarkIt = 0;
}

void EndAnimationVisibility(PlotInfoRec* first, MultiplePlotRec* plot) {
  for (PlotInfoRec* c = first; c; c = c->next) {
    c->SymbolNo = Shown(c->SymbolNo);
    c->LineNo = Shown(c->LineNo);
  }
  if (!plot) return;
  for (const auto& o : plot->PlotObjectList)
    if (o) o->AnimateSkip = false;
  for (const auto& t : plot->PlotTextList)
    if (t) t->MarkIt = 0;
}

Integer AnimationDelayMs(SmallInt animateInterval) {
  // The information dialog's track bar gives 1..100; an unset speed is the slowest.
  const SmallInt speed = std::clamp<SmallInt>(animateInterval, 1, 100);
  // Speed 1 gives 5000 ms, 10 gives 2510 and 100 gives 20.
  const Extended ms = (5 - 2.49L * PlotLog10(speed)) * 1000;
  return static_cast<Integer>(std::lround(static_cast<double>(ms)));
}

std::string MovieFrameName(const std::string& fileName, const std::string& ext, Integer k) {
  char number[16];
  // Five digits are a minimum: 7 becomes 00007, which keeps names in frame order when sorted,
  // while 123456 is written in full.
  std::snprintf(number, sizeof number, "%05d", static_cast<int>(k));
  // The extension is the file's own, whatever its length.
  return ChangeFileExt(fileName, "") + "_" + number + ext;
}

MovieFrameFormat MovieFormatOf(const std::string& ext) {
  // The kind a single picture of that name is; each frame is written under its own name.
  const PlotSaveKind kind = PlotSaveKindOf(ext);
  return {kind.doBMPorJPG, kind.doBMPorJPG == 2 ? 99 : 0};
}

Integer CurveValuePixel(const PlotWorkingCopy& w, const PlotInfoRec& c, int axis, Extended v) {
  const int a = axis - 1;
  Extended lo = c.MinV[a], hi = c.MaxV[a];
  // Limits and value must all go to logarithms: with limits 1 and 100, a value of 10 falls halfway
  // between start and end.
  if (c.LogLinear[a] == 1) {
    v = PlotLog10(v);
    lo = PlotLog10(lo);
    hi = PlotLog10(hi);
  }
  const Integer start = axis == 1 ? w.H0 : w.V0, end = axis == 1 ? w.HMax : w.VMax;
  return ClampedPixel(start + (v - lo) / (hi - lo) * (end - start));
}

std::vector<RunMarker> RunMarkers(const PlotWorkingCopy& w, Integer run) {
  std::vector<RunMarker> markers;
  const SmallRect& clip = w.PlotWInfo.PlotClipRect;
  for (const PlotInfoRec* c = w.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    // run counts from 1 and serves as the point number, so a curve with 5 points gets no marker
    // for run 6.
    if (!c->HotWire || run < 1 || c->NPts < run) continue;
    const TPoint at{CurveValuePixel(w, *c, 1, PlotValue(1, run, c)), CurveValuePixel(w, *c, 2, PlotValue(2, run, c))};
    if (at.X < clip.Left || at.X > clip.Right || at.Y < clip.Top || at.Y > clip.Bottom) continue;
    markers.push_back({at, c->SymbolSize});
  }
  return markers;
}
