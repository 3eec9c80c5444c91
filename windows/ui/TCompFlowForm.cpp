/*
 * Shows blocks, their equation groups and the equations as a tree, with the variables and
 * residuals of the selected item in two grids. BuildFlowTree supplies tree_, and the tree items
 * hold nothing but indexes into it, so both must be built and dropped together. SelectItem turns
 * an item into currentBlock_, currentGroup_ and SelectedEquation, from which the grids are then
 * filled. The popup menus work on the equation or variable noted when the menu was opened. Hiding
 * the window drops the tree and the pointers kept with it; the next showing builds them anew.
 */
#include "windows/ui/TCompFlowForm.h"


#include <QHeaderView>
#include <QHideEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "units/UnitCheck.h"
#include "windows/EquationTextRewrite.h"
#include "windows/TextSearch.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr Integer FlowHelpContext = 12;
// Indexes of an item's block, group and equation in tree_. A group index of -1 marks a block item;
// an equation index that is -1 or not set marks an item that is no equation.
constexpr int BlockRole = Qt::UserRole, GroupRole = Qt::UserRole + 1, EqnRole = Qt::UserRole + 2;
constexpr std::size_t ValueWidth = 14;

// The four state pictures: satisfied, not satisfied, not evaluated, mismatch.
QIcon StateIcon(Integer state) {
  // Each picture is drawn on first use and then kept. States count from 1, so slot 0 stays empty.
  static QIcon icons[5];
  // Any other state gets picture 1, which keeps the index inside both arrays.
  if (state < 1 || state > 4) state = 1;
  if (icons[state].isNull()) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {Qt::black, QColor(0, 150, 0), QColor(200, 0, 0), QColor(140, 140, 140), QColor(230, 140, 0)};
    p.setBrush(colors[state]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 12, 12);
    p.setPen(QPen(Qt::white, 2));
    switch (state) {
      case 1: p.drawPolyline(QPolygon({QPoint(4, 7), QPoint(6, 10), QPoint(10, 4)})); break;
      case 2: p.drawLine(4, 4, 10, 10); p.drawLine(10, 4, 4, 10); break;
      case 3: p.drawLine(4, 7, 10, 7); break;
      default: p.drawLine(7, 3, 7, 8); p.drawPoint(7, 11); break;
    }
    icons[state] = QIcon(pm);
  }
  return icons[state];
}

// The caller passes the new item to setItem; the table then owns it and deletes the item it
// replaces.
QTableWidgetItem* Cell(const std::string& text, bool bold = false, QColor color = Qt::black) {
  auto* item = new QTableWidgetItem(QStringFromCp1252(text));
  item->setTextAlignment(Qt::AlignCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  QFont f = item->font();
  f.setBold(bold);
  item->setFont(f);
  item->setForeground(color);
  return item;
}

}  // namespace

TCompFlowForm::TCompFlowForm(QWidget* mainWindow) : TGForm(mainWindow, FlowWindowNo) {
  setObjectName("CompFlowForm");
  setWindowTitle("Computational Flow");
  setProperty("HelpContext", FlowHelpContext);
  setMinimumWidth(500);
  resize(760, 420);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter);
  TreeView1 = new QTreeWidget(splitter);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  // Makes Qt emit customContextMenuRequested, which is connected to ShowTreePopup below.
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* panel = new QWidget(splitter);
  panel->setObjectName("Panel1");
  auto* right = new QVBoxLayout(panel);
  right->setContentsMargins(4, 4, 4, 4);
  Grid = new QTableWidget(0, 4, panel);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeaderLabels({"Variable", "Block", "Value", "Units"});
  QFont bold = Grid->horizontalHeader()->font();
  bold.setBold(true);
  Grid->horizontalHeaderItem(0)->setFont(bold);
  Grid->horizontalHeaderItem(1)->setFont(bold);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(24);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  const int widths[] = {150, 60, 80, 110};
  for (int c = 0; c < 4; ++c) Grid->setColumnWidth(c, widths[c]);
  Grid->horizontalHeader()->setSectionsClickable(true);
  right->addWidget(Grid, 1);
  Grid2 = new QTableWidget(1, 4, panel);
  Grid2->setObjectName("Grid2");
  Grid2->setHorizontalHeaderLabels({"Abs. Resid", "Rel. Resid", "# Calls", "Units"});
  Grid2->verticalHeader()->hide();
  Grid2->setFixedHeight(50);
  Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int widths2[] = {120, 120, 80, 80};
  for (int c = 0; c < 4; ++c) Grid2->setColumnWidth(c, widths2[c]);
  right->addWidget(Grid2);
  splitter->setSizes({340, 412});
  // Both grids stay hidden until SelectItem has something to show in them.
  Grid->hide();
  Grid2->hide();

  PopupEqnInfo = new QMenu(this);
  JumptoEqns = PopupEqnInfo->addAction("Locate in  Equation Window", this, [this] { LocateEquation(); });
  VariableInformation1 = PopupEqnInfo->addAction("Variable Information", this, [this] {
    if (!PopupEqnHndl || currentBlock_ < 0) return;
    BlockRec* block = tree_[static_cast<std::size_t>(currentBlock_)].Block;
    std::vector<Integer> vars;
    // Keeps the first occurrence of each variable number and the order: 3, 5, 3 becomes 3, 5.
    for (Integer v : VariableOperands(*PopupEqnHndl, false))
      if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
    // One variable with a name starting with '@' is enough to stop the command: the message
    // appears and no variable of the equation is offered for editing.
    for (Integer v : vars)
      if (VariableRec* var = BlockVariableAt(block, v); var && !var->Name.str().empty() && var->Name.str()[0] == '@') {
        ShowAlert(GetMessageText(ModuleVariableMessage), 1, false);
        return;
      }
    if (OnEditVariables) OnEditVariables(block, vars);
    // Editing can change the values and units on display, so both grids are filled again.
    FillGrid();
    FillGrid2();
  });
  PopupEqnInfo->addSeparator();
  IgnoreUnitConversionErrors1 = PopupEqnInfo->addAction("Disable Unit Checking", this, [this] { ToggleUnitChecking(); });

  PopupRoot = new QMenu(this);
  ExpandAll = PopupRoot->addAction("Show All Equations", this, [this] {
    // A group item opens just itself; a block item, which has no parent, opens with all levels
    // below it.
    if (QTreeWidgetItem* item = TreeView1->currentItem()) item->parent() ? item->setExpanded(true) : TreeView1->expandRecursively(TreeView1->indexFromItem(item));
  });
  CollapseAll = PopupRoot->addAction("Hide Equations", this, [this] {
    if (QTreeWidgetItem* item = TreeView1->currentItem()) {
      item->setExpanded(false);
      // Runs for a block item only. Closing its groups too means that opening the block again
      // lists the groups without their equations.
      for (int i = 0; !item->parent() && i < item->childCount(); ++i) item->child(i)->setExpanded(false);
    }
  });
  PopupRoot->addSeparator();

  GridPopUp = new QMenu(this);
  GridVarInfo = GridPopUp->addAction("Variable Information", this, [this] {
    if (gridVars_.empty() || currentBlock_ < 0) return;
    std::vector<Integer> vars;
    // Takes all variables in the grid, not just the one in the clicked row.
    for (VariableRec* v : gridVars_) vars.push_back(v->Extras().IFVarNo);
    if (OnEditVariables) OnEditVariables(tree_[static_cast<std::size_t>(currentBlock_)].Block, vars);
    FillGrid();
    FillGrid2();
  });
  // ShowGridPopup replaces this caption with the name of the block meant.
  SelectBlockXX = GridPopUp->addAction("Select Block XX", this, [this] { SelectBlockOfVariable(); });
  GridPopUp->addSeparator();
  GoToParametricTable = GridPopUp->addAction(" Locate in Parametric Table", this, [this] {
    if (TWindowHost* host = WindowHost(); host && GridParametricTableCol > 0)
      host->LocateParametricColumn(GridParametricTableCol);
  });
  GoToParametricTable->setEnabled(false);
  LocateinDiagramWindow1 = GridPopUp->addAction("Locate in Diagram Window", this, [this] {
    TWindowHost* host = WindowHost();
    if (!GridVarHndl || !MainBlock || !host) return;
    // Find in the diagram, without asking for the name.
    for (Integer k = 1; k <= MainBlock->NVars; ++k)
      if (MainBlock->Variable[k] == GridVarHndl) host->FindInDiagram(GridVarHndl->Name.str());
  });
  LocateinDiagramWindow1->setEnabled(false);

  // Both signals are needed: the arrow keys change the current item without a click, and a click
  // on the item that is already current changes nothing, so currentItemChanged stays silent.
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { SelectItem(item); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { SelectItem(item); });
  // Opening an item with its arrow makes it current, so the grids follow it.
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { TreeView1->setCurrentItem(item); });
  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowTreePopup(p); });
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowGridPopup(p); });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(c); });
}

TCompFlowForm::~TCompFlowForm() = default;

void TCompFlowForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  HookActivation([this] { FormActivate(); });
  // Builds the tree at once instead of waiting for the next activation; if the tree is already
  // there, the call does nothing.
  FormActivate();
}

void TCompFlowForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  FreeTree();
}

bool TCompFlowForm::eventFilter(QObject* watched, QEvent* event) { return TGForm::eventFilter(watched, event); }

// Empties the view and forgets the pointers into the model. The items go first, so none is left
// with an index into an emptied tree_.
void TCompFlowForm::FreeTree() {
  TreeView1->clear();
  tree_.clear();
  gridVars_.clear();
  // With -1 here CurrentGroup returns null, and the commands that test currentBlock_ do nothing.
  currentBlock_ = currentGroup_ = -1;
  SelectedEquation = PopupEqnHndl = nullptr;
  GridVarHndl = nullptr;
  Grid->setRowCount(0);
  Grid->hide();
  Grid2->hide();
}

void TCompFlowForm::FormActivate() {
  // An existing tree is kept, so coming back to the window preserves the selection and the opened
  // items.
  if (TreeView1->topLevelItemCount() == 0) BuildTree();
}

// Items are added in the order of tree_. GroupItem depends on this, as it uses the indexes of a
// block and group as positions in the view.
void TCompFlowForm::BuildTree() {
  FreeTree();
  // No repainting while items are added; turned on again at the end.
  TreeView1->setUpdatesEnabled(false);
  tree_ = BuildFlowTree();
  for (std::size_t b = 0; b < tree_.size(); ++b) {
    auto* top = new QTreeWidgetItem(TreeView1, QStringList(QStringFromCp1252(tree_[b].Text)));
    top->setData(0, BlockRole, static_cast<int>(b));
    // Block items get no EqnRole at all; SelectItem and ShowTreePopup read that as -1.
    top->setData(0, GroupRole, -1);
    for (std::size_t g = 0; g < tree_[b].Groups.size(); ++g) {
      const FlowGroupRec& group = tree_[b].Groups[g];
      auto* node = new QTreeWidgetItem(top, QStringList(QStringFromCp1252(group.Text)));
      node->setIcon(0, StateIcon(group.State));
      node->setData(0, BlockRole, static_cast<int>(b));
      node->setData(0, GroupRole, static_cast<int>(g));
      node->setData(0, EqnRole, -1);
      for (std::size_t e = 0; e < group.Eqns.size(); ++e) {
        auto* leaf = new QTreeWidgetItem(node, QStringList(QStringFromCp1252(group.Eqns[e].Text)));
        leaf->setIcon(0, StateIcon(group.Eqns[e].State));
        leaf->setData(0, BlockRole, static_cast<int>(b));
        leaf->setData(0, GroupRole, static_cast<int>(g));
        leaf->setData(0, EqnRole, static_cast<int>(e));
      }
    }
  }
  TreeView1->collapseAll();
  // Opens the block named MAIN, in any letter case, and makes it current. That runs SelectItem
  // through the signal, so currentBlock_ is set before the user clicks anything.
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
    if (TreeView1->topLevelItem(i)->text(0).compare("MAIN", Qt::CaseInsensitive) == 0) {
      TreeView1->topLevelItem(i)->setExpanded(true);
      TreeView1->setCurrentItem(TreeView1->topLevelItem(i));
    }
  Grid->hide();
  Grid2->hide();
  TreeView1->setUpdatesEnabled(true);
}

// Null when the view has no such item.
QTreeWidgetItem* TCompFlowForm::GroupItem(std::size_t block, std::size_t group) const {
  if (static_cast<int>(block) >= TreeView1->topLevelItemCount()) return nullptr;
  QTreeWidgetItem* top = TreeView1->topLevelItem(static_cast<int>(block));
  return static_cast<int>(group) < top->childCount() ? top->child(static_cast<int>(group)) : nullptr;
}

// Null for a block item or with nothing selected. The pointer leads into tree_ and is valid until
// the tree is freed or rebuilt.
const FlowGroupRec* TCompFlowForm::CurrentGroup() const {
  if (currentBlock_ < 0 || currentGroup_ < 0) return nullptr;
  return &tree_[static_cast<std::size_t>(currentBlock_)].Groups[static_cast<std::size_t>(currentGroup_)];
}

// The indexes and SelectedEquation must be set before the fills, which read them. The variable
// grid's visibility is decided after FillGrid, because it depends on whether gridVars_ came out
// empty.
void TCompFlowForm::SelectItem(QTreeWidgetItem* item) {
  if (!item) return;
  currentBlock_ = item->data(0, BlockRole).toInt();
  currentGroup_ = item->data(0, GroupRole).toInt();
  const int eqn = item->data(0, EqnRole).isValid() ? item->data(0, EqnRole).toInt() : -1;
  SelectedEquation = nullptr;
  if (currentGroup_ >= 0 && eqn >= 0) {
    SelectedEquation = CurrentGroup()->Eqns[static_cast<std::size_t>(eqn)].Eqn;
    // Selecting an equation returns to equation order, and a group selected afterwards starts in
    // that order too. Selecting a group or block leaves the sort mode alone.
    SortMode = 0;
  }
  FillGrid();
  Grid->setVisible(currentGroup_ >= 0 && !gridVars_.empty());
  FillGrid2();
  Grid2->setVisible(SelectedEquation != nullptr);
}

// The rows come from one of three places: the selected equation, the group's equations in their
// order, or, with another sort mode, the group's VarList. Without a group the grid ends with no
// rows. Row r shows gridVars_[r], which ShowGridPopup and Find rely on.
void TCompFlowForm::FillGrid() {
  gridVars_.clear();
  const FlowGroupRec* group = CurrentGroup();
  if (group) {
    if (SelectedEquation) {
      gridVars_ = FlowEquationVariables(*group->Block, *SelectedEquation);
    } else if (SortMode == 0) {
      // A variable is listed where it first occurs: equations using x, y and then y, z give x, y,
      // z.
      for (const FlowEquationNode& e : group->Eqns)
        if (e.Eqn)
          for (VariableRec* v : FlowEquationVariables(*group->Block, *e.Eqn))
            if (std::find(gridVars_.begin(), gridVars_.end(), v) == gridVars_.end()) gridVars_.push_back(v);
    } else {
      gridVars_ = group->VarList;
    }
    SortFlowVariables(gridVars_, LastHeaderClick, SortMode);
  }
  Grid->setRowCount(static_cast<int>(gridVars_.size()));
  for (std::size_t r = 0; r < gridVars_.size(); ++r) {
    const VariableRec* v = gridVars_[r];
    std::string name = FlowVariableName(*v);
    // Drops everything up to the first dot, so @AB.X shows as X; an '@' name without a dot stays
    // whole.
    if (!name.empty() && name[0] == '@' && name.find('.') != std::string::npos) name = name.substr(name.find('.') + 1);
    // True when the variable's IFBlock is this group; a group of kind 2 also claims those marked
    // SourceSingle. Such a variable gets its block label in bold red.
    const bool own = group && (v->Extras().IFBlock == group->Id || (group->Kind == 2 && v->Extras().IFBlock == SourceSingle));
    std::string value = FormatNumber(v->DisplayF, v->Value);
    // Up to 15 characters fit. A text of 16 is cut to its first 14 plus ">", so 1234567890123456
    // shows as 12345678901234>.
    if (value.size() > ValueWidth + 1) value = value.substr(0, ValueWidth) + ">";
    const int row = static_cast<int>(r);
    Grid->setItem(row, 0, Cell(name));
    Grid->setItem(row, 1, Cell(FlowSourceLabel(v->Extras().IFBlock), own, own ? Qt::red : Qt::black));
    Grid->setItem(row, 2, Cell(value));
    Grid->setItem(row, 3, Cell(v->Units.str()));
  }
}

// Without a selected equation the old cells stay as they are; SelectItem hides the grid in that
// case.
void TCompFlowForm::FillGrid2() {
  const EquationRec* e = SelectedEquation;
  if (!e) return;
  const Integer calls = std::clamp<Integer>(e->CountUse, 0, 999999);
  Grid2->setItem(0, 0, Cell(FlowResidualText(e->Res)));
  Grid2->setItem(0, 1, Cell(FlowResidualText(e->RelRes)));
  // The count was limited to 999999 above, so 999998 is the last one shown as a number.
  Grid2->setItem(0, 2, Cell(calls >= 999999 ? ">>" : std::to_string(calls)));
  // Without a unit checker nothing was checked: no mark rather than a claim.
  const std::string units = !e->DoCheckUnits ? " X " : !UnitCheckAvailable() ? "" : e->UnitsOK == 0 ? "OK " : " ? ";
  // The X takes precedence: an equation with checking turned off shows it even when no unit
  // checker is available.
  Grid2->setItem(0, 3, Cell(units));
}

// NextFlowSortMode needs the column of the previous click, so LastHeaderClick is replaced after
// the call and before FillGrid, which sorts by the new one.
void TCompFlowForm::HeaderClick(Integer column) {
  SortMode = NextFlowSortMode(SortMode, column, LastHeaderClick);
  LastHeaderClick = column;
  FillGrid();
}

// Each call goes on from where the last one stopped. Positions count from 1: a hit at 7 makes the
// next search start at 8, while a miss plays the sound and starts over at 1.
Boolean TCompFlowForm::Find(const std::string& FindText) {
  const FlowFindHit hit = FindInFlowTree(tree_, FindText, LastFindNodeIndex);
  if (hit.Position <= 0) {
    LastFindNodeIndex = 1;
    PlayNotFoundSound();
    return false;
  }
  LastFindNodeIndex = hit.Position + 1;
  QTreeWidgetItem* item = GroupItem(hit.Block, hit.Group);
  if (!item) return false;
  // A group's children are equations: expanding it one level shows it fully.
  item->setExpanded(true);
  TreeView1->setCurrentItem(item);
  // Called directly because setCurrentItem emits no signal when the group is already current, for
  // instance on a second hit in the same group.
  SelectItem(item);
  Grid2->hide();
  // The grid lists the group in equation order; find the row there.
  const VariableRec* wanted = tree_[hit.Block].Groups[hit.Group].VarList[static_cast<std::size_t>(hit.Row)];
  // hit.Row counts in VarList, whose order can differ from the grid's, so the row is found by
  // comparing pointers.
  for (std::size_t r = 0; r < gridVars_.size(); ++r)
    if (gridVars_[r] == wanted) Grid->setCurrentCell(static_cast<int>(r), 0);
  Grid->show();
  return true;
}

// Opens one of two menus: PopupEqnInfo on an equation, PopupRoot on a group or block, with
// captions to match.
void TCompFlowForm::ShowTreePopup(const QPoint& pos) {
  QTreeWidgetItem* item = TreeView1->itemAt(pos);
  if (!item) return;
  // Comes first because it runs SelectItem, which sets the SelectedEquation used below. If the
  // item was already current, that field still holds its equation.
  TreeView1->setCurrentItem(item);
  const int eqn = item->data(0, EqnRole).isValid() ? item->data(0, EqnRole).toInt() : -1;
  const int group = item->data(0, GroupRole).toInt();
  PopupEqnHndl = nullptr;
  if (group >= 0 && eqn >= 0) {
    PopupEqnHndl = SelectedEquation;
    if (!PopupEqnHndl) return;
    JumptoEqns->setText(PopupEqnHndl->isDiagramEqn ? "Locate in Diagram Window" : "Locate in Equations Window");
    IgnoreUnitConversionErrors1->setText(PopupEqnHndl->DoCheckUnits ? "Disable Unit Checking" : "Enable Unit Checking");
    PopupEqnInfo->popup(TreeView1->viewport()->mapToGlobal(pos));
  } else if (group >= 0) {
    ExpandAll->setText("Show Equations");
    CollapseAll->setText("Hide Equations");
    // A group is either open or closed, so one command applies. A block can have some groups open
    // and others closed, so both stay enabled there.
    ExpandAll->setEnabled(!item->isExpanded());
    CollapseAll->setEnabled(item->isExpanded());
    PopupRoot->popup(TreeView1->viewport()->mapToGlobal(pos));
  } else {
    ExpandAll->setText("Show All Equations");
    CollapseAll->setText("Hide All Equations");
    ExpandAll->setEnabled(true);
    CollapseAll->setEnabled(true);
    PopupRoot->popup(TreeView1->viewport()->mapToGlobal(pos));
  }
}

void TCompFlowForm::ShowGridPopup(const QPoint& pos) {
  const QModelIndex index = Grid->indexAt(pos);
  // The menu belongs to the Variable and Block columns; a click on a value or unit opens nothing.
  if (!index.isValid() || index.column() > 1 || !CurrentGroup()) return;
  GridVarHndl = gridVars_[static_cast<std::size_t>(index.row())];
  LocateinDiagramWindow1->setEnabled(GridVarHndl->Extras().IFBlock == SourceDiagram);
  // 0 means no column: the command is disabled and would do nothing.
  GridParametricTableCol = 0;
  // A column is looked up just for main block variables that come from a table.
  if (tree_[static_cast<std::size_t>(currentBlock_)].Block == MainBlock && GridVarHndl->Extras().IFBlock == SourceTable)
    GridParametricTableCol = ParametricColumnOf(GridVarHndl->Extras().IFVarNo);
  GoToParametricTable->setEnabled(GridParametricTableCol > 0);
  QString caption = "Select Block XX";
  bool enabled = false;
  // Finds the group the variable's IFBlock refers to, within the current block. Its text up to the
  // first parenthesis makes the caption: "Block 3 (2 equations)" gives "Select Block 3". With no
  // match the default caption stays, disabled.
  for (std::size_t g = 0; g < tree_[static_cast<std::size_t>(currentBlock_)].Groups.size(); ++g) {
    const FlowGroupRec& sibling = tree_[static_cast<std::size_t>(currentBlock_)].Groups[g];
    if (sibling.Id != GridVarHndl->Extras().IFBlock) continue;
    std::string text = sibling.Text.substr(0, sibling.Text.find('('));
    caption = QStringFromCp1252("Select " + text);
    // There is nowhere to go when the variable's group is already the current one.
    enabled = static_cast<Integer>(g) != currentGroup_ && AsciiUpperText(text).find("MINMAX") == std::string::npos;
  }
  SelectBlockXX->setText(caption);
  SelectBlockXX->setEnabled(enabled && GridVarHndl->Extras().IFBlock != SourceMinMax);
  GridPopUp->popup(Grid->viewport()->mapToGlobal(pos));
}

// Goes to the first group whose Id equals the variable's IFBlock, the same match ShowGridPopup
// used for the caption.
void TCompFlowForm::SelectBlockOfVariable() {
  if (!GridVarHndl || currentBlock_ < 0) return;
  const auto& groups = tree_[static_cast<std::size_t>(currentBlock_)].Groups;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (groups[g].Id == GridVarHndl->Extras().IFBlock) {
      QTreeWidgetItem* item = GroupItem(static_cast<std::size_t>(currentBlock_), g);
      TreeView1->setCurrentItem(item);
      item->setExpanded(true);
      // Needed when the item was already current, as setCurrentItem then emits no signal.
      SelectItem(item);
      TreeView1->setFocus();
      return;
    }
}

void TCompFlowForm::LocateEquation() {
  TWindowHost* host = WindowHost();
  if (!PopupEqnHndl || !host) return;
  // Equations from the diagram are shown there and not in the Equations window.
  if (PopupEqnHndl->isDiagramEqn) {
    host->LocateDiagramInput(0);
    return;
  }
  TEquationForm* eq = host->EquationForm();
  if (!eq) return;
  host->ShowChildOnTop(eq);
  // Both ends are lowered by one for the editor: a stored range of 11 to 20 is passed as 10 and
  // 19.
  eq->Editor->myScrollTo(PopupEqnHndl->SelBeg - 1, PopupEqnHndl->SelEnd - 1, 0);
}

// Flips the flag in the equation record itself, so the choice outlasts this tree. The units mark
// is redrawn at once, the menu caption when the menu next opens, and clearing DocumentUnchanged
// records that the document was modified.
void TCompFlowForm::ToggleUnitChecking() {
  if (!PopupEqnHndl) return;
  PopupEqnHndl->DoCheckUnits = !PopupEqnHndl->DoCheckUnits;
  FillGrid2();
  DocumentUnchanged = false;
}
