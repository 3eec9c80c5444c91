// The "Create LaTeX/PDF Report" dialog: which parts of the model go into the
// report, columns, picture widths, page and document settings; Create writes
// the .tex file, runs the LaTeX program on it, shows the PDF and cleans up.
// The choices are kept in the settings file "ZOV_TEX.ini".
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "reports/latex/LatexReport.h"
#include "reports/latex/LatexSettings.h"

class QCheckBox;
class QGroupBox;
class TMarkGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Opens the finished PDF (native path); the desktop's viewer unless a test
// stands in. 0 when it was handed over.
extern std::function<int(const std::string& native)> LatexOpenPdfHook;

class TMakeLatexDlg : public QDialog {
 public:
  // documentName: the model's file name (cp1252, empty for a new model);
  // equations: the equations text (lines ended by CR LF).
  TMakeLatexDlg(const std::string& documentName, std::string equations, QWidget* parent = nullptr);

  QLineEdit* LatexFNE = nullptr;
  QPushButton* Browse = nullptr;
  QLineEdit* TitleE = nullptr;
  TMarkGroupBox* DiagramBox = nullptr;
  QLineEdit* DiagramWidthE = nullptr;
  QPushButton* inCmPDiag = nullptr;
  TMarkGroupBox* EquationsBox = nullptr;
  QCheckBox* LineNumbersCB = nullptr;
  QCheckBox* NoMultipleCB = nullptr;
  QCheckBox* CommentsSeparateCB = nullptr;
  QRadioButton* LeftJB = nullptr;
  QRadioButton* CenterJB = nullptr;
  TMarkGroupBox* SolutionBox = nullptr;
  QSpinBox* NSolnCols = nullptr;
  TMarkGroupBox* ArraysBox = nullptr;
  QSpinBox* NArrayCols = nullptr;
  TMarkGroupBox* ParTableBox = nullptr;
  QSpinBox* NParTableCols = nullptr;
  TMarkGroupBox* IntegralTableBox = nullptr;
  QSpinBox* NIntegralCols = nullptr;
  TMarkGroupBox* LookupTableBox = nullptr;
  QSpinBox* NLookupCols = nullptr;
  TMarkGroupBox* PlotsBox = nullptr;
  QLineEdit* PlotWidthE = nullptr;
  QPushButton* incmPPlot = nullptr;
  TMarkGroupBox* ReportBox = nullptr;
  QSpinBox* FontSizeV = nullptr;
  QSpinBox* JPGQual = nullptr;
  QCheckBox* PageNoCB = nullptr;
  QCheckBox* ColorCB = nullptr;
  QLineEdit* TextWidthE = nullptr;
  QLineEdit* TextHeightE = nullptr;
  QLineEdit* LeftMarginE = nullptr;
  QLineEdit* TopMarginE = nullptr;
  QPushButton* incmP = nullptr;
  QCheckBox* LandScapeCB = nullptr;
  QCheckBox* doPDFCB = nullptr;
  QCheckBox* ShowPDFCB = nullptr;
  QCheckBox* DeleteTEXCB = nullptr;
  QPushButton* ConfigureB = nullptr;
  QPushButton* CreateB = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

  Boolean doEquations = true, doDiagram = false, doReport = false;
  Integer NSolnWindows = 0;
  std::string pdfLatexEXE = "pdflatex";
  // What the last Create did (for the caller and tests).
  latex::LatexReportResult LastReport;
  std::string LastMessage;

  // Fills the boxes from the model and the settings file.
  void FormActivate();
  void CreateBClick();
  void CancelBtnClick();
  void BrowseClick();
  void ConfigureBClick();
  void doPDFCBClick();
  void EquationsBoxClick();
  void DiagramBoxClick();
  void ReportBoxClick();
  void SolutionBoxClick();
  // kind 1 Parametric, 2 Lookup, 3 Arrays, 4 Integral.
  void TableBoxClick(Integer kind);
  void PlotsBoxClick();
  void incmPClick();
  void inCmPDiagClick(QPushButton* button);
  void LandScapeCBClick();
  void TableCaption(Integer kind);
  // The dialog's choices as they stand.
  LatexSettings CurrentSettings() const;

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplySettings(const LatexSettings& s);
  void SetMark(TMarkGroupBox* box, Boolean on);
  TMarkGroupBox* TableBox(Integer kind) const;
  void RememberSelections();
  std::string equations_;
  std::string documentName_;
  Boolean isStartup_ = false;
  std::vector<std::pair<Boolean*, Boolean>> heldSelections_;
};
