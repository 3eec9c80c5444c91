// The window of one table kind (Parametric, Lookup, Arrays, Integral): a tab
// per table over a grid that reads the cells from the kind's store and never
// keeps copies of them. The window exists while its kind has tables; closing
// it only hides it.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

#include "tables/TableEditing.h"
#include "uikit/ValueGridDelegate.h"
#include "uikit/TGForm.h"

class QAbstractItemView;
class QTabBar;
class QTableView;
class QPushButton;
class TTableStore;
class TWindowHost;

// The grid's model: rows are the table's rows (and the sum row), columns its
// columns; the display text is the store's cell text.
class TTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TTableModel(Integer kind, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The store changed its shape (rows, columns, table): everything anew.
  void Reset();
  // Cells changed in place.
  void CellsChanged();
  TTableStore* Store() const;

  Integer Kind;
  TPendingEdit Edit;
  // A typed entry was refused: the view puts the cell back into editing.
  std::function<void(const QModelIndex&)> OnRefused;
  Boolean Editing = true;  // the editing switch
  Integer SelTop = -1, SelBottom = -1;  // rows of the selection: their labels are red
  Integer MarkedRun = 0;  // the animated run: its label is bold (0 none)
};

// Column headers: the column number, the name and the units line.
class TTableHeader : public QHeaderView {
  Q_OBJECT
 public:
  TTableHeader(Integer kind, QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  Integer kind_;
};

// The rows' header, as the grid's own: the size of a label is measured once
// for its text and font and then remembered. Qt measures a hundred labels at
// each end whenever the rows change, as they do on each solve that fills a
// table of thousands of rows, and a window made anew measures them again.
class TTableRowHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit TTableRowHeader(QWidget* parent);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;
};
// Tests only: the row labels measured so far (not those remembered).
std::uint64_t RowLabelsMeasuredForTest();

// Cells: entered and computed styles, row and column colours, row borders.
// Enter moves down the table's runs (rows), not into the sum row.
class TTableDelegate : public TValueGridDelegate {
  Q_OBJECT
 public:
  TTableDelegate(Integer kind, QAbstractItemView* view);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Integer kind_;
};

class TTableForm : public TGForm {
  Q_OBJECT
 public:
  // kind 1..4; the window number follows from it.
  TTableForm(QWidget* mainWindow, Integer kind);
  ~TTableForm() override;

  Integer Kind;
  // The store changed (tables added or deleted, a new solution): tabs and grid anew.
  void RefreshFromStore();
  // Hidden with its store gone: emptied and placed as the window was made,
  // for the next store of its kind to take (see SyncTableWindow).
  void ClearAsMade();
  // Edit commands on the current table.
  void CopyTtoClip(Boolean withHeaders, Boolean eFormat);
  void Paste();
  // The Paste Special box of a Lookup table: the dialog, then the paste from
  // row 1 (or the header rows) of the chosen column.
  void PasteSpecial();
  // The box's rectangle in the top-left cell; empty while the clipboard
  // holds no text or the table is no Lookup table.
  QRect PasteSpecialRect() const;
  void Clear();
  void Undo();
  void SelectAll();
  // The grid's selection as a table rectangle.
  TableSelection Selection() const;
  void SetSelection(const TableSelection& sel);
  QTableView* Grid() const { return grid_; }
  TTableModel* Model() const { return model_; }
  // A frame of the table animation: the cells drawn anew, run's label bold
  // in place of the one marked before, and run (1-based) scrolled into view,
  // one row below the top, when it is out of sight. Run 0 drops the mark.
  void ShowAnimatedRun(Integer run);

  // The cell menu's Print Selection: asks for the PDF file, then prints.
  void PrintSelection1Click();

  // The column menu's Insert Column to the Left (toLeft) or to the Right of
  // the selection, and Delete column.
  void InsertColumnBeside(Integer column, Boolean toLeft);
  void DeleteColumnOfMenu(Integer column);

  // The information dialog of tab id (1-based) and what its answer asks for.
  void ShowTabInfo(Integer id);
  std::vector<std::string> TabCaptions() const override;
  void SelectTab(Integer index) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TabChanged(int index);
  void TabMoved(int from, int to);
  void ShowRowMenu(const QPoint& global, int row);
  void ShowColumnMenu(const QPoint& global, int column);
  // The row menu's Insert or Delete: the runs dialog preset from the selection.
  void InsertDeleteRowsDialog(Boolean insert, const TableSelection& sel);
  // The header icon and the column menu's Alter Values, for column (1-based).
  void AlterValues(Integer column);
  void ApplyColumnWidths();
  // The table's stored first visible row and column, and back.
  void ScrollToStored();
  void RememberScroll();
  void UpdateTabColours();

  QTabBar* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  TTableModel* model_ = nullptr;
  QPushButton* sortButton_ = nullptr;
  QWidget* corner_ = nullptr;
  Boolean refreshing_ = false;
};

// The window of a kind, made when missing (its store must exist); nil
// without a store.
TTableForm* TableFormOf(TWindowHost* mainWindow, Integer kind);
// The window of a kind when it exists; nil otherwise (nothing is made).
TTableForm* ExistingTableForm(Integer kind);
// After the engine changed a kind's tables: the window follows (made, renewed
// or freed when the kind has no tables left).
void SyncTableWindow(TWindowHost* mainWindow, Integer kind);
