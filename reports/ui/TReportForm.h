// The Report window (window 12): a small word processor around the model
// with live values, live plots and command links. Made once, hidden instead
// of closed; its text is the document's report (DiagramLists.ReportRtf).
#pragma once

#include <functional>
#include <string>

#include "core/Globals.h"
#include "uikit/TGForm.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;
class TReportEdit;
class TReportRuler;

class TReportForm : public TGForm {
  Q_OBJECT
 public:
  explicit TReportForm(QWidget* mainWindow);
  ~TReportForm() override;

  TReportEdit* Editor;
  QToolBar* ToolBar;
  QToolBar* FormatBar;
  TReportRuler* Ruler;
  QComboBox* FontName;
  QSpinBox* FontSize;
  QComboBox* ColorBox;
  QToolButton *BoldButton, *ItalicButton, *UnderlineButton, *Hilite, *SubScriptBtn, *SuperscriptBtn;
  QToolButton *LeftAlign, *CenterAlign, *RightAlign, *BulletsButton, *ShowHideHiddenBtn;
  QLabel* StatusPanels[4];
  QMenu* ReportPopUp;

  // Runs a program command by its menu object name ("Solve1", ...) or shows
  // window n ("window:n"); the main window's by default.
  std::function<void(const std::string&)> RunCommand;
  // Opens any other link; the desktop's handler by default.
  std::function<void(const std::string&)> OpenLink;

  void FormActivate();
  void FileNew();
  void FileOpen();
  // Imports a file's text (rich or plain) in place of the selection.
  bool ImportFile(const QString& nativePath);
  void FileExport();
  // Writes the report: ".rtf" as rich text, any other name as plain text;
  // neither holds a mark. 0 or the I/O code.
  Integer ExportFile(const QString& nativePath);
  void FilePrint();
  void EditPaste();
  void InsertZOVVarBtnClick();
  void AddPlotBtnClick();
  void ShowHideHiddenBtnClick();
  void Tabs1Click();
  void SelectFont();
  void HandleReportLink(const QString& text);
  void SelectionChange();
  // Prints the report into the running print job.
  void Print();
  // The window's own print: the page less half an inch at the left and top,
  // in a job without page headers.
  void PrintWholePages();

  // The stored report and loading it (after a document is read).
  std::string ReportRtf() const;
  void LoadReportRtf(const std::string& rtf);
  // The document's report (DiagramLists.ReportRtf): loaded after a read
  // when it differs from what the window last loaded or stored; stored
  // before a save.
  void SyncFromDocument();
  void SyncToDocument();
  std::string SyncedRtf;

  // The font list: the four standard faces, dashes, then the installed ones.
  static QStringList FontList();

 protected:
  void RenderPages(double leftInch, double topInch, double rightInch, double bottomInch);
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolBar();
  void MarkDocumentChanged();
  Boolean updating_ = false;
  Boolean loading_ = false;  // a load or reset is no change of the user's
};

// The one Report window; nullptr before it is made.
TReportForm* ReportForm();
