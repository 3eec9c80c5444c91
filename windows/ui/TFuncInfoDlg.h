// The Function Information window: one catalogue of what an equation can
// call, with a ready example call to paste. The lists and texts come from
// windows/FunctionCatalogue; this class only shows them.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "windows/FunctionCatalogue.h"
#include "windows/PictureLibrary.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QScrollBar;
class QTableWidget;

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
  QLabel* IndexLabel;  // "Index", shown with IndexEdit
  QLineEdit* Example;
  QPushButton* OKBtn;  // "Paste"
  QPushButton* HelpBtn;
  QPushButton* FluidInfo;
  QPushButton* View;  // "View Code"
  QPushButton* AutoLoadBtn;
  QTreeWidget* Outline1;
  QPushButton* CancelBtn;
  // Picture libraries: the catalogue box of the group, the entry's picture,
  // sections, the scroll through a section and the identification lines.
  QComboBox* PicLibBox;
  QGroupBox* PicGroup;
  QLabel* PicLibImage;
  QScrollBar* PicLibScroll;
  QComboBox* PicLibSubMenuBox;
  std::array<QLabel*, 4> ID{};
  QPushButton* ViewPicLib;  // "View"
  QPushButton* HelpPicLib;  // "Info": the entry's help
  QPushButton* IndexBtn;    // "Index": the first topic of the entry's help file
  QGroupBox* GridGroup;      // a value table, captioned with its name
  QTableWidget* GridList;
  QPushButton* ListFuncHelp;  // "&Help" of a value table with a help file
  ValueTableView ValueTable;
  Integer CurrentPicGroup = 0;  // 1..3
  PictureCatalogue Catalogue;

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
  // The library manager; its choice is written and applied at once.
  void AutoLoadBtnClick();
  // Shows Auto Load when offered and a library list exists; enabled only
  // where files may be stored.
  void SetAutoLoadBtn(bool offered);
  void ListBox1Click();
  void ListBox2Click();
  void IPBox1Change();
  void IPBox2Change();
  void SetExample();
  void HelpBtnClick();
  // Copies the example; the caller pastes it into the Equations window.
  void PasteClick();
  // A picture group's mode: its catalogues, the first one read.
  void PictureGroupClick(Integer group);
  void PicLibBox1Change();
  void PicLibSubMenuBoxChange();
  void PicLibScrollChange();
  void ViewPicLibClick();
  // The help of the picture entry shown; index: at the first topic of its file.
  void HelpPicLibClick(bool index);
  // The fourth identification line is a link: opened by the desktop or run.
  void ID4Click();
  void ShowValueTable(const std::string& tocNativePath);
  void GridListClick();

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
  // The picture libraries and value tables of each group.
  std::array<std::vector<CatalogueItem>, 3> pictureCatalogues_;
  void HidePictureMode();
};

// The help and listing window for a library routine: its help (fileName,
// funcName, libFile) or, with viewCode, the library's code scrolled to searchFor.
void ShowRoutineHelp(QWidget* owner, const std::string& fileName, const std::string& funcName, Boolean libFile,
                     Boolean viewCode, const std::string& searchFor);

// The window of the whole run (made on first use, kept until the end).
TFuncInfoDlg& FuncInfoDlg(QWidget* parent);
