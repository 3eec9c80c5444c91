// Geometry of the Diagram window's tools and clicks, kept apart from the
// window so that it can be checked without one.
#pragma once

#include <memory>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// Moves r by (dx, dy), kept inside the 16-bit range.
SmallRect OffsetRect16(const SmallRect& r, Integer dx, Integer dy);

// The topmost object of window windowNo whose outline or area lies within
// 3 pixels of (x, y) (lines: of the segment); nullptr for none. Groups and
// separators are not hit themselves.
PlotObjectRec* ObjectAt(const TDiagramLists& lists, Integer windowNo, TPoint at);

// The mouse gesture of a drawing tool: a line, rectangle or ellipse is one
// drag; a polyline or polygon takes a point at each release. Built on the
// plot window's gestures, so both windows draw alike.
class DiagramToolGesture {
 public:
  enum class Step { Continue, Finished, Full };  // Full: a 501st point was refused

  DiagramToolGesture();
  ~DiagramToolGesture();

  // A drag of a PLine, PBox or PCircle.
  void StartDrag(PlotObjecttype type);
  void StartPoly(Boolean isPolyLine, SmallInt windowNo);
  void Cancel();

  Boolean Active() const;
  Boolean IsPoly() const;
  // The first point was taken.
  Boolean Started() const;
  Boolean Press(TPoint p);
  void Move(TPoint p, Boolean shift);
  // A drag's release: its rectangle in out (boxes in order); false when no
  // drag ran.
  Boolean ReleaseDrag(TPoint p, Boolean shift, SmallRect& out);
  // A polyline's release at time ms.
  Step ReleasePoly(TPoint p, Boolean shift, Cardinal ms);
  // The figure drawn, its points moved by scroll; nullptr without points.
  std::unique_ptr<PlotObjectRec> FinishPoly(TPoint scroll);

  // What the rubber band shows: a drag from First() to Current(); a
  // polyline's points, then Anchor() to BandEnd(); a polygon's start point.
  TPoint First() const;
  TPoint Current() const;
  const std::vector<TPoint>& Points() const;
  TPoint Anchor() const;
  TPoint BandEnd() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
