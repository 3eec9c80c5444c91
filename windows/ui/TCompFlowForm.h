// The Computational Flow window (window 14): the tree of the blocks, their
// groups of equations and the equations with state pictures, the grid of the
// variables of the selected group or equation with the source of each value,
// the grid of the selected equation's residuals, pop-ups and find.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uikit/TGForm.h"
#include "windows/FlowTree.h"

class QAction;
class QMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TCompFlowForm : public TGForm {
  Q_OBJECT
 public:
  explicit TCompFlowForm(QWidget* mainWindow);
  ~TCompFlowForm() override;

  QTreeWidget* TreeView1;
  QTableWidget* Grid;
  QTableWidget* Grid2;
  QMenu *PopupEqnInfo, *PopupRoot, *GridPopUp;
  QAction *JumptoEqns, *VariableInformation1, *IgnoreUnitConversionErrors1;
  QAction *ExpandAll, *CollapseAll;
  QAction *GridVarInfo, *SelectBlockXX, *GoToParametricTable, *LocateinDiagramWindow1;

  Integer LastFindNodeIndex = 1;
  Integer LastHeaderClick = -1;
  Integer SortMode = 0;
  EquationRecHndl SelectedEquation = nullptr;
  EquationRecHndl PopupEqnHndl = nullptr;
  VariableRec* GridVarHndl = nullptr;
  // The Parametric table column that supplies the right-clicked variable in
  // the current run; 0 when none.
  Integer GridParametricTableCol = 0;

  const std::vector<FlowBlockNode>& Tree() const { return tree_; }
  // Builds the tree when it is empty (activation).
  void FormActivate();
  // Frees the tree (hidden, closed, the compiled model discarded).
  void FreeTree();
  // The selection of a tree item as a click makes it.
  void SelectItem(QTreeWidgetItem* item);
  // The variables the grid shows, in their current order.
  const std::vector<VariableRec*>& GridVariables() const { return gridVars_; }
  // A header click on a grid column.
  void HeaderClick(Integer column);
  // Search for a variable name; not found: the sound, and the next search
  // starts at the top.
  Boolean Find(const std::string& FindText);
  // The item of a group (block and group index).
  QTreeWidgetItem* GroupItem(std::size_t block, std::size_t group) const;
  void LocateEquation();
  void ToggleUnitChecking();
  void SelectBlockOfVariable();

  std::function<void(BlockRec*, const std::vector<Integer>&)> OnEditVariables;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTree();
  void FillGrid();
  void FillGrid2();
  const FlowGroupRec* CurrentGroup() const;
  void ShowTreePopup(const QPoint& pos);
  void ShowGridPopup(const QPoint& pos);

  std::vector<FlowBlockNode> tree_;
  std::vector<VariableRec*> gridVars_;
  Integer currentBlock_ = -1, currentGroup_ = -1;
};
