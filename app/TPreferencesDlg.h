// The Preferences dialog: the unit system (applied at once), the stop
// criteria, the integration steps and the display, printing, plot, complex,
// folder and sound options (applied by OK), with Store and Load of
// preferences files. Cancel puts every record back as it was at opening.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/Settings.h"
#include "shell/OptionsRules.h"
#include "uikit/TGForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TPreferencesDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Pages in tab order; the Options menu opens the first four.
  enum Page { UnitSystemPage, StopCritPage, IntegrationPage, OptionsPage, DisplayPage, EquationsPage,
              PrinterPage, PlotsPage, ComplexPage, DirectoriesPage, SoundsPage, PageCount };
  explicit TPreferencesDlg(QWidget* parent = nullptr, Integer page = UnitSystemPage);
  ~TPreferencesDlg() override;

  // Fills every control from the records in force.
  void FormActivate();
  // Applies every page after checking every entry; a failed check selects
  // its entry, plays the error sound and gives false with nothing applied.
  // realOk: the dialog's own OK (moves the working folder).
  Boolean ApplySettings(Boolean realOk);
  void OKBtnClick();
  void CancelBtnClick();
  void StoreBtnClick();
  void LoadBtnClick();
  // The pixels per inch of the tab-stop and plot-size conversions and the
  // plot window's scale factors.
  Extended PixelsPerInch = 96;
  Extended PlotScaleX = 1, PlotScaleY = 1;  // the Plot window's, when it exists

  Boolean didLoad = false;
  Boolean RedoEqnFontInfo = false;
  // The entry the last failed check selected; nullptr when none failed.
  QWidget* FailedControl = nullptr;

  QTabWidget* Tabs;
  // Unit System
  QRadioButton *SIBtn, *EngBtn, *CelsiusBtn, *KelvinBtn, *PaBtn, *kPaBtn, *barBtn, *MPaBtn, *MassBtn, *MolarBtn,
      *DegBtn, *RadBtn, *JBtn, *kJBtn;
  QGroupBox* EnergyGroup;
  // Stop Crit
  QLineEdit *IterEdit, *ResidEdit, *VarEdit, *TimeEdit;
  QSpinBox* ConditionSpin;
  // Integration
  QRadioButton *FixedStepBtn, *VaryStepBtn;
  QSpinBox *FixedStepSpin, *IntervalSpin, *MinStepsSpin, *MaxStepsSpin;
  QCheckBox* RichardsonCB;
  QGroupBox* VaryGroup;
  QLineEdit *HalveEdit, *DoubleEdit;
  // Options
  QCheckBox *AutoSaveCB, *AllowEqualCB, *HideSolutionCB, *ShowSumCB, *ArrayWindowCB, *WarningsCB, *RecentFilesCB,
      *SpeedbarCB, *AutoCheckUnitsCB, *AutoSetUnitsCB, *EnhanceCB;
  QSpinBox* AutoSaveSpin;
  // Display
  QComboBox *SFontCombo, *SSizeCombo, *CalcColor, *CalcStyle, *EnteredColor, *EnteredStyle, *KeyColor, *KeyStyle;
  QCheckBox *ThousandsCB, *SubscriptsCB;
  // Equations
  std::array<QComboBox*, 2> CommentColor{}, CommentStyle{};
  QComboBox *FunctionCase, *KeywordCase;
  QCheckBox *WrapCB, *LineBreakCB, *SameCaseCB;
  QLineEdit* TabEdit;
  QPushButton* TabUnitBtn;
  // Printer
  QCheckBox *PrintExactlyCB, *IndentCB;
  QComboBox *PFontCombo, *PSizeCombo, *SpacingCombo, *PComment1, *PComment2, *PEntered, *PCalculated;
  QWidget* PrintDetails;
  // Plots
  QLineEdit *WidthEdit, *HeightEdit;
  QPushButton* PlotUnitBtn;
  QComboBox *AxisFontCombo, *GridColor, *ResolutionCombo;
  QSpinBox *AxisSizeSpin, *MajorSpin, *MinorSpin;
  QCheckBox *BoldCB, *ItalicCB, *GridCB, *CopyColorCB;
  QRadioButton *ThinBtn, *ThickBtn, *PictureBtn, *BitmapBtn, *BothBtn;
  // Complex
  QCheckBox* ComplexCB;
  QLabel* ComplexNote;
  QRadioButton *IBtn, *JLetterBtn;
  // Directories
  std::array<QLineEdit*, 3> FolderEdit{};
  // The folders whose compiled libraries load without a question.
  QListWidget* TrustedList;
  QPushButton *TrustAddBtn, *TrustRemoveBtn;
  // Sounds
  std::array<QComboBox*, 5> SoundCombo{};
  QPushButton *LoadBtn, *StoreBtn, *OKBtn, *CancelBtn;

 protected:
  void reject() override;

 private:
  void BuildUnitPage();
  void BuildStopPage();
  void BuildIntegrationPage();
  void BuildOptionsPage();
  void BuildDisplayPage();
  void BuildEquationsPage();
  void BuildPrinterPage();
  void BuildPlotsPage();
  void BuildComplexPage();
  void BuildDirectoriesPage();
  void BuildSoundsPage();
  QWidget* AddPage(const char* caption);
  // The unit-system page after a change of SI/English.
  void RelabelUnits();
  void ShowUnits();
  void UnitClicked();
  void StepModeChanged();
  // The checks of OK in their order: stop criteria, integration, plot size,
  // tab stops; the first failure is shown.
  Boolean CheckEntries();
  IntegrationTexts IntegrationEntries() const;
  // A failed check: its page, the entry selected, the error sound. Only the
  // first failure of an OK is shown.
  void Fail(QWidget* control, Integer page);
  Boolean ReadTabEdit(std::array<Integer, 5>& widths);
  Boolean ReadPlotEdit(QLineEdit* edit, Extended scale, Integer& pixels);
  void ShowTabStops();
  void ShowPlotSize();

  FormatInfoRec BackupFormatInfo, BackupDefFormatInfo;
  UnitInfoRec BackupUnitInfo, BackupDefUnitInfo;
  StopCriteriaRec BackupStopCriteria, BackupDefStopCriteria;
  DefaultVarArray BackupDefaultVarInfo, BackupDefDefaultVarInfo;
  IntegralStepInfoRec BackupIntegralSteps;
  QGridLayout* pressureLayout_ = nullptr;
  Byte tabUnit_ = 2, plotUnit_ = 2;
  Integer plotWidth_ = 0, plotHeight_ = 0;
  Boolean filling_ = false;
  Boolean heldDialogActive_ = false;
};
