// Lines, rectangles and ellipses the user draws on a plot: the look a new
// object takes, the Shift constraints of the drag and the gesture itself as
// a state machine the window feeds with its mouse and key events.
#pragma once

#include <memory>
#include <vector>

#include "core/Globals.h"
#include "diagram/records/PlotObjects.h"
#include "plots/records/PlotRecords.h"

using PlotObjectList = std::vector<std::unique_ptr<PlotObjectRec>>;

// A new object of type (PLine, PBox or PCircle): a copy of the latest object
// of that type in list, or the first one's look (a black line with head size
// 3; a black-outlined, white-filled rectangle or ellipse). Not in the list.
std::unique_ptr<PlotObjectRec> MakeNewPlotObject(const PlotObjectList& list, PlotObjecttype type);

// The dragged corner p with Shift held, from the first corner: a line snaps
// to horizontal, vertical or 45 degrees; a rectangle or ellipse becomes the
// square of the smaller extent.
TPoint ConstrainDragPoint(PlotObjecttype type, TPoint first, TPoint p);

// Press, drag, release. The window draws Outline() over its plot while
// Dragging(); Esc (Cancel) leaves the plot as it was.
class PlotAddObjectGesture {
 public:
  enum class Phase { Idle, WaitingForPress, Dragging };

  // Waits for the press that starts an object of type, looking like the
  // latest one of its kind in list.
  void Start(PlotObjecttype type, const PlotObjectList& list);
  // A left-button press; false when no gesture waits for one.
  Boolean Press(TPoint p);
  // Pointer moves while the button is down; false when not dragging.
  Boolean Move(TPoint p, Boolean shift);
  // The release: the object with its two corners (a rectangle or ellipse in
  // order), ready to append; nullptr when not dragging.
  std::unique_ptr<PlotObjectRec> Release(TPoint p, Boolean shift);
  void Cancel();

  Phase State() const { return phase_; }
  Boolean Active() const { return phase_ != Phase::Idle; }
  Boolean Dragging() const { return phase_ == Phase::Dragging; }
  PlotObjecttype Type() const { return type_; }
  // The object being drawn (its look); nullptr when idle.
  const PlotObjectRec* Pending() const { return pending_.get(); }
  // First corner and the (constrained) pointer, not ordered.
  TPoint First() const { return first_; }
  TPoint Current() const { return current_; }

 private:
  Phase phase_ = Phase::Idle;
  PlotObjecttype type_ = PLine;
  std::unique_ptr<PlotObjectRec> pending_;
  TPoint first_, current_;
};

// Appends obj at the end of plot's object list (drawn on top); returns it.
PlotObjectRec* AppendPlotObject(MultiplePlotRec& plot, std::unique_ptr<PlotObjectRec> obj);
