// The Function Information window: one catalogue of what an equation can
// call, with a ready example call to paste. The lists and texts come from
// windows/FunctionCatalogue; this class only shows them.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "windows/FunctionCatalogue.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFuncInfoDlg : public QDialog {
  Q_OBJECT
 public:
  // Caption "Function Information"; help 36.
  explicit TFuncInfoDlg(QWidget* parent = nullptr);

  QRadioButton* Mathfunctions;
  QRadioButton* ThermoFunctions;
  QRadioButton* Userlibrary;
  QRadioButton* Externalfunctions;
  QRadioButton* HeatTransferRB;
  QRadioButton* MachineDesignRB;
  QRadioButton* UserRB;
  QGroupBox* NASARBGroup;
  QRadioButton* ZOVRB;
  QRadioButton* NASARB;
  QRadioButton* BrineB;
  QRadioButton* IdealGasB;
  QRadioButton* AirH2OB;
  QRadioButton* IncompressibleRB;
  QComboBox* SolidLiqIndex;
  QListWidget* ListBox1;
  QListWidget* ListBox2;
  QLabel* FuncClassLabel;
  QGroupBox* IndependentPropBox;
  QComboBox* IPBox1;
  QComboBox* IPBox2;
  QLineEdit* IndexEdit;
  QLineEdit* Example;
  QPushButton* OKBtn;  // "Paste"
  QPushButton* HelpBtn;
  QPushButton* FluidInfo;
  QPushButton* View;  // "View Code"
  QPushButton* AutoLoadBtn;
  QTreeWidget* Outline1;
  QPushButton* CancelBtn;

  // The mode now shown (0: none built yet).
  Integer CurrentButton = 0;
  std::array<Integer, 7> SelectedFuncNo{};  // [1..6]
  Integer SubstanceNo = 0;
  Integer SolidSubstanceNo = 0;
  Integer NZOVFunc = 0;
  std::string ViewFileName;

  // Shows the window as the Options command does: the remembered place.
  void FormActivate();
  // Keeps the place for the next opening.
  void FormDeactivate();

  void MathfunctionsClick();
  void ThermoFunctionsClick();
  void IncompressibleRBClick();
  void UserlibraryClick();
  void ExternalfunctionsClick();
  void Outline1Click();
  void ViewClick();
  void FluidInfoClick();
  // The library manager; its choice is written for the next start.
  void AutoLoadBtnClick();
  void ListBox1Click();
  void ListBox2Click();
  void IPBox1Change();
  void IPBox2Change();
  void SetExample();
  void HelpBtnClick();
  // Copies the example; the caller pastes it into the Equations window.
  void PasteClick();

  funcinfo::Group CheckedGroup() const;

 private:
  void UpdateIndependentProperties();
  void ShowListModes(bool lists);
  void FillOutline(const std::vector<funcinfo::OutlineItem>& items);
  Integer OutlineNumber() const;
  void HelpOnRoutine(const std::string& fileName, const std::string& funcName, Boolean libFile);
  void ShowIPBoxes();
  static void Fill(QListWidget* list, const std::vector<funcinfo::Row>& rows);
  static Integer RowNumber(QListWidget* list);
  funcinfo::IPBoxes boxes_;
  std::vector<funcinfo::SolidPropertyRec> solids_;
  void ListSolids();
  bool updating_ = false;
};

// The help and listing window for a library routine: its help (fileName,
// funcName, libFile) or, with viewCode, the library's code scrolled to searchFor.
void ShowRoutineHelp(QWidget* owner, const std::string& fileName, const std::string& funcName, Boolean libFile,
                     Boolean viewCode, const std::string& searchFor);

// The window of the whole run (made on first use, kept until the end).
TFuncInfoDlg& FuncInfoDlg(QWidget* parent);
