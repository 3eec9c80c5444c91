// The Diagram window (window 7) and the child windows its hot areas open.
// The diagram is painted on the viewport of a scroll area; a floating tool
// bar over it offers the drawing tools in development mode, and in run mode
// one edit box moves onto whichever input is being typed.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/DiagramEditing.h"
#include "diagram/records/DiagramItems.h"
#include "uikit/TGForm.h"

struct DiagramPaintContext;
struct PrintSection;
// The engine's state of one diagram window (diagram/records/DiagramState.h).
struct TDiagramView;
class DiagramToolGesture;
class TDiagramControls;
class TDiagramNavButtons;
class TmyRichEdit;
class QMenu;
class QMimeData;

class QFrame;
class QLabel;
class QStatusBar;
class QMouseEvent;
class QLineEdit;
class QToolButton;
class QPainter;
class TDiagramForm;

// The scroll area whose viewport shows the diagram.
class TDiagramScrollArea : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TDiagramScrollArea(TDiagramForm* form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  TDiagramForm* form_;
};

// The drawing tools of the tool bar.
enum class DiagramTool { None, Line, Box, Ellipse, PolyLine, Polygon };

class TDiagramForm : public TGForm {
  Q_OBJECT
 public:
  // windowNo 0 is the main Diagram window; n the child window number n (the
  // WindowNo of the hot areas that open it).
  explicit TDiagramForm(QWidget* mainWindow, Integer windowNo = 0);
  ~TDiagramForm() override;

  Integer DiagramWindowNo = 0;
  // The main window's print flag in the Print dialog.
  Boolean doPrint = false;

  TDiagramScrollArea* View() const { return view_; }
  // The window's check boxes, radio groups, buttons, sliders and drop-downs.
  TDiagramControls* Controls() const { return controls_; }
  // A child window's Home and Up a Level buttons; nullptr for the main window.
  TDiagramNavButtons* NavButtons() const { return navButtons_; }
  // The engine's state of this window: selection, edited input, extent.
  TDiagramView& State() { return *state_; }
  QWidget* Canvas() const;
  QFrame* ToolBar() const { return toolBar_; }
  QToolButton* ToolButton(const char* name) const;
  QLineEdit* Edit() const { return edit_; }
  // Shown in development mode: panel 0 the pointer, 1 the window, 2 what the
  // pointer is over or what is being dragged.
  QStatusBar* StatusBar() const { return statusBar_; }
  QString StatusPanel(int panel) const;
  void SetStatusPanel(int panel, const std::string& text);
  // Panels 0 and 2 for the pointer over a control: its client position and
  // what it is (empty: panel 2 stays).
  void ShowControlStatus(QPoint clientPos, const std::string& what);
  // The viewport's size (the client area the model's DIAGRAMWIDTH# reads).
  QSize ClientSize() const;
  TPoint ScrollPos() const;

  // ---- modes ----
  Boolean RunMode() const { return runMode_; }
  // Switches this window between development and run mode.
  void HideorShowToolBar();
  void SetRunMode(Boolean run);

  // ---- the tools ----
  void lineButtonClick();
  void BoxButtonClick();
  void CircleButtonClick();
  void PolylineButtonClick(Boolean isPolyLine);
  DiagramTool ActiveTool() const { return tool_; }
  // A right press on the line, polyline or polygon tool: that tool draws
  // figure after figure until a figure is cancelled.
  void lineButtonMouseDown(DiagramTool tool);
  Boolean LineRightButtonDown() const { return lineRightButtonDown_; }
  // Turns the selected objects by 90 degrees.
  void Rotate1Click();

  // ---- run mode ----
  // Commits the input being edited; false when its value was refused.
  Boolean UnloadHide();
  // Opens the edit box on item (nothing in development mode).
  void LoadShow(DiagramTextRec* item);
  DiagramTextRec* EditedItem() const;
  // Moves the focus to the next input; false when there is none.
  Boolean RespondtoTabKey();

  // ---- arrangement ----
  void doSelectAll();
  void DeleteSelection();
  void doUndo();
  // The one undo copy belongs to this window.
  Boolean CanUndo() const;
  Boolean AnySelected() const;

  // Repaints every diagram window.
  static void InvalidateAllWindows();
  // After a successful solve: outputs are current again.
  static void NoteSolved();
  // The diagram has inputs or outputs or bound graphics (and is shown).
  static Boolean HasInputOrOutput();
  // Lets go of every item of the lists (they are about to change).
  void ForgetItems();
  // Takes the mode and tool bar place of the window's stored settings.
  void ApplySettings();
  // A new document: the window opens for development as a new window does,
  // its tool bar where a new window has it; the stored place counts again
  // once a document is read or the bar is moved.
  void PlaceNewToolBar();
  // Sizes the window to the diagram's extent.
  void FitToDiagram();
  // Where a new item of this window goes: area (diagram coordinates, all it
  // covers) moved into the part of the diagram on view, then the least way
  // to where it covers neither the tool bar nor another item of the window
  // (self, the new item, left out); the top left of that place.
  QPoint FreePlaceFor(const QRect& area, const void* self) const;
  // What the items of this window cover: text items with a slider's value,
  // buttons, check boxes and radio groups (the drawing beneath them is
  // theirs to cover), self left out.
  std::vector<QRect> ItemAreas(const void* self) const;
  // A new button, check box or radio group moved there.
  template <class Control>
  void PlaceNewControl(Control& c) const {
    const QPoint at = FreePlaceFor(QRect(c.HoldLeft, c.HoldTop, c.Width, c.Height), &c);
    c.HoldLeft = at.x();
    c.HoldTop = at.y();
    if constexpr (requires { c.Left; }) {
      c.Left = at.x();
      c.Top = at.y();
    }
  }

  // The child windows, as the Windows menu lists them.
  std::vector<std::string> TabCaptions() const override;
  void SelectTab(Integer index) override;

  // Painting: the window's items in list order.
  void PaintDiagram(QPainter& p, const QRect& exposed);
  // How this window is painted on screen now.
  DiagramPaintContext PaintContext() const;
  // The text item under a diagram point (topmost), nullptr for none.
  DiagramTextRec* TextItemAt(TPoint at) const;
  // The child window of the hot area under a diagram point; 0 for none.
  Integer HotAreaWindowAt(TPoint at) const;
  // A click of development mode: the item under it becomes the selection
  // (extend: added to it).
  void SelectAt(TPoint at, Boolean extend);
  // The scroll ranges from the items' extent.
  void MinMax();

  // ---- editing by mouse ----
  // Scales the window's items (Ctrl: the background picture only); a
  // negative factor fits the diagram into the window.
  void ZoomWindow(Extended scaleFactor, Boolean ctrl = false);
  // The zoom dialog, then ZoomWindow.
  void Resizewindow1Click();
  void FlipHorizontal1Click();
  void FlipVertical1Click();
  void AddPoint1Click();
  void Deletepoint1Click();
  // Save Diagram Window: asks for a file; .jpg, .bmp and .svg are written.
  void SaveasJPG();
  // The picture file; false (nothing written) for another extension.
  Boolean SaveWindowPicture(const std::string& fileName);
  void DrawGridBClick();
  // The text tool: the text dialog on the first selected text item or a new one.
  void TextButtonClick();
  // A double click at a diagram point (rightClick: from an empty right click).
  void FormDblClick(TPoint at, Qt::KeyboardModifiers mods, Boolean rightClick = false);
  // The rubber band or new hot area being drawn, in diagram coordinates;
  // empty when none.
  QRect BandRect() const;

  // ---- formatted text edited in place (TDiagramFormRichText.cpp) ----
  // Opens the rich editor over formatted-text object o (development mode),
  // the caret at a viewport point or, without one, at the end. Every change
  // is written back to the object at once.
  void EditRichText(PlotObjectRec& o, QPoint caretAt = QPoint(-1, -1));
  void CloseRichEdit();
  // The editor while it is open, and the object it edits (SelectedRTF).
  TmyRichEdit* RichEdit() const;
  PlotObjectRec* SelectedRTF() const;
  // The formatted-text pop-up over the editor; made for parent, its
  // commands act on the editor open then.
  QMenu* MakeRichEdPopup(QWidget* parent);
  void ShowRichEdPopup(const QPoint& globalPos);
  void PasteRTFClick();
  void UndoRTFClick();
  void InsertVariableRTFClick();
  void Tabs1Click();
  // A selected formatted text (not in a group) of the window; nullptr none.
  PlotObjectRec* SelectedFormattedText() const;
  // Copy or Cut of formatted text o: the editor's selection, else the whole
  // text (Cut then removes the object).
  void CopyRichText(PlotObjectRec& o, Boolean cut);
  // Paste into formatted text o.
  void PasteIntoRichText(PlotObjectRec& o, const QMimeData& data);
  // A new formatted text over the window holding format of data; false when
  // nothing was pasted.
  Boolean PasteAsFormattedText(const QMimeData& data, const QString& format);
  // Paste into the input being typed in run mode; false when none is.
  Boolean PasteIntoInput(const QString& text);

  // Takes the undo copy of the diagram in this window.
  void MakeBackupHere();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildToolBar();
  void KeepToolBarInside();
  void MakeRoomForToolBar();
  // The stored place of the tool bar becomes where it is.
  void NoteToolBarPlace();
  Boolean ToolBarEvent(QEvent* event);
  void StartTool(DiagramTool tool);
  Boolean ToolEvent(QEvent* event);
  void EndTool(Boolean keep);
  void ReleaseToolButtons();
  void PaintBand(QPainter& p);
  Boolean CanvasMouse(QEvent* event);
  Boolean MoveSelection(Integer dx, Integer dy, Boolean repeated);
  void PlaceEdit();
  void HideEdit();
  Boolean RotateSelectedObjects();
  void SaveToolBarPlace();
  DiagramWindowSettings* WindowSettings() const;
  Boolean ConnectArrangeButton(QToolButton* button, const std::string& name);
  // A drawing tool on a selected object of its kind opens the object's dialog.
  Boolean EditSelectedObject(PlotObjecttype kind);
  void UpdateToolbarButtons();
  void AlignButtonClick();
  void GroupBtnClick();
  void ShowPopUp(const QPoint& globalPos);
  void UnGroupBtnClick();

  TDiagramScrollArea* view_ = nullptr;
  TDiagramControls* controls_ = nullptr;
  TDiagramNavButtons* navButtons_ = nullptr;
  std::unique_ptr<TDiagramView> state_;
  QFrame* toolBar_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
  void BuildStatusBar();
  // Shown or hidden; the window grows or shrinks by its height so that the
  // diagram keeps its room.
  void ShowStatusBar(Boolean show);
  // Panel 2 and the pointer for the item under a diagram point.
  void DescribePointer(TPoint at);
  Boolean lineRightButtonDown_ = false;
  Boolean runMode_ = false;
  Boolean changingEdit_ = false;
  Boolean committing_ = false;
  Boolean showHotAreas_ = false;
  Boolean barFromSettings_ = false;
  Boolean plotPicturesHooked_ = false;
  // Alt held: the pointer's diagram position is shown in the status bar.
  Boolean showCursorXY_ = false;
  QPoint pointer_{-1, -1};  // last pointer position on the viewport
  // The hot area Ctrl+Shift+arrows moved last, kept while the key repeats.
  Integer lastHA_ = -1;
  qint64 lastKeyDown_ = 0;
  void ShowCursorXY();
  Boolean MoveHotAreaUnderPointer(Integer dx, Integer dy);

  // ---- editing by mouse (TDiagramFormMouse.cpp) ----
  Boolean FormMouseDown(QMouseEvent* e);
  Boolean FormMouseMove(QMouseEvent* e);
  Boolean FormMouseUp(QMouseEvent* e);
  Boolean RightMouseDown(QMouseEvent* e);
  void HitTextItem(DiagramTextRec* t, Qt::KeyboardModifiers mods);
  void EndHotArea();
  void PaintEditing(QPainter& p);
  void ShowObjectPopUp(const QPoint& globalPos, Boolean groupPopup, const TObjectHit& hit);
  PlotObjectRec* SelectedPolyLine() const;
  // The text, grid, plot, help, load, save, movie and calculate tools.
  Boolean ConnectEditingTool(QToolButton* button, const std::string& name);
  // The check box or radio group tool: a new one through its dialog.
  void AddControlByDialog(Boolean isCheckBox);
  // A new button of kind type set up by its dialog; nil when cancelled.
  TPlotButton* NewButtonByDialog(TButtonType type, const std::string& caption, Integer width, Integer height);
  void MakeCalcButtonOrBar();
  TDiagramGrab grab_ = TDiagramGrab::None;
  Cardinal pressTick_ = 0;
  TPoint down_, pressAt_;
  Boolean moveText_ = false, moveObject_ = false, madeBackup_ = false;
  Boolean makeHotArea_ = false, moveit_ = false, banding_ = false;
  QRect diagRect_;  // the background picture while it is dragged
  QRect bandRect_;  // the rubber band or new hot area (diagram coordinates)

  // The rich editor open on a formatted text (see EditRichText).
  QPointer<TmyRichEdit> richEdit_;
  // The undo copy was taken for this editing.
  Boolean richBackupTaken_ = false;
  void PlaceRichEdit();
  void CommitRichEdit();

  DiagramTool tool_ = DiagramTool::None;
  PlotObjectRec* newObject_ = nullptr;  // appended when the tool starts
  std::unique_ptr<DiagramToolGesture> gesture_;
  // The tool bar's drag: the offset of the press within it.
  Boolean movingBar_ = false;
  QPoint barGrab_;
};

// The main Diagram window (WindowTable[7]); nullptr before it is made.
TDiagramForm* MainDiagramForm();
// The macro line that brings form to the front: the main window, or a child
// window by its caption.
std::string ShowDiagramMacroLine(const TDiagramForm* form);
// The child window number windowNo (a hot area's WindowNo), made on first
// use; nullptr when no hot area opens that window.
TDiagramForm* DiagramChildForm(Integer windowNo, Boolean create = true);
// The window hot area entry n (1-based) opens; 0 the main window.
Integer HotAreaWindowNo(Integer entry);
// Every diagram window made so far, the main one first.
std::vector<TDiagramForm*> DiagramForms();
// The child window named name (a hot area's name, case-insensitive), made
// when create allows; else nullptr.
TDiagramForm* DiagramFormNamed(const std::string& name, Boolean create = true);
// A hot area of that name exists.
Boolean DiagramChildNamed(const std::string& name);
// The Print dialog's Diagram section (see DiagramPrintSectionHook).
bool DiagramPrintSection(PrintSection& s);
// Drops the child windows (a new document).
void ForgetDiagramChildForms();
// Before a save: each child window made so far gives its place and size to
// the hot area that owns it, so that it opens there again.
void StoreDiagramChildSizes();
// The reset for a new document: child windows go, the main one lets go of
// its items and hides.
void ResetDiagramWindows();
// After a document was read: the inputs show what the document keeps of them,
// every value stays as read, and each window takes its stored mode.
void DiagramDocumentRead();
// The engine's window number 0..n of a form.
inline Integer DiagramWindowOf(const TDiagramForm* f) { return f ? f->DiagramWindowNo : 0; }
// The main window's Add Diagram Text command behind the text tool (compiles
// the model, then the text dialog on item, nullptr a new one); unset: the
// dialog alone.
extern std::function<Boolean(TDiagramForm&, DiagramTextRec*)> AddDiagramTextCommand;
// Find Variables over every diagram window: name empty asks for it. The
// first item found is selected and its window brought forward.
void DiagramFind(const std::string& name = {});
// The next item found, with wrap.
void DiagramFindNext();
// Brings forward the diagram window holding the input of variable varNo
// (main-block number) with that input selected; 0 or no such input: the
// main Diagram window.
void LocateDiagramVariable(Integer varNo);
