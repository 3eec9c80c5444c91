// The Plot window (window 9): one coloured tab per plot, the current plot
// drawn through the engine's display pass, and the plot's floating tool bar.
// The window shows the working copy of the current plot; a change of tab
// stores the outgoing plot before the incoming one is loaded.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "plots/PlotWindowState.h"
#include "uikit/TGForm.h"

class QFrame;
class QScrollArea;
class QTabBar;
class TPlotView;
class QImage;
class QPainter;
class QRect;
struct PlotDrawContext;

class TPlotForm : public TGForm {
  Q_OBJECT
 public:
  explicit TPlotForm(QWidget* mainWindow);
  ~TPlotForm() override;

  // The next new plot is a polar plot (its area a square).
  Boolean MakePolarPlot = false;
  // The screen's physical over its logical pixels per inch, horizontally and
  // vertically (plot sizes in inches and cm), and its dots per inch.
  Extended FudgeH = 1, FudgeV = 1;
  Integer XDotsInInch = 96, YDotsInInch = 96;

  // A new plot with its tab ("Plot " + number), at the end; not current.
  MultiplePlotRec* CreateMPRPtr();
  // Makes the selected tab's plot current and repaints.
  void PlotTabControlChange();
  // Stores the working copy into plot n with the window's state.
  void MPRFreshen(Integer n);
  // Frees plot n (1-based); the first remaining plot becomes current, and
  // without plots the window closes.
  void DisposePlot(Integer n);
  // Frees every plot and closes the window.
  void DisposeAll();
  // The tabs again from PlotList (after a document was read); current is
  // the plot to show (1-based).
  void RebuildTabs(Integer current);
  void SetCaption(const std::string& caption);
  Boolean Has3DPoints() const;
  // Shows or hides the current plot's tool bar, kept inside the window.
  void ToggleToolBar();
  Boolean ToolBarShown() const;
  // The window asks to be repainted (the 3-D view has none yet).
  void SInvalidate();
  // The table-linked curves of the plot shown follow their tables; a change
  // is repainted and stored.
  void CheckHotWire();

  std::vector<std::string> TabCaptions() const override;
  void SelectTab(Integer index) override;
  Integer TabCount() const;

  // The current plot drawn into an image of its window's size (tests,
  // pictures of the whole plot).
  QImage Picture(Extended scale = 1);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TabChanged(int index);
  void TabMoved(int from, int to);
  void PlaceToolBar();
  PlotWindowCapture Capture() const;

  QTabBar* tabs_;
  QScrollArea* scroll_;
  TPlotView* view_;
  QFrame* toolBar_;
  int shownIndex_ = -1;  // the tab whose plot the working copy holds
  Boolean changing_ = false;
};

// The one Plot window (nullptr before the main window made it).
TPlotForm* PlotForm();
// Draws the working copy with the context on painter (raster: the target
// keeps pixels); client is the area cleared first. True when the pass asks
// for a full redraw.
Boolean DrawPlotWorkingCopy(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context);
// The reset for a new document: the plots are freed by the engine, the
// window drops its tabs and closes.
void ClosePlotWindow();
