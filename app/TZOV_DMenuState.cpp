// The enabled state of the Calculate, Tables, Plots and Windows menus as each
// opens, from the model and the windows as they are at that moment, and the
// Windows menu's lists of Solution tabs and plots.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <string>

#include "app/TZOV_D.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/Warnings.h"
#include "diagram/records/DiagramItems.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/StateSections.h"
#include "frontend/CompilePass.h"
#include "plots/records/PlotRecords.h"
#include "shell/DiagramWindowMenu.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TResidualForm.h"
#include "windows/ui/TSolutionForm.h"
#include "core/ModelLifecycle.h"
#include "macro/ui/TMacroWindow.h"

namespace {

// A name without an action is passed over silently, so a misspelt name shows up just as an item
// whose state does not change.
void Enable(const TZOV_D* w, const char* name, bool on) {
  if (QAction* a = w->Action(name)) a->setEnabled(on);
}

using PermissionFlags = decltype(DistributableEntry::Flags);

// The permissions of the running distributable program's current document
// (its entry's flags); all granted outside a distributable program. Decoded
// once for each menu update.
PermissionFlags Permissions() {
  PermissionFlags all;
  all.fill(1);
  if (!RunningDistributable) return all;
  // An index outside 1 to DistributableEntryCount falls back to entry 1. With three entries, 0 and
  // 4 both give entry 1, and 3 gives entry 3.
  const Integer index = DistributableFileIndex >= 1 && DistributableFileIndex <= DistributableEntryCount
                            ? DistributableFileIndex
                            : 1;
  return CurrentDistributableSettings().Entries[static_cast<std::size_t>(index)].Flags;
}

// Positions in the flag array that Permissions returns; a nonzero value there grants the
// permission.
constexpr int EqnVisibleFlag = 0, FmtEqnVisibleFlag = 2, LookupFlag = 8, SolutionFlag = 11, ArraysFlag = 12;
constexpr int ReportFlag = 10;

// Removes and frees the submenu of an item.
void DropSubmenu(QAction* item) {
  if (QMenu* old = item->menu()) {
    // The item lets go of the submenu before it is freed, so the action is not left with a pointer
    // to a deleted menu.
    item->setMenu(static_cast<QMenu*>(nullptr));
    // The deletion waits for the event loop, so a submenu still handling a click is not destroyed
    // under it.
    old->deleteLater();
  }
}

// The plot the Plot window shows (the document's current tab); nil without plots.
const MultiplePlotRec* CurrentPlotRec() {
  // The empty list must leave first: the clamp below needs an upper bound of at least 1.
  if (PlotList.empty()) return nullptr;
  // CurrentPlot counts from 1. With three plots, 0 is taken as 1 and 7 as 3, and the list is then
  // read at n - 1.
  const Integer n = std::clamp<Integer>(DocumentWindows.CurrentPlot, 1, static_cast<Integer>(PlotList.size()));
  return PlotList[static_cast<std::size_t>(n - 1)].get();
}

// A plot's kind is its first curve's.
Byte PlotKindOf(const MultiplePlotRec* plot) {
  const PlotInfoRec* first = plot != nullptr ? plot->PlotWInfo.FirstPlotInfo : nullptr;
  // Without a plot or a first curve the answer is Both, so UpdatePlotsMenu takes neither its 3-D
  // nor its contour path.
  return first != nullptr ? first->PlotType : Both;
}

// A 3-D plot of points rather than a surface.
bool Has3DPoints(const MultiplePlotRec* plot) {
  // Walks the chain of curves and stops at the first Plot3D curve with a YScale of 2; a null plot
  // gives an empty walk and false.
  for (const PlotInfoRec* c = plot != nullptr ? plot->PlotWInfo.FirstPlotInfo : nullptr; c != nullptr; c = c->next)
    if (c->PlotType == Plot3D && c->YScale == 2) return true;
  return false;
}

}  // namespace

Boolean HasTablesOf(Integer kind) {
  // The range test comes first and protects the array access, so callers may pass a kind that has
  // no store.
  return kind >= 1 && kind <= NTableKinds && TableStores[kind] != nullptr && !TableStores[kind]->Tables.empty();
}

Boolean AnyTableWindowExists() {
  return WindowTable[4] != nullptr || WindowTable[6] != nullptr || WindowTable[8] != nullptr ||
         WindowTable[10] != nullptr;
}

Boolean AnyPlotExists() { return !PlotList.empty(); }

Boolean SolutionOnView() { return ModelSolved || ValuesComputed; }

Boolean TZOV_D::ResidualsAvailable() const {
  // Without a solution the residuals still count as available while their window holds lines from
  // earlier.
  if (SolutionOnView()) return true;
  TResidualForm* residuals = ResidualForm();
  return residuals != nullptr && residuals->LineCount() > 0;
}

void TZOV_D::UpdateCalculateMenu() {
  const bool parametric = HasTablesOf(TableKindParametric);
  const bool hasVariables = MainBlock != nullptr && MainBlock->NVars > 0;
  Enable(this, "CheckUnits", !RunningDistributable);
  for (const char* name : {"SolveTable1", "MinMaxTable1", "UncertaintyPropagationTable1"})
    Enable(this, name, parametric);
  // Updating the guesses needs a solved model, while the two resets below need just variables.
  Enable(this, "UpdateGuesses1", hasVariables && ModelSolved);
  Enable(this, "ResetGuesses1", hasVariables);
  Enable(this, "ResetLimits1", hasVariables);
}

// Sets the items from the tables that exist and then, in a distributable program, switches items
// off again. The restrictions must stay last, or the general rules would undo them.
void TZOV_D::UpdateTablesMenu() {
  const bool parametric = HasTablesOf(TableKindParametric);
  const bool lookup = HasTablesOf(TableKindLookup);
  for (const char* name : {"MinMaxTable1", "StoreParametricTable1", "ParametricTable1", "AlterValues1",
                           "InsertDeleteRuns1", "InsertDeleteVars1", "DeleteParametricTable1"})
    Enable(this, name, parametric);
  Enable(this, "SolveTable1", parametric);
  for (const char* name : {"InsertDeleteLookupRows1", "InsertDeleteLookupCols1", "DeleteLookupTable1"})
    Enable(this, name, lookup);
  bool anyTable = false;
  // One table of whichever kind is enough for the regression and save items.
  for (Integer kind = 1; kind <= NTableKinds; ++kind) anyTable = anyTable || HasTablesOf(kind);
  Enable(this, "LinearRegression1", anyTable);
  Enable(this, "SaveTable", anyTable);
  // These four need no existing table. They are switched on at each update because the
  // distributable branch below can switch them off.
  Enable(this, "NewParametricTable1", true);
  Enable(this, "RetrieveParametricTable1", true);
  Enable(this, "NewLookupTable1", true);
  Enable(this, "OpenLookupTable1", true);
  if (RunningDistributable) {
    for (const char* name : {"NewParametricTable1", "RetrieveParametricTable1", "StoreParametricTable1",
                             "DeleteParametricTable1", "InsertDeleteVars1", "InsertDeleteRuns1", "NewLookupTable1",
                             "InsertDeleteLookupRows1", "InsertDeleteLookupCols1", "DeleteLookupTable1",
                             "LinearRegression1"})
      Enable(this, name, false);
    const bool lookupAllowed = Permissions()[LookupFlag] != 0;
    Enable(this, "OpenLookupTable1", lookupAllowed);
    // Tables1 is the menu heading itself, which must be enabled for the permitted Open Lookup item
    // to be reached.
    if (lookupAllowed) Enable(this, "Tables1", true);
    UpdateWindowPermissions();
  }
}

void TZOV_D::UpdatePlotsMenu() {
  const bool tables = AnyTableWindowExists();
  const bool plots = AnyPlotExists();
  // A new plot needs a table window to draw from, whereas a property plot does not and stays
  // enabled.
  Enable(this, "NewPlotWindow1", tables);
  Enable(this, "PropertyPlot1", true);
  Enable(this, "OverlayPlot1", plots && tables);
  for (const char* name : {"ModifyPlot1", "ModifyAxes1", "DeletePlotWindow1", "CurveFit1"}) Enable(this, name, plots);
  const MultiplePlotRec* current = CurrentPlotRec();
  const Byte kind = PlotKindOf(current);
  // Narrows what the loop above has just enabled: a 3-D plot has no axes dialog, and its Modify
  // Plot item needs a curve of points.
  if (plots && kind == Plot3D) {
    Enable(this, "ModifyAxes1", false);
    Enable(this, "ModifyPlot1", Has3DPoints(current));
  }
  // Over a contour plot the item offers an X-Y plot or another contour.
  if (QAction* overlay = Action("OverlayPlot1")) {
    const bool contour = plots && (kind == ContourPlot || kind == BandedPlot);
    // The choice is built once and kept while the current plot stays a contour plot; on another
    // kind of plot it is dropped and the item works directly again.
    if (contour && overlay->menu() == nullptr) {
      auto* choice = new QMenu(this);
      choice->setObjectName("OverlayChoice");
      // Overlay X-Y plot is Overlay Plot's own command (refused while busy).
      choice->addAction("Overlay X-Y plot", this, [this] { OverlayPlot1Click(); });
      choice->addAction("Overlay contour", this, [this] { OverlayContourClick(); });
      overlay->setMenu(choice);
    } else if (!contour) {
      DropSubmenu(overlay);
    }
  }
  // Only the Plot window shows a plot tool bar; it has none before it exists.
  if (QAction* bar = Action("ShowToolBar1")) bar->setText(QStringFromCp1252(GetMessageText(601)));
}

void TZOV_D::BuildSolutionMenu() {
  QAction* item = Action("Solution1");
  if (item == nullptr) return;
  DropSubmenu(item);
  TSolutionForm* solution = SolutionForm();
  if (solution == nullptr) return;
  const std::vector<std::string> tabs = solution->TabCaptions();
  // With fewer than two tabs there is nothing to choose, so the item stays a plain command without
  // a submenu.
  if (tabs.size() < 2) return;
  auto* list = new QMenu(this);
  list->setObjectName("SolutionTabs");
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    // Doubling the & makes the menu show it instead of taking it as an accelerator mark.
    QAction* tab = list->addAction(QStringFromCp1252(tabs[k]).replace("&", "&&"));
    tab->setData(static_cast<int>(k) + 1);
    connect(tab, &QAction::triggered, this, [this, k] { ShowSolutionWindow(static_cast<Integer>(k) + 1); });
  }
  item->setMenu(list);
}

// The tag counts tabs from 1 and SelectTab from 0, so tag 3 selects index 2.
void TZOV_D::ShowSolutionWindow(Integer tag) {
  TSolutionForm* solution = SolutionForm();
  if (solution == nullptr) return;
  solution->SelectTab(tag - 1);
  ShowChildOnTop(solution);
}

namespace {

// The captions the Plot Windows list shows, one a plot.
std::vector<std::string> PlotMenuCaptions() {
  std::vector<std::string> captions;
  // A plot without a caption of its own is named by its position: the third one becomes "Plot
  // Window 3".
  for (std::size_t k = 0; k < PlotList.size(); ++k)
    captions.push_back(PlotList[k] && !PlotList[k]->UserCaption.empty() ? PlotList[k]->UserCaption.str()
                                                                         : "Plot Window " + std::to_string(k + 1));
  return captions;
}

}  // namespace

void TZOV_D::BuildPlotWindowsMenu() {
  QAction* item = Action("PlotWindows1");
  if (item == nullptr) return;
  DropSubmenu(item);
  // Kept so that UpdateWindowItems can compare it with the present captions and rebuild the list
  // just when a plot was added, removed or renamed.
  plotMenuCaptions_ = PlotMenuCaptions();
  const std::size_t count = PlotList.size();
  if (count <= 1) {
    item->setShortcut(QKeySequence("Ctrl+Alt+1"));
  } else {
    // The first entry of the list takes over Ctrl+Alt+1. Qt treats a shortcut held by two enabled
    // actions as ambiguous and would run neither.
    item->setShortcut(QKeySequence());
    auto* list = new QMenu(this);
    list->setObjectName("PlotTabs");
    for (std::size_t k = 0; k < count; ++k) {
      const std::string& caption = plotMenuCaptions_[k];
      QAction* plot = list->addAction(QStringFromCp1252(caption).replace("&", "&&"));
      plot->setData(static_cast<int>(k) + 1);
      // Entries 1 to 9 get Ctrl+Alt+1 to Ctrl+Alt+9; a tenth plot has no single digit left and is
      // reached through the menu.
      if (k < 9) plot->setShortcut(QKeySequence(QString("Ctrl+Alt+%1").arg(k + 1)));
      connect(plot, &QAction::triggered, this, [this, k] { ShowPlotWindow(static_cast<Integer>(k) + 1); });
    }
    item->setMenu(list);
  }
  Enable(this, "PlotWindows1", count > 0);
}

void TZOV_D::UpdateWindowItems() {
  // A table item needs both a window and a stored table of its kind, because either can be there
  // without the other.
  for (Integer kind : {TableKindParametric, TableKindLookup})
    Enable(this, kind == TableKindParametric ? "ParametricTable1" : "LookupTable1",
           WindowTable[TableKindToWindowType(kind)] != nullptr && HasTablesOf(kind));
  Enable(this, "Arrays1", WindowTable[8] != nullptr);
  Enable(this, "IntegralTable1", WindowTable[10] != nullptr);
  Enable(this, "PlotWindows1", AnyPlotExists());
  // Ctrl+Alt+1..9 live on the list's items: the list follows the plots
  // without waiting for the Windows menu to open.
  if (PlotMenuCaptions() != plotMenuCaptions_) BuildPlotWindowsMenu();
  TableWindowSubmenusIfChanged();
}

// Brings the whole Windows menu up to date: the enabled states first, then the submenus, which are
// rebuilt from the present windows.
void TZOV_D::UpdateWindowsMenu() {
  const bool solution = SolutionOnView();
  Enable(this, "Solution1", solution);
  if (solution) BuildSolutionMenu();
  const bool residuals = ResidualsAvailable();
  Enable(this, "Residuals1", residuals);
  Enable(this, "ResidualsWindow1", residuals);
  Enable(this, "ResButton", residuals);
  TableWindowSubmenus();
  UpdateWindowItems();
  BuildPlotWindowsMenu();
  BuildDiagramWindowsMenu();
  Enable(this, "MacroWindow1", MacroRecording && MacroWindow != nullptr);
  // Must stay the last step: it enables and disables items set above, and running it earlier would
  // let the general rules override the permissions.
  if (RunningDistributable) UpdateWindowPermissions();
}

// Combines each permission with the state of the model or window behind the item, so a granted
// flag alone does not enable an item that has nothing to show.
void TZOV_D::UpdateWindowPermissions() {
  const PermissionFlags allowed = Permissions();
  auto permitted = [&allowed](int flag) { return allowed[static_cast<std::size_t>(flag)] != 0; };
  // One value serves the Solution and the Residuals items, so in a distributable program residuals
  // need the solution permission and a solution on view.
  const bool solution = permitted(SolutionFlag) && SolutionOnView();
  Enable(this, "Equations1", permitted(EqnVisibleFlag));
  Enable(this, "EqnWindowButton1", permitted(EqnVisibleFlag));
  Enable(this, "Search1", permitted(EqnVisibleFlag));
  Enable(this, "FormattedEquations1", permitted(FmtEqnVisibleFlag));
  Enable(this, "FmtEqnsWindowButton1", permitted(FmtEqnVisibleFlag));
  Enable(this, "LookupTable1", permitted(LookupFlag) && HasTablesOf(TableKindLookup));
  Enable(this, "Solution1", solution);
  Enable(this, "Residuals1", solution);
  Enable(this, "ResidualsWindow1", solution);
  Enable(this, "ResButton", solution);
  Enable(this, "Arrays1", permitted(ArraysFlag) && WindowTable[8] != nullptr);
  Enable(this, "IntegralTable1", permitted(ArraysFlag) && WindowTable[10] != nullptr);
  Enable(this, "ReportWindow1", permitted(ReportFlag) && WindowTable[ReportWindowNo] != nullptr);
  Enable(this, "ReportButton", permitted(ReportFlag) && WindowTable[ReportWindowNo] != nullptr);
}

void TZOV_D::BuildDiagramWindowsMenu() {
  QAction* item = Action("DiagramWindow1");
  if (item == nullptr) return;
  DropSubmenu(item);
  const std::vector<DiagramMenuItem> entries = DiagramWindowMenuItems(DiagramLists.HotAreaList);
  if (entries.empty()) {
    // With no list the item itself carries Ctrl+D; otherwise the entry with tag 0 gets it, so the
    // shortcut has one owner.
    item->setShortcut(QKeySequence("Ctrl+D"));
    return;
  }
  // The main diagram's entry takes over the item's shortcut.
  item->setShortcut(QKeySequence());
  auto* list = new QMenu(this);
  list->setObjectName("DiagramWindows");
  for (const DiagramMenuItem& e : entries) {
    QAction* window = list->addAction(QStringFromCp1252(e.Caption).replace("&", "&&"));
    window->setData(static_cast<int>(e.Tag));
    if (e.Tag == 0) window->setShortcut(QKeySequence("Ctrl+D"));
    // Copied for the handler, which runs long after the loop and its entries are gone.
    const Integer tag = e.Tag;
    connect(window, &QAction::triggered, this, [this, tag] { ShowDiagramWindow(tag); });
  }
  item->setMenu(list);
}

void TZOV_D::UpdateHelpMenu() { HelpMenuState(); }
