// "Property Plot Information": the substance, the kind of diagram, two groups
// of six isoline rows, the quality (relative-humidity) lines, the chart's
// pressure and temperature range and the reference state. A view over
// PropertyPlotModel: the model owns every value and default, the dialog
// mirrors it into its controls and reads them back before each action.
#pragma once

#include <array>

#include "core/Types.h"
#include "plots/PropertyPlotBuild.h"
#include "plots/PropertyPlotModel.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class TMarkGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

class TPropPlotDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TPropPlotDlg(QWidget* parent);
  ~TPropPlotDlg() override;

  PropertyPlotModel Model;
  // The plot the last OK made (nullptr while none).
  PropertyPlotBuildResult Built;

  // Each opening: the list, the remembered substance, kind and rows.
  void FormActivate();
  void ListBox1Click();
  void PlotTypeClick(PropertyPlotType type);
  void VHClick();
  void ReferenceListChange(int index);
  void GroupCaptionClick(Integer group);
  void FluidInfoClick();
  void OKBtnClick();

  // Controls by tag: 1..6 group 1, 11..16 group 2.
  std::array<QCheckBox*, 21> CheckBox{};
  std::array<QLineEdit*, 21> EditBox{};
  std::array<QLabel*, 21> Labels{};

  QListWidget* ListBox1 = nullptr;
  QPushButton* FluidInfo = nullptr;
  QGroupBox* PlotTypeGB = nullptr;
  QRadioButton *TSB = nullptr, *TVB = nullptr, *PVB = nullptr, *PHB = nullptr, *HSB = nullptr, *THB = nullptr;
  TMarkGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
  QCheckBox* doQualityB = nullptr;
  QCheckBox* MollierCB = nullptr;
  QGroupBox* PressureGB = nullptr;
  QLineEdit* PressureV = nullptr;
  QLabel* PressureUnits = nullptr;
  QGroupBox* TemperatureGB = nullptr;
  QLineEdit *TLowEB = nullptr, *THighEB = nullptr;
  QLabel *TempUnits1 = nullptr, *TempUnits2 = nullptr;
  QGroupBox* ReferenceBox = nullptr;
  QComboBox* ReferenceList = nullptr;
  QWidget* vhGroupBox = nullptr;
  QRadioButton *constantvRB = nullptr, *constanthRB = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Model → controls, signals held back.
  void ShowModel();
  // Controls → model: rows, Mollier, chart fields, h choice.
  void ReadControls();
  QLineEdit* FieldEdit(Integer field) const;
  void RejectEdit(Integer field, const std::string& message);
  PropertyPlotBuildHost Host();
  Boolean showing_ = false;
};

// Opens the dialog modally; true when OK made a plot.
Boolean RunPropertyPlotDialog(QWidget* parent);
