// The controls of a diagram window: check boxes, radio groups, buttons,
// sliders of inputs and drop-down lists of inputs. Each widget views one
// record of the diagram's lists (diagram/records/DiagramItems.h) and is a child of
// the window's viewport, placed at the record's diagram position minus the
// scroll position. One event filter per window gives them the development
// mode mouse model (select, Ctrl-click, drag everything selected); in run
// mode they are the user's inputs.
//
// What a button does in run mode, and the dialogs buttons open, belong to
// the button actions: they register through the hooks below.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

class QAbstractButton;
class QButtonGroup;
class QRadioButton;
class QPainter;
class TDiagramForm;

// ---- hooks ----------------------------------------------------------------------

// What a run-mode button press does: called once, on the release of a press
// that did not drag. The button actions register it.
using DiagramButtonActionFn = std::function<void(TDiagramForm& form, TPlotButton& button)>;
void SetDiagramButtonAction(DiagramButtonActionFn action);
// Runs the registered action; false when none is registered (the press then
// reports that the action is not available yet).
Boolean RunDiagramButtonAction(TDiagramForm& form, TPlotButton& button);

// A button's property dialog (development mode: double click or right
// click). True when the button was changed or deleted (the form re-syncs).
using DiagramButtonEditFn = std::function<Boolean(TDiagramForm& form, TPlotButton& button)>;
void SetDiagramButtonEdit(DiagramButtonEditFn edit);
Boolean RunDiagramButtonEdit(TDiagramForm& form, TPlotButton& button);
Boolean HasDiagramButtonEdit();

// The set-up dialog of a new button of the tool bar (link, help, load and
// save buttons). The button is already in ButtonList; false: cancelled (the
// caller removes it). Without a registered dialog the tool reports "not
// available yet" and makes nothing.
using DiagramNewButtonFn = std::function<Boolean(TDiagramForm& form, TPlotButton& button)>;
void SetDiagramNewButtonSetup(DiagramNewButtonFn setup);
Boolean RunDiagramNewButtonSetup(TDiagramForm& form, TPlotButton& button);
Boolean HasDiagramNewButtonSetup();

// The image a button shows (standard icons by number, picture files); a
// null icon: none.
using DiagramButtonGlyphFn = std::function<QIcon(const TPlotButton& button)>;
void SetDiagramButtonGlyph(DiagramButtonGlyphFn glyph);
QIcon DiagramButtonGlyph(const TPlotButton& button);

// ---- sizes ----------------------------------------------------------------------

// The width a button's caption needs: the caption and four blanks in the
// buttons' bold 8-point font, plus 20 with a glyph.
Integer SizeButtonCaption(const std::string& caption, Boolean glyphEmpty);
// A check box's size from its caption and font: text width + 2 * font size
// + 25 wide, the text's height high.
TPoint SizeCheckBox(const TmyCheckBox& box);

// ---- the widgets ------------------------------------------------------------------

class TDiagramButton : public QPushButton {
  Q_OBJECT
 public:
  TDiagramButton(TPlotButton* rec, QWidget* parent);
  TPlotButton* Rec = nullptr;
  // Caption, glyph, size and tool tip from the record.
  void SyncFromRecord();
 protected:
  void paintEvent(QPaintEvent* event) override;
 private:
  QString glyphKey_;
};

class TDiagramCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  TDiagramCheckBox(TmyCheckBox* rec, QWidget* parent);
  TmyCheckBox* Rec = nullptr;
  void SyncFromRecord();
 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Radio buttons in Columns columns, filled column by column.
class TDiagramRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TDiagramRadioGroup(TmyRadioGroup* rec, QWidget* parent);
  TmyRadioGroup* Rec = nullptr;
  // The checked button after the last run-mode click; a development-mode
  // press puts it back.
  Integer LastButtonChecked = -1;
  void SyncFromRecord();
  const std::vector<QRadioButton*>& Buttons() const { return buttons_; }
 signals:
  // A button was checked by the user (ItemIndex already set).
  void ItemChosen(Integer index);
 protected:
  void paintEvent(QPaintEvent* event) override;
 private:
  QButtonGroup* group_ = nullptr;
  std::vector<QRadioButton*> buttons_;
  Boolean syncing_ = false;
};

// The slider of an input: -100..100 between the variable's bounds.
class TDiagramSlider : public QSlider {
  Q_OBJECT
 public:
  TDiagramSlider(DiagramTextRec* rec, QWidget* parent);
  DiagramTextRec* Rec = nullptr;
  void SyncFromRecord();
 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The drop-down list of an input; Justification above 0 typesets entries.
class TDiagramDropDown : public QComboBox {
  Q_OBJECT
 public:
  TDiagramDropDown(DiagramTextRec* rec, QWidget* parent);
  DiagramTextRec* Rec = nullptr;
  // Modification time of the strings file last read into the list.
  QDateTime DateTime;
  void SyncFromRecord();
  // Reads the strings file again when it changed on disk (on focus).
  void RefreshFromStringsFile();
  // The width the entries need (+28).
  Integer SettheWidth();
 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
 private:
  Boolean syncing_ = false;
};

// ---- the window's controls ------------------------------------------------------

class TDiagramControls : public QObject {
  Q_OBJECT
 public:
  explicit TDiagramControls(TDiagramForm* form);
  ~TDiagramControls() override;

  // Makes, updates and drops widgets so that there is one for each control
  // of the form's window in the lists, each placed, shown or hidden for the
  // mode.
  void Sync();
  // Places every widget at its diagram position minus the scroll position.
  void Place();
  // Drops every widget (the lists are about to change).
  void Clear();

  // The widget of a record, nullptr when it has none.
  TDiagramButton* WidgetOf(const TPlotButton* rec) const;
  TDiagramCheckBox* WidgetOf(const TmyCheckBox* rec) const;
  TDiagramRadioGroup* WidgetOf(const TmyRadioGroup* rec) const;
  TDiagramSlider* SliderOf(const DiagramTextRec* rec) const;
  TDiagramDropDown* DropDownOf(const DiagramTextRec* rec) const;
  std::vector<QWidget*> Widgets() const;

  // A drag of development mode is running.
  Boolean Dragging() const { return dragging_; }
  // Run mode: presses every transparent button of the window lying under
  // diagram point at (they have no widget to click); false when none does.
  Boolean PressTransparentButtonsAt(TPoint at);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Development mode: a right or double click opens the control's dialog.
  void OpenProperties(QWidget* w);
  Boolean DevPress(QWidget* w, QMouseEvent* e);
  Boolean DevMove(QWidget* w, QMouseEvent* e);
  Boolean DevRelease(QWidget* w, QMouseEvent* e);
  Boolean RunEvent(QWidget* w, QEvent* event);
  void CheckBoxClicked(TDiagramCheckBox* box);
  void RadioChosen(TDiagramRadioGroup* group, Integer index);
  void SliderMoved(TDiagramSlider* slider, int position);
  void DropDownChosen(TDiagramDropDown* drop, int index);
  void Track(QWidget* w);

  TDiagramForm* form_;
  std::vector<QPointer<QWidget>> widgets_;
  Boolean dragging_ = false, moved_ = false, resizing_ = false;
  QPoint down_;  // global position at the last step of a drag
  QPointer<QWidget> pressed_;
};

// ---- the tool bar's control buttons ------------------------------------------------

// Connects a tool-bar button that makes controls (calculate, print and link
// buttons); false for other names.
Boolean ConnectDiagramControlTool(TDiagramForm& form, QAbstractButton* button, const std::string& name);
// New buttons of the window (development mode); nullptr when none was made.
TPlotButton* MakeCalcButtonClick(TDiagramForm& form);
TPlotButton* MakePrintButtonClick(TDiagramForm& form);
TPlotButton* ZOVLinkClick(TDiagramForm& form);

// The recalculation a run-mode change starts (the main window's diagram
// update), with only ExecuteonChange controls adding their lines.
void RunDiagramUpdate();
