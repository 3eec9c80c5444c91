/*
 * Runs the dialog that lists functions, properties, routines and picture catalogues, and builds an
 * example for the selected entry that Paste puts on the clipboard. CurrentButton holds the active
 * mode; the mode's click method fills the shared lists or outline, and a selection there leads to
 * SetExample, which writes the example text. Picture groups and value tables write that text
 * themselves. Code that refills a control raises updating_ to keep its signals quiet, and
 * SetExample does nothing until the flag is down again. FormActivate prepares an opening from the
 * place that FormDeactivate saved in file-level variables.
 */
#include "windows/ui/TFuncInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>
#include <QVBoxLayout>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "frontend/FrontEndHost.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/framework/FluidInfo.h"
#include "shell/ShellState.h"
#include "solver/ExternalCalls.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "windows/LibraryManagerList.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TLibMangDlg.h"
#include "windows/ui/TSolidLiquidInfoDlg.h"

using namespace funcinfo;

namespace {

// The place kept between openings.
Integer LastButton = 0;
// Row of ListBox2 at the last FormDeactivate, in whatever mode that was; FormActivate uses it for
// thermophysical properties alone. With -1 the row chosen by ThermoFunctionsClick stays.
Integer LastSubstance = -1;
// Category row of the mathematics mode, stored as 0 by the other modes. MathfunctionsClick already
// opens on category 0, so FormActivate has nothing to select for that value.
Integer LastCategory = 0;
// Written when the incompressible mode is left by FormDeactivate and kept through other modes.
// FormActivate applies it only above 0, having already put the category box on index 0.
Integer LastSolidCategory = -1;

// A distributable program shows library code only where its document shows
// the equations.
Boolean LibraryCodeViewable(Integer d) {
  // Outside a distributable program a row with a positive number qualifies. Inside one the row
  // number plays no part: the answer comes from the settings entry for DistributableFileIndex,
  // held between 1 and DistributableEntryCount, so an index of 0 reads entry 1.
  if (!RunningDistributable) return d > 0;
  DistributableSettings s = CurrentDistributableSettings();
  return s.Entries[static_cast<std::size_t>(std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount))]
             .EqnVisible() != 0;
}

}  // namespace

// Creates the controls, arranges them, then connects their signals. Apart from the three
// picture-group buttons the connections come last, so starting values set here, such as the index
// text 1, run no handler while other controls do not exist yet. The controls have the dialog or
// one of its group boxes as parent, so Qt deletes them with it.
TFuncInfoDlg::TFuncInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("FuncInfoDlg");
  setProperty("HelpContext", 36);
  setWindowTitle("Function Information");
  auto* modes = new QGroupBox(this);
  auto* modeLayout = new QVBoxLayout(modes);
  Mathfunctions = new QRadioButton("Math and string functions", modes);
  ThermoFunctions = new QRadioButton("Thermophysical properties", modes);
  Userlibrary = new QRadioButton("ZOV library routines", modes);
  Externalfunctions = new QRadioButton("External routines", modes);
  HeatTransferRB = new QRadioButton("Heat Transfer", modes);
  MachineDesignRB = new QRadioButton("Mechanical Design", modes);
  UserRB = new QRadioButton("User-defined", modes);
  for (QRadioButton* b : {Mathfunctions, ThermoFunctions, Userlibrary, Externalfunctions, HeatTransferRB,
                          MachineDesignRB, UserRB})
    modeLayout->addWidget(b);
  // A group is offered when the library tree holds picture catalogues of it.
  {
    std::string userlib;
    // Without a USERLIB folder no scan runs, and each group button is enabled by whether its
    // catalogue list has entries.
    if (FindFile(ProgramFolder + "\\USERLIB", userlib, {}, FileKind::Folder)) {
      std::vector<std::string> listLines;
      // One line per list entry, the path followed by its tick: a ticked LIB\A becomes "LIB\A Y",
      // an unticked one "LIB\A N".
      for (const LibraryListItem& item : LoadLibraryList()) listLines.push_back(item.Path + (item.Ticked ? " Y" : " N"));
      pictureCatalogues_ = ScanCatalogues(userlib, listLines);
    }
    QRadioButton* groupButtons[] = {HeatTransferRB, MachineDesignRB, UserRB};
    // g counts the catalogue lists from 0 while PictureGroupClick takes groups from 1, so
    // MachineDesignRB at g = 1 passes 2. The lambda copies g because the loop variable is gone by
    // the time of a click.
    for (std::size_t g = 0; g < 3; ++g) {
      groupButtons[g]->setEnabled(!pictureCatalogues_[g].empty());
      connect(groupButtons[g], &QRadioButton::clicked, this, [this, g] { PictureGroupClick(static_cast<Integer>(g) + 1); });
    }
  }

  NASARBGroup = new QGroupBox(this);
  auto* groupLayout = new QHBoxLayout(NASARBGroup);
  ZOVRB = new QRadioButton("Real fluids", NASARBGroup);
  NASARB = new QRadioButton("NASA", NASARBGroup);
  BrineB = new QRadioButton("Brines", NASARBGroup);
  IdealGasB = new QRadioButton("Ideal gases", NASARBGroup);
  AirH2OB = new QRadioButton("AirH2O", NASARBGroup);
  IncompressibleRB = new QRadioButton("Incompressible", NASARBGroup);
  for (QRadioButton* b : {ZOVRB, NASARB, BrineB, IdealGasB, AirH2OB, IncompressibleRB}) groupLayout->addWidget(b);
  // CheckedGroup asks the next four buttons by name and answers RealFluids when none of them is
  // set, which fits this starting choice.
  ZOVRB->setChecked(true);
  // Enabled where a folder of solid and liquid tables exists.
  IncompressibleRB->setEnabled(!IncompressibleFolder().empty());
  SolidLiqIndex = new QComboBox(this);
  SolidLiqIndex->hide();

  FuncClassLabel = new QLabel("Function Classification", this);
  ListBox1 = new QListWidget(this);
  ListBox2 = new QListWidget(this);

  IndependentPropBox = new QGroupBox("Independent Properties", this);
  auto* ipLayout = new QHBoxLayout(IndependentPropBox);
  IPBox1 = new QComboBox(IndependentPropBox);
  IPBox2 = new QComboBox(IndependentPropBox);
  ipLayout->addWidget(IPBox1);
  ipLayout->addWidget(IPBox2);
  // Kept as text: SetExample hands the index to the example builders as typed, without turning it
  // into a number here.
  IndexEdit = new QLineEdit("1", this);
  IndexEdit->setMaximumWidth(50);

  Example = new QLineEdit(this);
  OKBtn = new QPushButton("Paste", this);
  HelpBtn = new QPushButton("Function Info", this);
  FluidInfo = new QPushButton("Fluid Info", this);
  View = new QPushButton("View Code", this);
  AutoLoadBtn = new QPushButton("Auto Load", this);
  AutoLoadBtn->hide();
  Outline1 = new QTreeWidget(this);
  Outline1->setHeaderHidden(true);
  Outline1->hide();
  View->hide();
  CancelBtn = new QPushButton("Done", this);
  PicLibBox = new QComboBox(this);
  PicGroup = new QGroupBox(this);
  // Just the picture's box: 213 x 160 at (8, 19).
  PicGroup->setFixedSize(229, 190);
  // Scaled contents make the picture fill the geometry that PicLibScrollChange takes from
  // FitPicture. The label is in no layout, which would override that geometry.
  PicLibImage = new QLabel(PicGroup);
  PicLibImage->setScaledContents(true);
  PicLibScroll = new QScrollBar(Qt::Horizontal, this);
  PicLibSubMenuBox = new QComboBox(this);
  auto* idBox = new QVBoxLayout;
  // The reference stores each new label in the ID array itself; a copied pointer would leave the
  // array entries unset.
  for (QLabel*& label : ID) {
    label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    idBox->addWidget(label);
  }
  // The fourth line is a link, drawn in blue.
  ID[3]->setTextFormat(Qt::RichText);
  ID[3]->setCursor(Qt::PointingHandCursor);
  ViewPicLib = new QPushButton("View", this);
  HelpPicLib = new QPushButton("Info", this);
  IndexBtn = new QPushButton("Index", this);
  GridGroup = new QGroupBox(this);
  GridList = new QTableWidget(0, 3, GridGroup);
  GridList->verticalHeader()->hide();
  // Cells are read-only and a click selects the whole row, because GridListClick looks at the row
  // alone and takes its text from column 0.
  GridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridList->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridList->setSelectionMode(QAbstractItemView::SingleSelection);
  (new QVBoxLayout(GridGroup))->addWidget(GridList);
  ListFuncHelp = new QPushButton("&Help", this);
  auto* pictureRow = new QHBoxLayout;
  auto* pictureLeft = new QVBoxLayout;
  pictureLeft->addWidget(PicGroup);
  pictureLeft->addWidget(GridGroup, 1);
  pictureLeft->addWidget(PicLibScroll);
  pictureLeft->addStretch(0);  // the scroll bar stays under the picture
  auto* pictureRight = new QVBoxLayout;
  pictureRight->addWidget(PicLibBox);
  pictureRight->addWidget(PicLibSubMenuBox);
  pictureRight->addLayout(idBox);
  auto* pictureButtons = new QHBoxLayout;
  for (QPushButton* b : {ViewPicLib, HelpPicLib, IndexBtn}) pictureButtons->addWidget(b);
  pictureRight->addLayout(pictureButtons);
  pictureRight->addWidget(ListFuncHelp);
  pictureRight->addStretch(1);
  pictureRow->addLayout(pictureLeft);
  pictureRow->addLayout(pictureRight, 1);
  // Each control that HidePictureMode touches has to exist by now; ListFuncHelp is the last of
  // them to be created.
  HidePictureMode();

  auto* lists = new QGridLayout;
  lists->addWidget(FuncClassLabel, 0, 1);
  // Shares its cell with FuncClassLabel. The mode methods show at most one of the two: the label
  // for mathematics, this box for incompressible substances.
  lists->addWidget(SolidLiqIndex, 0, 1);
  lists->addWidget(ListBox1, 1, 0);
  lists->addWidget(ListBox2, 1, 1);
  lists->addWidget(Outline1, 2, 0, 1, 2);
  auto* indexRow = new QHBoxLayout;
  indexRow->addWidget(IndependentPropBox, 1);
  indexRow->addStretch(0);  // without the boxes the label keeps to its field
  IndexLabel = new QLabel("Index", this);
  indexRow->addWidget(IndexLabel);
  indexRow->addWidget(IndexEdit);
  auto* exampleRow = new QHBoxLayout;
  exampleRow->addWidget(new QLabel("Ex:", this));
  exampleRow->addWidget(Example, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OKBtn, HelpBtn, FluidInfo, View, AutoLoadBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(CancelBtn);
  auto* right = new QVBoxLayout;
  right->addWidget(NASARBGroup);
  right->addLayout(lists, 1);
  right->addLayout(pictureRow);
  right->addLayout(indexRow);
  right->addLayout(exampleRow);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout(this);
  top->addWidget(modes);
  top->addLayout(right, 1);
  resize(820, 460);

  // The clicked signal comes from the user and not from setChecked, so code that checks a button
  // must also call the matching method, as FormActivate does.
  connect(Mathfunctions, &QRadioButton::clicked, this, &TFuncInfoDlg::MathfunctionsClick);
  connect(ThermoFunctions, &QRadioButton::clicked, this, &TFuncInfoDlg::ThermoFunctionsClick);
  for (QRadioButton* b : {ZOVRB, NASARB, BrineB, IdealGasB, AirH2OB})
    connect(b, &QRadioButton::clicked, this, &TFuncInfoDlg::ThermoFunctionsClick);
  connect(IncompressibleRB, &QRadioButton::clicked, this, &TFuncInfoDlg::IncompressibleRBClick);
  // Another category changes which substances have the selected property, so it is treated like a
  // new choice in ListBox1: ListBox1Click runs ListSolids again and then the example.
  connect(SolidLiqIndex, &QComboBox::activated, this, [this] { ListBox1Click(); });
  // currentRowChanged also fires for changes made by code, including those caused by clearing a
  // list. Without the updating_ test a refill would run the handler halfway through.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) ListBox1Click();
  });
  connect(ListBox2, &QListWidget::currentRowChanged, this, [this] {
    if (!updating_) ListBox2Click();
  });
  connect(IPBox1, &QComboBox::activated, this, &TFuncInfoDlg::IPBox1Change);
  connect(IPBox2, &QComboBox::activated, this, &TFuncInfoDlg::IPBox2Change);
  connect(Userlibrary, &QRadioButton::clicked, this, &TFuncInfoDlg::UserlibraryClick);
  connect(Externalfunctions, &QRadioButton::clicked, this, &TFuncInfoDlg::ExternalfunctionsClick);
  connect(Outline1, &QTreeWidget::currentItemChanged, this, [this] {
    if (!updating_) Outline1Click();
  });
  connect(View, &QPushButton::clicked, this, &TFuncInfoDlg::ViewClick);
  connect(AutoLoadBtn, &QPushButton::clicked, this, &TFuncInfoDlg::AutoLoadBtnClick);
  connect(FluidInfo, &QPushButton::clicked, this, &TFuncInfoDlg::FluidInfoClick);
  connect(IndexEdit, &QLineEdit::textChanged, this, &TFuncInfoDlg::SetExample);
  connect(OKBtn, &QPushButton::clicked, this, &TFuncInfoDlg::PasteClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TFuncInfoDlg::HelpBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(PicLibBox, &QComboBox::activated, this, &TFuncInfoDlg::PicLibBox1Change);
  connect(PicLibSubMenuBox, &QComboBox::activated, this, &TFuncInfoDlg::PicLibSubMenuBoxChange);
  connect(PicLibScroll, &QScrollBar::valueChanged, this, [this] {
    if (!updating_) PicLibScrollChange();
  });
  connect(ViewPicLib, &QPushButton::clicked, this, &TFuncInfoDlg::ViewPicLibClick);
  connect(HelpPicLib, &QPushButton::clicked, this, [this] { HelpPicLibClick(false); });
  connect(IndexBtn, &QPushButton::clicked, this, [this] { HelpPicLibClick(true); });
  // The link's own target is a bare #, so the label merely reports the click and ID4Click opens
  // the target kept in Catalogue.
  connect(ID[3], &QLabel::linkActivated, this, [this] { ID4Click(); });
  connect(GridList, &QTableWidget::currentCellChanged, this, [this] {
    if (!updating_) GridListClick();
  });
  connect(ListFuncHelp, &QPushButton::clicked, this, &TFuncInfoDlg::ValueTableHelpClick);
  FluidInfo->hide();
}

// Replaces the rows and stores each row's number as item data for RowNumber. It does not select a
// row. Clearing can signal a row change, so callers raise updating_ around the call.
void TFuncInfoDlg::Fill(QListWidget* list, const std::vector<Row>& rows) {
  list->clear();
  for (const Row& r : rows) {
    auto* item = new QListWidgetItem(QStringFromCp1252(r.Text), list);
    item->setData(Qt::UserRole, static_cast<int>(r.Number));
  }
}

// Returns the number stored with the current row, or 0 when there is none. Functions and
// substances are checked as numbers from 1 up, so 0 drops out there; solids_ is indexed from 0, so
// code that must tell "none" from the first record also has to test currentItem.
Integer TFuncInfoDlg::RowNumber(QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

// IncompressibleRB has no value here and would come out as RealFluids; ThermoFunctionsClick
// therefore turns to IncompressibleRBClick before it asks.
Group TFuncInfoDlg::CheckedGroup() const {
  if (NASARB->isChecked()) return Group::NASA;
  if (BrineB->isChecked()) return Group::Brines;
  if (IdealGasB->isChecked()) return Group::IdealGases;
  if (AirH2OB->isChecked()) return Group::AirH2O;
  return Group::RealFluids;
}

// Returns to the mode that FormDeactivate recorded if its button is enabled or its catalogue list
// has entries, and otherwise opens the mathematics mode. CurrentButton goes to 0 first, because
// several mode methods skip the refill when their mode is already current and would then keep rows
// from the previous opening.
void TFuncInfoDlg::FormActivate() {
  SolidLiqIndex->clear();
  for (const std::string& c : IncompressibleCategories) SolidLiqIndex->addItem(QStringFromCp1252(c));
  solids_ = BuildSolidPropertyRecords();
  SolidLiqIndex->hide();
  SolidLiqIndex->setCurrentIndex(0);
  CurrentButton = 0;
  NZOVFunc = ExternalFunctionCountLoaded();
  const auto library = LibraryRoutineOutline();
  // The button is offered when at least one top entry has a positive number or children; entries
  // with neither leave it disabled.
  Userlibrary->setEnabled(std::any_of(library.begin(), library.end(),
                                      [](const OutlineItem& i) { return i.Number > 0 || !i.Children.empty(); }));
  Externalfunctions->setEnabled(ExternalFunctionList != nullptr || ExternalProcedureList != nullptr);
  if (LastButton == ModeLibrary && Userlibrary->isEnabled()) {
    Userlibrary->setChecked(true);
    UserlibraryClick();
  } else if (LastButton == ModeExternal && Externalfunctions->isEnabled()) {
    Externalfunctions->setChecked(true);
    ExternalfunctionsClick();
  } else if (LastButton == ModeIncompressible && IncompressibleRB->isEnabled()) {
    // Set before IncompressibleRBClick, because ListSolids reads the category while it fills
    // ListBox2.
    if (LastSolidCategory > 0 && LastSolidCategory < SolidLiqIndex->count()) SolidLiqIndex->setCurrentIndex(LastSolidCategory);
    ThermoFunctions->setChecked(true);
    IncompressibleRB->setChecked(true);
    IncompressibleRBClick();
  } else if (LastButton >= 6 && LastButton <= 8 && !pictureCatalogues_[static_cast<std::size_t>(LastButton - 6)].empty()) {
    // The picture group is shown as it was left.
    QRadioButton* groups[] = {HeatTransferRB, MachineDesignRB, UserRB};
    // Modes 6, 7 and 8 map to elements 0, 1 and 2, so mode 7 checks MachineDesignRB.
    // PictureGroupClick is not called, as it would refill PicLibBox and jump to the first
    // catalogue; the dialog's controls still hold their earlier content.
    groups[LastButton - 6]->setChecked(true);
    CurrentButton = LastButton;
  } else if (LastButton == ModeThermo) {
    // Read before ThermoFunctionsClick refills ListBox1. The max turns -1, no current row, into 0.
    const int row = std::max(ListBox1->currentRow(), 0);
    ThermoFunctions->setChecked(true);
    ThermoFunctionsClick();
    // updating_ is down at this point, so these selections run the list handlers whenever they
    // change a row, and the property boxes and the example follow.
    if (row < ListBox1->count()) ListBox1->setCurrentRow(row);
    if (LastSubstance >= 0 && LastSubstance < ListBox2->count()) ListBox2->setCurrentRow(LastSubstance);
  } else {
    const int row = std::max(ListBox1->currentRow(), 0);
    Mathfunctions->setChecked(true);
    MathfunctionsClick();
    // The category goes before the function row: changing it runs ListBox2Click, which refills
    // ListBox1 and selects its first row, so a function row set earlier would be lost.
    if (LastButton == ModeMath && LastCategory != 0) ListBox2->setCurrentRow(LastCategory);
    if (row < ListBox1->count()) ListBox1->setCurrentRow(row);
  }
}

// Saves the mode and the ListBox2 row for the next FormActivate. The ListBox1 row needs no saving
// here, since SelectedFuncNo and the list itself hold it.
void TFuncInfoDlg::FormDeactivate() {
  LastButton = CurrentButton;
  LastSubstance = ListBox2->currentRow();
  LastCategory = CurrentButton == ModeMath ? std::max(ListBox2->currentRow(), 0) : 0;
  if (CurrentButton == ModeIncompressible) LastSolidCategory = SolidLiqIndex->currentIndex();
}

// Switches between the two lists (true) and the outline (false) after putting away the picture
// controls. With false it hides all that belongs to the lists; with true the substance groups, the
// property boxes, the classification label and Fluid Info are left to the calling mode method.
void TFuncInfoDlg::ShowListModes(bool lists) {
  HidePictureMode();
  ListBox1->setVisible(lists);
  ListBox2->setVisible(lists);
  Outline1->setVisible(!lists);
  View->setVisible(!lists);
  SetAutoLoadBtn(!lists);
  IndexEdit->setVisible(lists);
  IndexLabel->setVisible(lists);
  SolidLiqIndex->hide();
  if (!lists) {
    NASARBGroup->hide();
    IndependentPropBox->hide();
    FuncClassLabel->hide();
    FluidInfo->hide();
  }
}

void TFuncInfoDlg::MathfunctionsClick() {
  ShowListModes(true);
  NASARBGroup->hide();
  IndependentPropBox->hide();
  IndexEdit->setEnabled(false);
  FuncClassLabel->show();
  HelpBtn->setEnabled(true);
  // The lists still hold this mode's rows, so a repeated click ends here; refilling would throw
  // the user back to category 0.
  if (CurrentButton == ModeMath) return;
  FluidInfo->hide();
  updating_ = true;
  Fill(ListBox2, CategoryRows());
  ListBox2->setCurrentRow(0);
  CurrentButton = ModeMath;
  // Filled directly for category 0, because updating_ keeps the selection above from running
  // ListBox2Click, which would otherwise do it.
  Fill(ListBox1, MathFunctionRows(0));
  // The remembered row is cut to the list: with 20 rows a remembered 35 selects row 19. For an
  // empty list count - 1 is -1, which Qt takes as no current row.
  ListBox1->setCurrentRow(std::min<int>(SelectedFuncNo[ModeMath], ListBox1->count() - 1));
  updating_ = false;
  // Must follow the reset of updating_, as SetExample returns at once while the flag is up.
  SetExample();
}

// Serves the mode button and five substance-group buttons. It therefore refills on each call
// instead of returning when the mode is already current: another group needs other substances.
void TFuncInfoDlg::ThermoFunctionsClick() {
  if (IncompressibleRB->isChecked()) {
    IncompressibleRBClick();
    return;
  }
  ShowListModes(true);
  ThermoFunctions->setChecked(true);
  FuncClassLabel->hide();
  NASARBGroup->show();
  IndexEdit->setEnabled(true);
  HelpBtn->setEnabled(true);
  FluidInfo->setText("Fluid Info");
  FluidInfo->show();
  CurrentButton = ModeThermo;
  updating_ = true;
  Fill(ListBox2, SubstanceRows(CheckedGroup()));
  // SubstanceNo is a row position carried from group to group. Row 40 of a long list falls back to
  // 0 in a group with 12 rows.
  if (SubstanceNo >= ListBox2->count()) SubstanceNo = 0;
  ListBox2->setCurrentRow(ListBox2->count() > 0 ? SubstanceNo : -1);
  updating_ = false;
  // Needs the substance row set above, since the fluid type of that row helps to decide the
  // property boxes.
  UpdateIndependentProperties();
  SetExample();
}

void TFuncInfoDlg::IncompressibleRBClick() {
  ShowListModes(true);
  FuncClassLabel->hide();
  NASARBGroup->show();
  IndependentPropBox->hide();
  IndexEdit->setEnabled(true);
  SolidLiqIndex->setVisible(SolidLiqIndex->count() > 0);
  if (solids_.empty()) {
    ShowAlert(GetMessageText(817), 4, true);
    IncompressibleRB->setEnabled(false);
    // Checking ZOVRB unchecks IncompressibleRB in the same group box. This has to come before
    // ThermoFunctionsClick, which would otherwise branch straight back here, and the two would
    // call each other without end.
    ZOVRB->setChecked(true);
    ThermoFunctionsClick();
    return;
  }
  HelpBtn->setEnabled(true);
  // As in the mathematics mode, a repeated click keeps the rows and the selection.
  if (CurrentButton == ModeIncompressible) return;
  FluidInfo->setText("Property Info");
  FluidInfo->show();
  CurrentButton = ModeIncompressible;
  updating_ = true;
  ListBox1->clear();
  for (std::size_t i = 0; i < solids_.size(); ++i) {
    auto* item = new QListWidgetItem(QStringFromCp1252(SolidPropertyRowText(solids_[i])), ListBox1);
    // Stores the index into solids_, because the sort below reorders the rows and a row's position
    // no longer tells which record it shows.
    item->setData(Qt::UserRole, static_cast<int>(i));
  }
  ListBox1->sortItems();
  // Selected after the sort, since the remembered number is a position in the sorted list.
  ListBox1->setCurrentRow(std::min<int>(SelectedFuncNo[ModeIncompressible], ListBox1->count() - 1));
  updating_ = false;
  ListSolids();
  // ListSolids leaves updating_ down on return, so it is raised again while the remembered
  // substance replaces the row 0 that ListSolids selected.
  updating_ = true;
  ListBox2->setCurrentRow(SolidSubstanceNo < ListBox2->count() ? SolidSubstanceNo : 0);
  updating_ = false;
  SetExample();
}

// Fills ListBox2 with the names that SolidsHavingProperty returns for the selected property's
// column and the category index, reading a missing category as 0. These rows carry no number, so
// RowNumber would give 0 for them; their text is what counts. The list stays empty when no name
// comes back.
void TFuncInfoDlg::ListSolids() {
  updating_ = true;
  ListBox2->clear();
  const Integer r = RowNumber(ListBox1);
  if (ListBox1->currentItem() && r >= 0 && r < static_cast<Integer>(solids_.size()))
    for (const std::string& name : SolidsHavingProperty(solids_[static_cast<std::size_t>(r)].ColumnName,
                                                        std::max(SolidLiqIndex->currentIndex(), 0)))
      ListBox2->addItem(QStringFromCp1252(name));
  if (ListBox2->count() > 0) ListBox2->setCurrentRow(0);
  updating_ = false;
}

// Rebuilds the tree and selects the remembered item again. The caller must set CurrentButton
// first, because it picks the entry of SelectedFuncNo to use.
void TFuncInfoDlg::FillOutline(const std::vector<OutlineItem>& items) {
  updating_ = true;
  Outline1->clear();
  // Held in a std::function so that the lambda can call itself for the children at any depth.
  std::function<void(QTreeWidgetItem*, const OutlineItem&)> add = [&](QTreeWidgetItem* parent,
                                                                      const OutlineItem& o) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Outline1);
    item->setText(0, QStringFromCp1252(o.Text));
    // OutlineNumber reads this number back; the role after it carries the help file that
    // HelpBtnClick opens for rows with a negative number.
    item->setData(0, Qt::UserRole, static_cast<int>(o.Number));
    item->setData(0, Qt::UserRole + 1, QStringFromCp1252(o.HelpFile));
    for (const OutlineItem& c : o.Children) add(item, c);
  };
  for (const OutlineItem& o : items) add(nullptr, o);
  Outline1->expandAll();
  // The remembered selection counts the items in outline order.
  QTreeWidgetItemIterator it(Outline1);
  for (Integer n = 0; *it; ++it, ++n)
    if (n == SelectedFuncNo[CurrentButton]) Outline1->setCurrentItem(*it);
  updating_ = false;
}

Integer TFuncInfoDlg::OutlineNumber() const {
  const QTreeWidgetItem* item = Outline1->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TFuncInfoDlg::UserlibraryClick() {
  ShowListModes(false);
  if (CurrentButton != ModeLibrary) {
    CurrentButton = ModeLibrary;
    FillOutline(LibraryRoutineOutline());
  }
  // FillOutline works with updating_ raised, so the buttons and the example are brought up to date
  // by this direct call.
  Outline1Click();
}

void TFuncInfoDlg::ExternalfunctionsClick() {
  ShowListModes(false);
  HelpBtn->setEnabled(true);
  if (CurrentButton != ModeExternal) {
    // Assigned before FillOutline, which looks up the remembered position under the new mode.
    CurrentButton = ModeExternal;
    NZOVFunc = ExternalFunctionCountLoaded();
    FillOutline(ExternalRoutineOutline());
  }
  Outline1Click();
}

// Records the current item's position in the same order that FillOutline counts, then sets the
// buttons and the example. Without a current item the loop finds no match and the recorded
// position stays.
void TFuncInfoDlg::Outline1Click() {
  Integer n = 0;
  for (QTreeWidgetItemIterator it(Outline1); *it; ++it, ++n)
    if (*it == Outline1->currentItem()) SelectedFuncNo[CurrentButton] = n;
  const Integer d = OutlineNumber();
  // A number of 0 turns the button off. Negative numbers leave it on, since HelpBtnClick opens the
  // help file stored with such rows.
  HelpBtn->setEnabled(d != 0);
  View->setEnabled(CurrentButton == ModeLibrary && LibraryCodeViewable(d));
  SetExample();
}

// Sets the fields of a TAddHelpDlg before SetupWindow and reads isWindowsHLP after it; if that
// flag is set, the dialog is not run here. viewCode selects the library file view and turns line
// wrapping off.
void ShowRoutineHelp(QWidget* owner, const std::string& fileName, const std::string& funcName, Boolean libFile,
                     Boolean viewCode, const std::string& searchFor) {
  TAddHelpDlg help(owner);
  help.FileName = fileName;
  help.FuncName = funcName;
  help.LibFile = libFile;
  help.doWrap = !viewCode;
  help.doViewLibFile = viewCode;
  help.CSearchFor = searchFor;
  help.SetupWindow();
  if (!help.isWindowsHLP) ModalDialogs().Execute(help);
}

void TFuncInfoDlg::ViewClick() {
  std::string search = Cp1252FromQString(Example->text());
  // Drops the five characters of the leading "CALL ", so "CALL Pump(a : b)" is searched as "Pump(a
  // : b)". This counts on the word opening the example text.
  if (search.find("CALL ") != std::string::npos) search = search.substr(5);
  ShowRoutineHelp(this, ViewFileName, ViewFileName, false, true, search);
}

void TFuncInfoDlg::SetAutoLoadBtn(bool offered) {
  // Offered where a library list exists to edit; it cannot be changed where
  // the program may not store files.
  AutoLoadBtn->setVisible(offered && !LibraryListFileForRead().empty());
  AutoLoadBtn->setEnabled(ProgramFolderWritable);
}

void TFuncInfoDlg::AutoLoadBtnClick() {
  TLibMangDlg dialog(this);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted) return;
  // Copied before ApplyLibraryList so that the comparison below can notice a changed textbook.
  const std::string heldBook = TextBookFileName;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const Boolean applied = ApplyLibraryList();
  // Restored before the result is tested; returning first would leave the wait cursor on the
  // screen.
  QApplication::restoreOverrideCursor();
  if (!applied) return;
  // A textbook ticked or unticked brings or takes its menu.
  if (TextBookFileName != heldBook)
    if (TWindowHost* main = WindowHost())
      TextBookFileName.empty() ? main->RemoveTextBookMenu() : main->AddTextBookMenu();
  FrontEndHost().ShowEquationsWindow();
  // Help > Help for External Libraries lists the help of what is loaded now.
  if (TWindowHost* main = WindowHost()) main->BuildLibraryHelpMenu();
  Externalfunctions->setEnabled(ExternalFunctionList != nullptr || ExternalProcedureList != nullptr);
  // Forces UserlibraryClick to rebuild the outline. With ModeLibrary still current it would keep
  // the rows from before the list was applied.
  CurrentButton = 0;
  Userlibrary->setEnabled(true);
  Userlibrary->setChecked(true);
  UserlibraryClick();
}

// Opens help rather than code, with no search text. HelpBtnClick passes libFile as true when the
// file is the routine's library file because no help file name of at least three characters is
// given.
void TFuncInfoDlg::HelpOnRoutine(const std::string& fileName, const std::string& funcName, Boolean libFile) {
  ShowRoutineHelp(this, fileName, funcName, libFile, false, {});
}

// What opens depends on the mode: a dialog for an incompressible substance, a fixed topic for the
// NASA group, and otherwise the entry of the selected substance in SubstanceTable. Other modes do
// nothing beyond hiding the classification label.
void TFuncInfoDlg::FluidInfoClick() {
  FuncClassLabel->hide();
  if (CurrentButton == ModeIncompressible) {
    const QListWidgetItem* substance = ListBox2->currentItem();
    if (!substance) return;
    TSolidLiquidInfoDlg info(this);
    // Despite the field's name, the text handed over is the selected row of ListBox2, a substance.
    info.PropertyName = Cp1252FromQString(substance->text());
    ModalDialogs().Execute(info);
    return;
  }
  if (CurrentButton != ModeThermo) return;
  if (NASARB->isChecked()) {
    ShowHtmlHelp(this, ProgramHelpFile(), 15, 590);
    return;
  }
  SubstanceNo = ListBox2->currentRow();
  const Integer n = RowNumber(ListBox2);
  // SubstanceTable is read from 1 to NSubstances, so a row that carries no number, giving 0, ends
  // here.
  if (SubstanceNo < 0 || n < 1 || n > NSubstances) return;
  // A positive HelpID is a help topic, opened when FluidInfoText returns nothing. A negative one
  // counts SubstanceDescriptions from 1, so -3 shows element 2. With 0 nothing opens.
  const Integer h = SubstanceTable[n].HelpID;
  // A fluid's help page names only the kind of its model; its own constants
  // say what the program knows of it.
  const std::string info = h > 0 ? FluidInfoText(n) : std::string();
  if (!info.empty()) {
    ShowAlert(info, 1, false);
  } else if (h > 0) {
    ShowHtmlHelp(this, ProgramHelpFile(), 15, h);
  } else if (h < 0 && static_cast<std::size_t>(-h) <= SubstanceDescriptions.size()) {
    ShowAlert(SubstanceDescriptions[static_cast<std::size_t>(-h - 1)], 1, false);
  }
}

// Rebuilds the property list and the independent-property boxes for the current group and
// substance. The selected property is found again by its text, as its row may differ between
// groups; if the new group lacks it, row 0 is taken. The example is left to the callers.
void TFuncInfoDlg::UpdateIndependentProperties() {
  updating_ = true;
  if (ListBox2->count() > 0 && ListBox2->currentRow() < 0) ListBox2->setCurrentRow(0);
  const Group g = CheckedGroup();
  const QString kept = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
  Fill(ListBox1, PropertyRows(g));
  const auto found = ListBox1->findItems(kept, Qt::MatchExactly);
  ListBox1->setCurrentRow(found.isEmpty() || kept.isEmpty() ? 0 : ListBox1->row(found.first()));
  updating_ = false;
  // Reset first, so that an empty substance list leaves default boxes instead of those of the
  // previous substance.
  boxes_ = IPBoxes();
  if (ListBox2->currentRow() >= 0) boxes_ = BuildIPBoxes(RowNumber(ListBox1), FluidTypeOf(g, RowNumber(ListBox2)), g);
  ShowIPBoxes();
}

// Draws boxes_ into the two combo boxes. boxes_ is the master copy and the controls are rebuilt
// from it, so a change has to be made in boxes_ before this call.
void TFuncInfoDlg::ShowIPBoxes() {
  updating_ = true;
  auto fill = [](QComboBox* box, const std::vector<Integer>& codes, int sel) {
    box->clear();
    for (Integer c : codes) box->addItem(QStringFromCp1252(IPEntryText(c)), static_cast<int>(c));
    box->setCurrentIndex(sel);
  };
  fill(IPBox1, boxes_.Box1, boxes_.Sel1);
  fill(IPBox2, boxes_.Box2, boxes_.Sel2);
  IndependentPropBox->setVisible(boxes_.GroupVisible);
  IPBox1->setVisible(boxes_.Box1Visible);
  IPBox1->setEnabled(boxes_.Box1Enabled);
  IPBox2->setVisible(boxes_.Box2Visible);
  updating_ = false;
}

void TFuncInfoDlg::ListBox1Click() {
  if (CurrentButton == ModeThermo) UpdateIndependentProperties();
  if (CurrentButton == ModeIncompressible) ListSolids();
  // While CurrentButton is 0 nothing is recorded, and a list without a current row is recorded as
  // row 0.
  if (CurrentButton >= 1 && CurrentButton <= 6) SelectedFuncNo[CurrentButton] = std::max(ListBox1->currentRow(), 0);
  // No substance matches the selected property. The notice takes the place of the list, and the
  // example is emptied so that Paste does not copy the call of the property chosen before.
  if (ListBox2->count() == 0) {
    ListBox2->addItem("*** No information for this property ***");
    Example->clear();
    return;
  }
  SetExample();
}

void TFuncInfoDlg::ListBox2Click() {
  // A new category starts at its first function, so the remembered row is reset with it. updating_
  // holds back ListBox1's handler, and SetExample runs once at the end.
  if (CurrentButton == ModeMath) {
    updating_ = true;
    Fill(ListBox1, MathFunctionRows(std::max(ListBox2->currentRow(), 0)));
    SelectedFuncNo[ModeMath] = 0;
    ListBox1->setCurrentRow(ListBox1->count() > 0 ? 0 : -1);
    updating_ = false;
  } else if (CurrentButton == ModeIncompressible) {
    SolidSubstanceNo = std::max(ListBox2->currentRow(), 0);
  } else if (CurrentButton == ModeThermo) {
    SubstanceNo = std::max(ListBox2->currentRow(), 0);
    UpdateIndependentProperties();
  }
  SetExample();
}

void TFuncInfoDlg::IPBox1Change() {
  // The user's choice goes into boxes_ first; IPBox1Changed then works on it for the selected
  // function, and ShowIPBoxes redraws both boxes from the result.
  boxes_.Sel1 = IPBox1->currentIndex();
  IPBox1Changed(boxes_, RowNumber(ListBox1));
  ShowIPBoxes();
  SetExample();
}

void TFuncInfoDlg::IPBox2Change() {
  boxes_.Sel2 = IPBox2->currentIndex();
  IPBox2Changed(boxes_);
  ShowIPBoxes();
  SetExample();
}

// Writes the example for the list and outline modes. The View button is hidden and ViewFileName
// emptied at the start, and only the library branch shows the button again. In a picture group
// none of the branches applies and the text stays as PicLibScrollChange left it.
void TFuncInfoDlg::SetExample() {
  if (updating_) return;
  KeepSelectionsInView();
  View->hide();
  ViewFileName.clear();
  if (CurrentButton == ModeLibrary) {
    View->show();
    if (Outline1->topLevelItemCount() == 0) {
      Example->setText("There are no ZOV library files.");
      return;
    }
    // ViewFileName goes along with the number because ViewClick uses it as the file to open.
    Example->setText(QStringFromCp1252(LibraryRoutineExample(OutlineNumber(), ViewFileName, ListSeparator)));
    return;
  }
  if (CurrentButton == ModeExternal) {
    if (Outline1->topLevelItemCount() == 0) {
      Example->setText("There are no external library routines");
      return;
    }
    Boolean failed = false;
    const std::string text = ExternalRoutineExample(OutlineNumber(), failed);
    if (failed) {
      // The example keeps its previous text.
      ShowAlert(ErrorText, 0, true);
      // Cleared after the alert, which still needs ErrorText.
      ClearErrorState();
      return;
    }
    Example->setText(QStringFromCp1252(SeparatorPass(text, ListSeparator)));
    return;
  }
  if (CurrentButton == ModeMath) {
    Example->setText(ListBox1->currentItem() ? QStringFromCp1252(MathExample(RowNumber(ListBox1), ListSeparator))
                                             : QString());
    return;
  }
  if (CurrentButton == ModeIncompressible) {
    const Integer r = RowNumber(ListBox1);
    // RowNumber gives 0 both for the first record and for no selection, so currentItem has to
    // decide whether a property is chosen at all.
    if (!ListBox1->currentItem() || r < 0 || r >= static_cast<Integer>(solids_.size())) {
      Example->setText("The property data in USERLIB\\ZOV_SYSTEM\\INCOMPRESSIBLE directory was not loaded");
      return;
    }
    const SolidPropertyRec& rec = solids_[static_cast<std::size_t>(r)];
    const std::string substance =
        ListBox2->currentItem() ? Cp1252FromQString(ListBox2->currentItem()->text()) : std::string();
    Example->setText(QStringFromCp1252(SolidExample(SolidPropertyRowText(rec), rec.Symbol, rec.NArgs, substance,
                                                    Cp1252FromQString(IndexEdit->text()), ListSeparator)));
    return;
  }
  if (CurrentButton != ModeThermo) return;
  ThermoChoice c;
  c.G = CheckedGroup();
  c.Substance = ListBox2->currentItem() ? Cp1252FromQString(ListBox2->currentItem()->text()) : std::string();
  if (ListBox2->currentItem()) c.FluidType = FluidTypeOf(c.G, RowNumber(ListBox2));
  c.Function = ListBox1->currentItem() ? RowNumber(ListBox1) : 0;
  // A code is taken only from a box that is shown and whose selection lies inside its list.
  // Otherwise the field keeps its ThermoChoice default, so with the second box hidden Code2 is not
  // assigned.
  if (boxes_.GroupVisible && boxes_.Box1Visible && boxes_.Sel1 >= 0 && boxes_.Sel1 < int(boxes_.Box1.size()))
    c.Code1 = boxes_.Box1[boxes_.Sel1];
  if (boxes_.GroupVisible && boxes_.Box2Visible && boxes_.Sel2 >= 0 && boxes_.Sel2 < int(boxes_.Box2.size()))
    c.Code2 = boxes_.Box2[boxes_.Sel2];
  c.Index = Cp1252FromQString(IndexEdit->text());
  Example->setText(QStringFromCp1252(ThermoExample(c, ListSeparator)));
}

// The mathematics, incompressible and thermophysical modes look up a topic number and end at the
// call on the last line. Library and external routines have help files of their own and return
// before it.
void TFuncInfoDlg::HelpBtnClick() {
  Integer topic = 0;
  if (CurrentButton == ModeMath) {
    const Integer n = RowNumber(ListBox1);
    if (n >= 1 && n <= NBuiltInFunctions && BuiltInFunctions[n]) {
      const Integer h = BuiltInFunctions[n]->HelpContext;
      // A negative context counts BuiltInHelpFiles from 1: -2 opens element 1, and a count beyond
      // the list opens nothing.
      if (h < 0) {
        const auto k = static_cast<std::size_t>(-h);
        // A function documented in a file of its own: the help window finds its topic.
        if (k <= BuiltInHelpFiles.size())
          HelpOnRoutine(BuiltInHelpFiles[k - 1], std::string(BuiltInFunctions[n]->Name.view()), false);
        return;
      }
      topic = h;
    }
  } else if (CurrentButton == ModeIncompressible) {
    const Integer r = RowNumber(ListBox1);
    if (r >= 0 && r < static_cast<Integer>(solids_.size())) topic = solids_[static_cast<std::size_t>(r)].HelpContext;
  } else if (CurrentButton == ModeThermo) {
    const Integer n = RowNumber(ListBox1);
    if (n >= 1 && n <= NPropertyFunctions && PropertyFunctions[n]) topic = PropertyFunctions[n]->HelpID;
  } else if (CurrentButton == ModeLibrary || CurrentButton == ModeExternal) {
    const Integer d = OutlineNumber();
    const QTreeWidgetItem* item = Outline1->currentItem();
    // A negative number marks a row that names its help file itself; it is opened without a
    // routine name.
    if (d < 0 && item) {
      HelpOnRoutine(Cp1252FromQString(item->data(0, Qt::UserRole + 1).toString()), "", false);
    } else if (CurrentButton == ModeLibrary && d > LibraryBlockBase) {
      // Numbers above LibraryBlockBase belong to blocks: the base plus 4 means BlockList[4]. Lower
      // positive numbers index FunctionTable.
      const std::size_t b = static_cast<std::size_t>(d - LibraryBlockBase);
      if (b < BlockList.size() && BlockList[b]) {
        const BlockRec& block = *BlockList[b];
        // A help name shorter than three characters counts as none. The source file of the block
        // is opened in its place, and the last argument says that it is a library file.
        const bool ownHelp = block.HelpFile.view().size() >= 3;
        HelpOnRoutine(std::string(ownHelp ? block.HelpFile.view() : block.inFileName.view()),
                      AsciiUpperText(block.Name.view()), !ownHelp);
      }
    } else if (CurrentButton == ModeLibrary && d > 0 && d <= NFunctions && FunctionTable[d]) {
      const FunctionRec& f = *FunctionTable[d];
      // Either name being empty ends the request. Past this test, a help name of one or two
      // characters leads to the library file.
      if (f.LibraryFile.empty() || f.HelpFile.empty()) return;
      const bool ownHelp = f.HelpFile.size() >= 3;
      HelpOnRoutine(ownHelp ? f.HelpFile : f.LibraryFile, AsciiUpperText(f.Name.view()), !ownHelp);
    } else if (CurrentButton == ModeExternal && d > 0) {
      // One counter runs through both lists, functions first. With 4 functions, d = 6 is the
      // second procedure, so n must not be reset between the loops.
      Integer n = 0;
      for (const ExternalFunctionRec* r = ExternalFunctionList; r; r = r->Next)
        if (++n == d) HelpOnRoutine(Cp1252FromQString(QString::fromStdWString(r->HelpFile)), std::string(r->Name.view()), false);
      for (const ExternalProcedureRec* r = ExternalProcedureList; r; r = r->Next)
        if (++n == d) {
          // This routine has a topic in the program's own help, so no separate help file is opened
          // for it.
          if (AsciiUpperText(r->Name.view()) == "CURVEFIT1D") {
            ShowHtmlHelp(this, ProgramHelpFile(), 15, 483);
            return;
          }
          HelpOnRoutine(Cp1252FromQString(QString::fromStdWString(r->HelpFile)), std::string(r->Name.view()), false);
        }
    }
    return;
  }
  // Reached with topic 0 when no help was found or a picture group is active; the help file then
  // opens with command 0 in place of 15.
  ShowHtmlHelp(this, ProgramHelpFile(), topic > 0 ? 15 : 0, topic);
}

void TFuncInfoDlg::PasteClick() {
  // The Equations window pastes it from the clipboard, as its own Paste does.
  QGuiApplication::clipboard()->setText(Example->text());
  // Closes with Accepted, while Done is connected to reject, so the result tells the two apart.
  accept();
}

// Returns the one dialog, creating it on first use; parent is ignored while it exists. QPointer
// turns null when the parent deletes the dialog, and the next call makes another. FormActivate
// relies on this long life when it shows a picture group as it was left.
TFuncInfoDlg& FuncInfoDlg(QWidget* parent) {
  // Owned by the main window; made again should that window be replaced.
  static QPointer<TFuncInfoDlg> dialog;
  if (!dialog) dialog = new TFuncInfoDlg(parent);
  return *dialog;
}

// ---- picture libraries ----

void TFuncInfoDlg::HidePictureMode() {
  for (QWidget* w : std::initializer_list<QWidget*>{PicLibBox, PicGroup, PicLibScroll, PicLibSubMenuBox, ViewPicLib,
                                                    HelpPicLib, IndexBtn, GridGroup, ListFuncHelp})
    w->hide();
  for (QLabel* label : ID) label->hide();
}

// Groups 1, 2 and 3 become modes 6, 7 and 8 in CurrentButton, the range that FormActivate tests
// when it restores a group.
void TFuncInfoDlg::PictureGroupClick(Integer group) {
  if (group < 1 || group > 3) return;
  // The group already shown keeps its catalogue and entry.
  if (CurrentButton == 5 + group) return;
  for (QWidget* w : std::initializer_list<QWidget*>{ListBox1, ListBox2, Outline1, NASARBGroup, IndependentPropBox,
                                                    FuncClassLabel, FluidInfo, View, IndexEdit, IndexLabel, SolidLiqIndex,
                                                    HelpBtn})
    w->hide();
  SetAutoLoadBtn(true);
  CurrentPicGroup = group;
  CurrentButton = 5 + group;
  PicLibBox->clear();
  for (const CatalogueItem& c : pictureCatalogues_[static_cast<std::size_t>(group - 1)])
    PicLibBox->addItem(QStringFromCp1252(c.Name));
  PicLibBox->show();
  for (QPushButton* b : {ViewPicLib, HelpPicLib, IndexBtn}) b->show();
  for (QLabel* label : ID) label->show();
  PicLibBox->setCurrentIndex(0);
  // Setting the index in code sends no activated signal, so the first catalogue is loaded by this
  // call.
  PicLibBox1Change();
}

void TFuncInfoDlg::PicLibBox1Change() {
  Example->clear();
  const int k = PicLibBox->currentIndex();
  // The clamp keeps the index within the three lists: a CurrentPicGroup of 0 is read as 1 and
  // gives list 0.
  const auto& items = pictureCatalogues_[static_cast<std::size_t>(std::clamp<Integer>(CurrentPicGroup, 1, 3) - 1)];
  if (k < 0 || static_cast<std::size_t>(k) >= items.size()) return;
  const CatalogueItem& item = items[static_cast<std::size_t>(k)];
  std::string native;
  // A catalogue that has gone leaves what was shown.
  if (!FindFile(JoinFileName(item.Folder, item.Name + ".TOC"), native, {}, FileKind::File)) return;
  if (item.ValueTable) {
    ShowValueTable(native);
    return;
  }
  // Read into a local object, so that a failed read leaves Catalogue and the controls as they
  // were.
  PictureCatalogue read;
  if (!ReadPictureCatalogue(native, read)) return;
  GridGroup->hide();
  ListFuncHelp->hide();
  for (QPushButton* b : {ViewPicLib, HelpPicLib, IndexBtn}) b->show();
  for (QLabel* label : ID) label->show();
  Catalogue = std::move(read);
  // Stops before the last label, which is set below as a link.
  for (std::size_t i = 0; i + 1 < ID.size(); ++i) ID[i]->setText(QStringFromCp1252(Catalogue.ID[i]));
  // Escaped because the label shows rich text; a & or < in the link would otherwise be taken as
  // markup.
  const QString link = QStringFromCp1252(Catalogue.ID[3]).toHtmlEscaped();
  ID[3]->setText(link.isEmpty() ? QString() : "<a href=\"#\" style=\"color:blue\">" + link + "</a>");
  updating_ = true;
  PicLibSubMenuBox->clear();
  for (const std::string& section : Catalogue.Sections) PicLibSubMenuBox->addItem(QStringFromCp1252(section));
  // With an empty box the current index would be -1, and it serves as the section number in the
  // entry lookups. The filler makes it 0, and as a single entry it keeps the box hidden.
  if (PicLibSubMenuBox->count() == 0) PicLibSubMenuBox->addItem("dummy");
  PicLibSubMenuBox->setVisible(PicLibSubMenuBox->count() > 1);
  PicLibSubMenuBox->setCurrentIndex(0);
  updating_ = false;
  PicLibSubMenuBoxChange();
}

void TFuncInfoDlg::PicLibSubMenuBoxChange() {
  int s = PicLibSubMenuBox->currentIndex();
  // A separator is no section of its own: the one after it is meant.
  if (PicLibSubMenuBox->currentText().startsWith('-') && s + 1 < PicLibSubMenuBox->count())
    PicLibSubMenuBox->setCurrentIndex(++s);
  // The bar covers the section's entries from 0: 5 entries give positions 0 to 4, while a single
  // entry gives a maximum of 0 and hides the bar.
  const Integer n = PicLibListCount(Catalogue.Entries, s);
  updating_ = true;
  PicLibScroll->setMinimum(0);
  PicLibScroll->setValue(0);
  PicLibScroll->setMaximum(std::max<Integer>(n - 1, 0));
  updating_ = false;
  PicLibScroll->setVisible(n - 1 > 0);
  // The bar's signals were held back by updating_, and a bar already at 0 sends none, so the first
  // entry is drawn by this call.
  PicLibScrollChange();
}

// Shows the entry at the bar's position in the current section, with its picture, title and
// example. A blank section, one starting with two dashes, or a missing entry clears these and
// empties ViewFileName.
void TFuncInfoDlg::PicLibScrollChange() {
  const QString section = PicLibSubMenuBox->currentText();
  const TPicInfo* entry = GetPicInfo(Catalogue.Entries, PicLibScroll->value(), PicLibSubMenuBox->currentIndex());
  if (section == " " || section.startsWith("--") || !entry) {
    PicLibScroll->hide();
    PicLibImage->hide();
    Example->clear();
    PicGroup->setTitle(QString());
    ViewFileName.clear();
    // A catalogue without entries has nothing to show.
    PicGroup->setVisible(entry != nullptr);
    return;
  }
  PicGroup->show();
  PicLibImage->show();
  std::string picture;
  QImage image;
  // A picture that is not found leaves the image null and 0 by 0 in size; the empty pixmap set
  // below then removes the picture of the previous entry.
  if (FindFile(entry->Directory + entry->BMP, picture, {}, FileKind::File)) image.load(QString::fromStdString(picture));
  // A picture that does not load shows as an empty box.
  const PicPlacement place = FitPicture(image.width(), image.height());
  PicLibImage->setGeometry(place.Left, place.Top, place.Width, place.Height);
  PicLibImage->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
  PicGroup->setTitle(QStringFromCp1252(entry->Name));
  // ViewPicLibClick passes this on as the routine name.
  ViewFileName = entry->Name;
  Example->setText(PicRoutineLoaded(entry->Example) ? QStringFromCp1252(entry->Example)
                                                    : QStringLiteral("****  This function has not been loaded. ****"));
}

void TFuncInfoDlg::ViewPicLibClick() {
  const TPicInfo* entry = GetPicInfo(Catalogue.Entries, PicLibScroll->value(), PicLibSubMenuBox->currentIndex());
  if (!entry) return;
  // The file is the library beside the entry's picture, and the search text is derived from the
  // example on display to find the routine in it.
  ShowRoutineHelp(this, entry->Directory + entry->LIB, ViewFileName, false, true,
                  PicViewSearchText(Cp1252FromQString(Example->text())));
}

// Serves both Info (false) and Index (true); the flag goes to PicHelpFileName, which returns the
// file to open.
void TFuncInfoDlg::HelpPicLibClick(bool index) {
  // Index on a value table opens the table's help.
  const auto& items = pictureCatalogues_[static_cast<std::size_t>(std::clamp<Integer>(CurrentPicGroup, 1, 3) - 1)];
  const int k = PicLibBox->currentIndex();
  if (k >= 0 && static_cast<std::size_t>(k) < items.size() && items[static_cast<std::size_t>(k)].ValueTable) {
    ValueTableHelpClick();
    return;
  }
  const TPicInfo* entry = GetPicInfo(Catalogue.Entries, PicLibScroll->value(), PicLibSubMenuBox->currentIndex());
  if (!entry) return;
  ShowRoutineHelp(this, PicHelpFileName(*entry, index), entry->Name, false, false, std::string());
}

void TFuncInfoDlg::ID4Click() {
  // Taken from the catalogue and not from the label, whose text holds the escaped form inside
  // markup.
  const std::string link = Catalogue.ID[3];
  if (!link.empty()) ExecuteAndWait(link);
  Ui().SetScreenCursor(ScreenCursor::Default);
}

// Replaces the picture controls with the three-column grid. The table is read into a local object
// first, so a failed read changes nothing on the screen.
void TFuncInfoDlg::ShowValueTable(const std::string& tocNativePath) {
  ValueTableView read;
  if (!ReadValueTable(tocNativePath, read)) return;
  ValueTable = std::move(read);
  for (QWidget* w : std::initializer_list<QWidget*>{PicGroup, PicLibScroll, PicLibSubMenuBox, ViewPicLib, HelpPicLib})
    w->hide();
  IndexBtn->show();
  for (QLabel* label : ID) label->hide();
  GridGroup->show();
  GridGroup->setTitle(QStringFromCp1252(ValueTable.Caption));
  // Keeps the grid's cell signal from running GridListClick while rows are removed and replaced.
  updating_ = true;
  GridList->clearContents();
  GridList->setHorizontalHeaderLabels({QStringFromCp1252(ValueTable.Header[0]), QStringFromCp1252(ValueTable.Header[1]),
                                       QStringFromCp1252(ValueTable.Header[2])});
  GridList->setRowCount(static_cast<int>(ValueTable.Rows.size()));
  for (int r = 0; r < GridList->rowCount(); ++r)
    for (int c = 0; c < 3; ++c)
      GridList->setItem(r, c,
                        new QTableWidgetItem(QStringFromCp1252(
                            ValueTable.Rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
  updating_ = false;
  // Names wide, the second value narrow, the first value takes the rest.
  GridGroup->setMinimumWidth(480);
  GridList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  GridList->setColumnWidth(0, 250);
  GridList->setColumnWidth(2, 75);
  const bool help = !ValueTable.HelpFile.empty();
  ListFuncHelp->setVisible(help);
  // For a table with a help file, Auto Load gives way to the Help button.
  if (help) AutoLoadBtn->hide();
  Example->clear();
}

void TFuncInfoDlg::GridListClick() {
  // Without a current row the lookup returns null, and the example is then built with an empty
  // name.
  const QTableWidgetItem* item = GridList->item(GridList->currentRow(), 0);
  Example->setText(
      QStringFromCp1252(ValueTableExample(ValueTable.Caption, item ? Cp1252FromQString(item->text()) : std::string())));
}

void TFuncInfoDlg::ValueTableHelpClick() {
  // Named after the table's caption, with the catalogue as the routine.
  ShowRoutineHelp(this, ValueTableHelpFile(ValueTable), Cp1252FromQString(PicLibBox->currentText()), false, false,
                  std::string());
}

void TFuncInfoDlg::KeepSelectionsInView() {
  // After the layout has settled: showing or hiding the property boxes
  // changes the lists' height.
  QTimer::singleShot(0, this, [this] {
    for (QListWidget* list : {ListBox1, ListBox2})
      if (list->isVisible() && list->currentItem()) list->scrollToItem(list->currentItem());
  });
}
