// The plot window's mouse grammar and its keys: press, drag and release on
// the plot select, move and reshape texts and objects, move or resize the
// plot, drag an edge of the plot rectangle, and draw a rubber band that
// selects or zooms. One drag at a time, driven by the window's events; the
// outline being dragged is painted over the kept picture of the plot, and
// Esc puts everything back as it was at the press. The arrow keys move the
// selection (or switch tabs, or shift the second axes), Delete cuts it.
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

#include "core/Types.h"
#include "plots/PlotDrags.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
class TPlotForm;

// Ask before a zoom with the tool bar hidden makes a new plot.
extern Boolean ConfirmZoomPlot;

class TPlotMouse : public QObject {
 public:
  enum class Drag { None, Texts, Objects, MovePlot, Resize, Edge, Band, ToolBar };

  TPlotMouse(TPlotForm* form, QWidget* view);
  ~TPlotMouse() override;

  // An event of the drawing area (or a key of the window); true when taken.
  Boolean Event(QEvent* event);
  // The outline of the drag over the picture of the plot.
  void Paint(QPainter& painter) const;
  Drag Dragging() const { return drag_; }
  // Ends a drag as if it had not begun.
  void Cancel();
  // The next rubber band zooms.
  void ZoomBtnClick();
  // The plot rectangle as if its corner grip had been dragged to r's
  // bottom-right corner and released.
  void doaResize(const SmallRect& r);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Boolean Press(QMouseEvent* e);
  Boolean Move(QMouseEvent* e);
  Boolean Release(QMouseEvent* e);
  Boolean KeyPress(QKeyEvent* e);
  Boolean ToolBarEvent(QEvent* event);
  void Hover(TPoint p);
  void ReleaseResize(Boolean keepFonts);
  void Zoom(const PlotRect& band);
  Boolean ZoomDown() const;
  Boolean MovePlotDown() const;
  void SetButton(const char* name, Boolean down) const;
  void StartItemDrag(Drag d);

  TPlotForm* form_;
  QWidget* view_;
  Drag drag_ = Drag::None;
  TPoint down_;           // the pointer at the press, then at the last move
  QPoint toolBarDown_;    // screen position of the pointer dragging the tool bar
  TPoint bandStart_, bandEnd_;
  PlotRect outline_;      // the plot rectangle being moved or resized
  SmallRect oldClip_;     // the plot rectangle at the start of a resize
  Integer edge_ = NoEdge, edgeAt_ = 0, edgeStart_ = 0;
  std::unique_ptr<PlotItemsBackup> backup_;
  Boolean savedUnchanged_ = true;
  Cardinal lastKeyDown_ = 0;
};
