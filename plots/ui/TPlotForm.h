// The Plot window (window 9): one coloured tab per plot, the current plot
// drawn through the engine's display pass, and the plot's floating tool bar.
// The window shows the working copy of the current plot; a change of tab
// stores the outgoing plot before the incoming one is loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QSize>

#include "core/Types.h"
#include "plots/PlotAddObjects.h"
#include "plots/PlotPolylines.h"
#include "plots/PlotWindowState.h"
#include "uikit/TGForm.h"

class QFrame;
class QMenu;
class QScrollArea;
class QTabBar;
class TPlotView;
class TPlotMouse;
class TView3D;
class TPanel3D;
namespace view3d {
class Scene3D;
struct View3DControls;
}
class QByteArray;
class QImage;
class QMimeData;
class QToolButton;
class QPainter;
class QRect;
struct PlotDrawContext;
struct PlotExportOptions;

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
  // The tab of the list's last plot, made without one (a plot whose setup
  // was still open); not current.
  void AddLastPlotTab();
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
  // The window asks to be repainted.
  void SInvalidate();
  // Brings the window in front; a window not shown yet is first made large
  // enough to show its plot.
  void ShowInFront();
  // The table-linked curves of the plot shown follow their tables; a change
  // is repainted and stored.
  void CheckHotWire();

  // Edit > Undo: the current plot and its undo copies change places.
  void doUndo();
  Boolean CanUndo() const;
  // The information dialog of tab index (0-based), as a right click on the
  // tab opens it: OK renames, recolours and moves the plot, Duplicate adds a
  // copy, Delete removes the plot.
  void ShowTabInfo(int index);
  // The window's own area becomes width by height (a plot template's size);
  // a maximised or minimised window keeps its state.
  void ResizeWindow(SmallInt width, SmallInt height);
  // The plot's context menu: Properties, Cut, Copy, the four Move items and
  // the polyline points.
  QMenu* PopupMenu();

  std::vector<std::string> TabCaptions() const override;
  void SelectTab(Integer index) override;
  Integer TabCount() const;

  // The current plot drawn into an image of its window's size (tests,
  // pictures of the whole plot).
  QImage Picture(Extended scale = 1);

  // Tool bar: with an object of the button's kind selected, its properties;
  // otherwise the next press-drag-release on the plot adds such an object.
  void lineButtonClick();
  void BoxButtonClick();
  void CircleButtonClick();
  void AddLine();
  void AddBox(PlotObjecttype type);
  // A line, rectangle or ellipse is waiting for its press or being dragged.
  Boolean AddingObject() const { return adding_.Active(); }
  // The left button's press at pt (plot coordinates) as far as it selects:
  // the text under it, else (tool bar shown) the object under it, else
  // nothing (everything deselected). Shift adds or removes; a plain press on
  // a selected object keeps the group. True when a text or object was hit.
  Boolean PressSelect(QPoint pt, Qt::KeyboardModifiers modifiers);
  // The release: the frames the press showed go.
  void ReleaseSelect();
  // Deselects every text and object of the plot shown and repaints.
  void UnselectAll();
  // The outlines over the plot painted again, the plot itself kept as it
  // was drawn (drags move outlines only).
  void RepaintOverlay();
  // ---- double click, right press, Add Text (TPlotFormDblClick.cpp) ----
  // At LastClickPt: the text dialog for a text, the popup menu for objects
  // (tool bar shown), the axis dialog on an axis, the plot dialog inside
  // the plot; elsewhere the tool bar shows or hides.
  void FormDblClick();
  // A right press at pt: stops an animation, else acts as a double click.
  void RightPress(QPoint pt);
  // "Add text": a new text, or the selected texts' dialog.
  void TextButtonClick();
  // Where the last press was (plot coordinates).
  QPoint LastClickPt() const { return lastClickPt_; }

  // The modify-plot dialog renames the tab of plot n (1-based).
  void SetTabCaption(Integer n, const std::string& caption);
  // ---- activation and closing (TPlotFormActivation.cpp) ----
  // The window became the active child, or another part changed the plots
  // and wants them shown: the tab of the plot shown is selected, its working
  // copy loaded again and its table-linked curves followed.
  void FormActivate();
  // The working copy goes back into its plot; no child is active.
  void FormDeactivate();
  // The plot shown is a polar plot (no zoom selection).
  Boolean isPolarPlot = false;
  // Where a panel of size panel stored at at shows in a client area of
  // size client: never left of or above it, and moved left or up to end
  // at its edge rather than stick out.
  static QPoint PlaceInsideClient(QPoint at, QSize panel, QSize client);
  // ---- mouse drags and the keys (TPlotFormMouse.cpp) ----
  TPlotMouse* Mouse() const { return mouse_; }
  // ---- object property dialogs (TPlotFormObjects.cpp) ----
  // The line, box or polyline dialog of kind for the plot's selected
  // objects, with undo; the dialog's result.
  int ObjectDialog(PlotObjecttype kind);
  // The popup's "Properties": the selected texts' dialog, else the dialog
  // of the selected object's kind.
  void Properties1Click();

 private:
  friend class TPlotMouse;
  TPlotMouse* mouse_ = nullptr;

 public:
  // ---- cross hairs, read-out, keyboard cross hairs, animation ----
  // The "Crosshairs" button went down or up.
  void CrossHairsButtonClick();
  // Cross hairs follow the pointer (button down or Ctrl and Shift held).
  Boolean CrossHairsShown() const;
  // Plays the plot's frames on the screen, or (toFile) writes every frame to
  // a numbered picture file named after fileName with extension ext (lower
  // case, with its dot). False when a frame file could not be written.
  // options: the picture's colour and resolution (the preferences' without).
  Boolean Animate(Boolean toFile, const std::string& ext = "", const std::string& fileName = "",
                  const PlotExportOptions* options = nullptr);
  Boolean Animating() const;
  // Stop: the animation ends at once, the items shown again.
  void EndAnimation();
  // The animation panel shown exactly when the plot has an animation.
  void SyncAnimatePanel();
  // After a run of a table or a step of an integration: the linked curves
  // follow their tables and point run of each is marked.
  void UpdateAnimate(Integer run);
  // ---- tool bar: alignment, polylines, the item clipboard, wheel and resize
  // (TPlotFormTools.cpp, TPlotFormPolyline.cpp, TPlotFormClipboard.cpp) ----
  // "Align": the dialog, then DoAlign with its codes; nothing without a selection.
  void AlignButtonClick();
  void DoAlign(Integer allignH, Integer allignV);
  // Both polyline buttons: with a polyline selected its properties, otherwise
  // a new one is drawn (a polygon unless isPolyLine).
  void PolylineButtonClick(Boolean isPolyLine);
  void AddPolyLine(Boolean isPolyLine);
  Boolean AddingPolyLine() const { return poly_.Active(); }
  const PolyLineGesture& PolyLineDrawing() const { return poly_; }
  // The popup's "Add Point" and "Delete Point" on the grabbed vertex.
  void AddPoint1Click();
  void Deletepoint1Click();
  // Copies the selected items to the clipboard, or with nothing selected
  // the plot as a picture. With the tool bar hidden a selection copies
  // nothing.
  void CopyToClip();
  void CuttoClip();
  // The texts and objects on the clipboard, into the plot shown; without
  // them a picture there (PastePicture).
  void PasteItems();
  // The clipboard's picture becomes a picture object at (20, 20), shrunk to
  // fit the window unless Ctrl is held; the clipboard is emptied. A picture
  // that cannot be read: a message and nothing pasted.
  void PastePicture();
  // The selected items go, without the clipboard.
  void ClearSelectedItems();
  void SelectAllText();
  // A diagram opened this plot: a button in the corner returns to it.
  void SetCallingDiagram(TGForm* diagram);
  void ReturntoDiagramBtnClick();
  TGForm* CallingDiagramForm = nullptr;
  // The tool bar is being dragged.
  Boolean MoveToolBar = false;
  // Which plot-item blocks the clipboard offers.
  static Boolean ClipboardOffersTexts();
  static Boolean ClipboardOffersItems();
  // SVG or PNG from any program.
  static Boolean ClipboardOffersPicture();

 private:
  Boolean ConnectToolButton(QToolButton* button, const std::string& name);
  Boolean ToolEvent(QObject* watched, QEvent* event);
  Boolean PolyLineEvent(QEvent* event);
  void FinishPolyLine();
  void CancelPolyLine();
  void ReleasePolyButtons();
  void PaintPolyLine(QPainter& painter);
  void AddPointItems();
  PlotObjectRec* GrabbedPolyLine() const;
  void ToolResize();
  QWidget* returnButton_ = nullptr;
  PolyLineGesture poly_;
  Boolean polyDoubleClick_ = false;
  Boolean heldMouseTracking_ = false;

 public:
  // ---- the 3-D view and its panel (TPlotForm3D.cpp, TView3D, TPanel3D) ----
  // The scene of a 3-D plot and the panel's settings, shared by every 3-D
  // plot; a plot's own view lives in its record.
  view3d::Scene3D& Scene();
  view3d::View3DControls& Controls3D();
  // The scene fed again from the working copy's curves.
  void Feed3DScene();
  // The current plot is a 3-D plot: the view and its panel are shown.
  Boolean Showing3D() const;
  TView3D* Viewer3D() const;
  TPanel3D* Panel3D() const;
  // Where the 3-D view's colour legend stands in the viewer; empty when it
  // shows none.
  QRect Legend3DRect() const;
  // The floating tool bar inside its area (and clear of the 3-D legend).
  void PlaceToolBar();
  // The panel's "Modify Plot" (point plots).
  void ModPlot3DBtnClick();
  // The values at the crossing of the X and Y grid planes; empty when the
  // plot is no surface or the crossing lies outside it.
  std::string do3DCoordinates();

 private:
  friend class TView3D;
  friend class TPanel3D;
  struct Plot3DDeleter {
    void operator()(struct Plot3DParts* p) const;
  };
  std::unique_ptr<Plot3DParts, Plot3DDeleter> parts3d_;
  void Setup3DUi();
  void Teardown3DUi();
  // Viewer and panel shown for a 3-D plot (its saved view put back), the
  // scroll area for any other.
  void Sync3DView();
  // The viewer above the panel, over the whole client area.
  void Layout3D();
  // The window's outer size changed from before: the picture keeps its size.
  void Resized3D(QSize before, QSize after);
  // Keys of the 3-D view: the focal-length arrows and the coordinates caption.
  Boolean Key3DEvent(QEvent* event);
  // The view's settings into plot n's record.
  void Store3DView(Integer n);

 public:

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Stores the working copy and only hides the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void TabChanged(int index);
  void TabMoved(int from, int to);
  PlotWindowCapture Capture() const;
  void ObjectButtonClick(PlotObjecttype type);
  void StartAdding(PlotObjecttype type);
  void EndAdding();
  QToolButton* ObjectButton(PlotObjecttype type) const;
  Boolean AddingEvent(QEvent* event);
  // The outline of the object being dragged, over the cached plot.
  void PaintAdding(QPainter& painter);

  friend class TPlotView;
  friend struct PlotCrossState;
  struct CrossStateDeleter {
    void operator()(struct PlotCrossState* s) const;
  };
  std::unique_ptr<PlotCrossState, CrossStateDeleter> cross_;
  void SetupCrossHairsUi();
  Boolean CrossHairsEvent(QObject* watched, QEvent* event);
  void PaintCrossHairs(QPainter& painter, Boolean redrawn);
  void PlaceStatusBar();
  void ShowStatusBar(Boolean show);
  void StartKeyboardCrossHairs();
  void EndKeyboardCrossHairs();
  void TrackCrossHairs(QPoint at);
  void NextAnimationFrame();
  void CaptureAnimatePanel(PlotWindowCapture& c) const;
  // Frames of the selected texts, and while a press lasts the outlines of
  // the pressed items, over the cached picture of the plot.
  void PaintSelection(QPainter& painter);

  QPoint lastClickPt_;
  Integer downX_ = 0, downY_ = 0;
  Boolean pressShown_ = false;  // a press's outlines are up until the release
  QTabBar* tabs_;
  QScrollArea* scroll_;
  TPlotView* view_;
  QFrame* toolBar_;
  QMenu* popup_ = nullptr;
  int shownIndex_ = -1;  // the tab whose plot the working copy holds
  Boolean changing_ = false;
  PlotAddObjectGesture adding_;
};

// An animation of the plot window is showing its frames (the display pass
// keeps hidden items hidden).
Boolean PlotFormAnimating();

// The one Plot window (nullptr before the main window made it).
TPlotForm* PlotForm();
// Draws the working copy with the context on painter (raster: the target
// keeps pixels); client is the area cleared first. True when the pass asks
// for a full redraw.
Boolean DrawPlotWorkingCopy(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context);
// The reset for a new document: the plots are freed by the engine, the
// window drops its tabs and closes.
void ClosePlotWindow();
// Plot plotNo (1-based) rendered as the picture a diagram shows of it (SVG);
// the plot shown before is shown again. Empty for no such plot, and for
// another plot than the one shown while the window animates.
std::vector<Byte> DiagramPlotPicture(Integer plotNo);

