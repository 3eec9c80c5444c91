// The warnings window: renders the warnings list, grays the warnings of
// earlier iterations, and selects a line's equation in the Equations window
// when the mouse passes over the line.
#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <functional>
#include <string>

#include "core/Types.h"

class QCheckBox;
class QPushButton;
class QWidget;

// Read-only text that reports clicks on links and mouse moves.
class TRichEditURL : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TRichEditURL(QWidget* parent = nullptr);

  Integer LastLineNo = -1;  // line whose equation the mouse last selected
  std::function<void(TRichEditURL*, const std::string&)> FOnURLClick;
  std::function<void(const QPoint&)> OnMouseMove;

  // Line lineNo (from 0) bold and black; the selection is kept.
  void SetBold(Integer lineNo);
  // Space before and after the paragraphs in twips; one tab stop.
  void SetLineSpacing(Integer spacing);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TAddHelpDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TAddHelpDlg(QWidget* parent = nullptr);

  QWidget* Panel1;
  QPushButton* CopyB;     // "Copy"
  QPushButton* OKBtn;     // "OK"
  QCheckBox* WarningCB;   // "Always display warnings" (never visible)
  QCheckBox* WarningCB2;  // "Scroll to line in Equations window"
  TRichEditURL* HelpMemo;
  Boolean doViewLibFile = false;
  Boolean doWrap = false;

  // Selects the range [start, stop) (0-based) of the Equations text and
  // scrolls it into view; false when it could not.
  std::function<bool(Integer start, Integer stop)> ScrollToEquation;

  // ---- help mode ----
  // The help file (".CHM@n" and ".HLP@n" carry a topic number); "SLREFERENCE":
  // the caller filled HelpMemo itself.
  std::string FileName;
  std::string FuncName;        // upper case; "NEWFEATURES" for the new-features list
  Boolean LibFile = false;     // FileName is an equation library: its help block of FuncName
  std::string CSearchFor;      // with doViewLibFile: scroll to its first line
  Boolean isWindowsHLP = false;  // set by SetupWindow: handed to a viewer, do not show
  // Help mode from the fields above: the caption and text, or the hand-over
  // to the help viewer, the browser or the desktop.
  void SetupWindow();

  // Warnings mode on an empty window.
  void SetupForWarnings();
  // Fills the window from the warnings list and applies the activation rule.
  void LoadWarnings();
  // LoadWarnings, then modal.
  int ShowWarnings();

  void CopyBClick();
  void OKBtnClick();
  void CheckBoxClick();
  // The mouse over the memo at pos (viewport coordinates).
  void MemoMouseMove(const QPoint& pos);
  // Gray the lines of warnings that did not recur in the final iteration.
  void GrayOldWarnings();

 private:
  void RichEditURLClick(TRichEditURL* sender, const std::string& link);
};
