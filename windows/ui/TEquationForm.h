// The Equations window (window 1): the editor panes with the split view,
// the margins, the status bar whose panels are switches, the pop-up menu,
// the command links and the password protection.
#pragma once

#include <QColor>
#include <QPoint>
#include <array>
#include <memory>
#include <string>

#include "core/Types.h"
#include "uikit/TGForm.h"
#include "windows/EquationWindowRules.h"
#include "windows/TextSearch.h"

class QLabel;
class QMenu;
class QAction;
class QSplitter;
class QWidget;
class TOwnerDrawMemo;
class QTextDocument;
class QPagedPaintDevice;
class QSizeF;

class TEquationForm : public TGForm {
  Q_OBJECT
 public:
  // FormCreate: the undo ring (16), the panes, the split view (not in a
  // distributable program), the status bar, the pop-up menu. Caption
  // "Equations Window", help context 2.
  explicit TEquationForm(QWidget* mainWindow);
  ~TEquationForm() override;  // FormDestroy: frees the undo ring

  // ---- layout and state ----
  TOwnerDrawMemo* Editor;
  TOwnerDrawMemo* Editor2 = nullptr;  // absent when the window cannot split
  QSplitter* Splitter = nullptr;
  QWidget* Panel1;
  QWidget* Panel2 = nullptr;
  QWidget* Image1;   // margins (10 pixels)
  QWidget* Image2 = nullptr;
  std::array<QLabel*, StatusPanelCount> StatusBar{};
  std::array<Integer, StatusPanelCount> StatusPanelWidths{};
  std::array<Integer, 16> TabWidthA{};
  std::array<Integer, 5> HoldTabWidth{};
  Boolean doingSplitUpdate = false;
  QPoint PopupClickPt;
  Boolean didHide = false;
  Boolean StatusOn = true;
  Boolean isReadOnly = false;
  VariableString Password;
  Boolean CanSplit = false;
  // The upper pane is open (the splitter has been dragged down).
  Boolean SplitOpen = false;
  // Set while one statement is compiled: no change handling, no margin marks.
  Boolean UpdateSuppressed = false;
  QWidget* StatusRow = nullptr;

  // Pop-up menu and its fifteen fixed items.
  QMenu* PopupMenu1;
  QAction *Comment1, *Comment2, *N4, *Hilite1, *EnterUnits1, *N1, *Cut1, *Copy1, *Paste1, *N2,
      *VariableInfo1, *N3, *Printselection1, *N5, *ProtectIt;

  // ---- activation, panes, fonts and links ----
  void FormActivate();
  void FormResize();
  // Editor2 when it has the focus, else Editor.
  TOwnerDrawMemo* theEditor() const;
  // Selects Editor from Start up to Stop (Stop - Start characters).
  void SetSelection(Integer Start, Integer Stop);
  void UpdateEditor2();
  void SplitteronMoved();
  void HideSolution();
  void SetFontInfo();
  // The tab stops of one pane (unchanged widths: nothing).
  void ApplyTabStops(TOwnerDrawMemo* pane);
  void MakeReadOnly();
  void RichEditUrlClick(const std::string& link);
  void StatusBarClick(Integer x);
  void ProtectItClick();

  // ---- undo ----
  void RestartUndo();
  void Undo();
  void Redo();

  // ---- find and replace ----
  // Searches the active pane from its selection start; selects the match.
  Boolean Find(const std::string& FindText, SearchOptions Options);
  // On Editor with the replace dialog's texts and options.
  void Replace(Boolean All);

  // ---- printing ----
  // Draws the equations into the print engine's current job: the rich text
  // page by page when exact printing is chosen and lines are not numbered,
  // else line by line.
  void Print(Boolean lineNumbers);
  // Print Selection: the selected characters as a job of their own, into a
  // PDF file whose name is asked for.
  void Printselection1Click();

  // ---- the edit commands and the pop-up menu ----
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Paste2Click();
  void Delete1Click();
  void Comment1Click();
  void Comment2Click();
  void Hilite1Click();
  // The tool button's highlight with the current colour, no question.
  void doHilite();
  void EnterUnits1Click();
  void VariableInfo1Click();
  // Makes PopupMenu1 and its fifteen items with their shortcuts and actions
  // (called once by the constructor).
  void CreatePopupMenu();
  // Prepares the pop-up menu for the pane (right-button press).
  void PreparePopupMenu(TOwnerDrawMemo* pane);
  // Records the click point (PopupClickPt) and opens the menu there.
  void PopupMenu1Popup(const QPoint& globalPos);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// A copy of the equations' rich text laid out for the printer in pages of
// pageSize (printer pixels): fonts keep their size in points, taken from the
// screen pixels (screenPpi) the editor shows them in.
std::unique_ptr<QTextDocument> LayOutForPrinter(const QTextDocument& source, QPagedPaintDevice& printer,
                                                Integer screenPpi, const QSizeF& pageSize);
