// The 3-D view of a surface or point-set plot in the plot window: paints the
// form's scene, then the plot's objects, texts and colour legend over it.
// A press on a text or an object goes to the window's mouse handling so
// they move over the view; any other drag turns the camera.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

#include "core/Types.h"

class TPlotForm;
class QPainter;

class TView3D : public QWidget {
 public:
  explicit TView3D(TPlotForm* form);

  // Paints the view at width x height on painter; overlays: the plot's
  // objects, texts and (legend) the colour legend.
  void Render(QPainter& painter, Integer width, Integer height, Boolean overlays) const;
  // A rotation drag is under way (the surface is sampled coarsely).
  Boolean Rotating() const { return rotating_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The press went to the window's handlers (a text or object drag).
  Boolean PassesToForm(QMouseEvent* event) const;

  TPlotForm* form_;
  QElapsedTimer lastPress_;
  Boolean rotating_ = false, startMove_ = false, itemDrag_ = false, turned_ = false;
};
