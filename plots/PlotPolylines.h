// Polylines and polygons the user draws on a plot point by point: the new
// object, the Shift constraint of a segment, the drawing gesture as a state
// machine fed with the window's events, and inserting or deleting a vertex.
#pragma once

#include <memory>
#include <vector>

#include "core/Globals.h"
#include "diagram/records/PlotObjects.h"
#include "plots/records/PlotRecords.h"

// A new, empty open polyline (white fill) or closed polygon (green fill) of
// plot windowNo, with its whole zeroed point buffer.
std::unique_ptr<PlotObjectRec> MakeNewPolyLine(Boolean isPolyLine, SmallInt windowNo);

// The segment's end p from anchor a with Shift held: horizontal, vertical
// or at 45 degrees.
TPoint ConstrainPolySegment(TPoint a, TPoint p);

// Press (the start), then one vertex per release; a polyline ends with a
// double click, a polygon with a click near its start; both with a click
// on the last vertex or with Enter. Points are in the drawing area's
// coordinates; Finish adds the scroll position.
class PolyLineGesture {
 public:
  enum class Phase { Idle, WaitingForPress, Drawing };
  enum class Step { Continue, Finished, Full };  // Full: the 501st vertex was refused

  void Start(Boolean isPolyLine, SmallInt windowNo);
  // The first press; false (nothing started) when not waiting for it.
  Boolean Press(TPoint p);
  // The rubber band follows the pointer.
  void Move(TPoint p, Boolean shift);
  // A left-button release at time ms; doubleClick when it ends a double click.
  Step Release(TPoint p, Boolean shift, Cardinal timeMs, Boolean doubleClick);
  // The object as drawn, its vertices moved by scroll and its rectangle
  // around them; nullptr (and idle) when it has no vertex.
  std::unique_ptr<PlotObjectRec> Finish(TPoint scroll);
  void Cancel();

  Phase State() const { return phase_; }
  Boolean Active() const { return phase_ != Phase::Idle; }
  Boolean Drawing() const { return phase_ == Phase::Drawing; }
  Boolean IsPolyLine() const { return isPolyLine_; }
  const std::vector<TPoint>& Vertices() const { return vertices_; }
  TPoint Start() const { return start_; }
  // The band runs from Anchor() to BandEnd().
  TPoint Anchor() const { return anchor_; }
  TPoint BandEnd() const { return end_; }

 private:
  Phase phase_ = Phase::Idle;
  Boolean isPolyLine_ = true;
  SmallInt windowNo_ = 0;
  std::vector<TPoint> vertices_;
  TPoint start_, anchor_, end_;
  Boolean released_ = false;  // a release came before (its time in lastRelease_)
  Cardinal lastRelease_ = 0;
};

// "Add Point" and "Delete Point" on the grabbed vertex (SelectedPt, 1-based)
// of a polyline or polygon. Add puts a vertex beside the segment that ends
// at the grabbed vertex (after the first vertex for the first); it needs two
// vertices. NotApplicable: no polyline or no vertex grabbed; Full: 500.
enum class PolyPointEdit { Done, NotApplicable, Full };
PolyPointEdit AddPolyLinePoint(PlotObjectRec& o);
PolyPointEdit DeletePolyLinePoint(PlotObjectRec& o);
// Whether the popup's items apply to o.
Boolean CanAddPolyLinePoint(const PlotObjectRec& o);
Boolean CanDeletePolyLinePoint(const PlotObjectRec& o);
