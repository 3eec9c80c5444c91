// The Variable Information dialog: the grid of guesses, bounds, formats,
// hilite, units, key marks and comments of one program block or user
// function at a time. The rules live in TVarInfoModel; this is its view.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/VariableLookup.h"
#include "uikit/ValueGridDelegate.h"
#include "windows/VarInfoModel.h"

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TVarInfoDlg;

// The grid's table model over the dialog's rows.
class TVarInfoTable : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Owned by the dialog, which deletes it with itself.
  explicit TVarInfoTable(TVarInfoDlg* dlg);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  TVarInfoDlg* dlg_;
};

// Draws the focused guess, bound and units cells with the drop-down look and
// the fill handle in their bottom-right corner. Enter in a cell being edited
// takes the entry and goes to the row below, as on a cell not being edited.
class TVarInfoDelegate : public TValueGridDelegate {
  Q_OBJECT
 public:
  using TValueGridDelegate::TValueGridDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TVarInfoDlg : public QDialog {
  Q_OBJECT
 public:
  // Object name "VarInfoDlg"; caption "Variable Information"; help 35.
  // caretPos: the Equations editor's caret, or -1.
  explicit TVarInfoDlg(QWidget* parent = nullptr, Integer caretPos = -1, const std::string& selectedName = {});
  // The block current at opening is current again.
  ~TVarInfoDlg() override;

  TVarInfoModel Model;
  Boolean CalledFromMinMax = false;
  // Opened by the Min/Max dialog's Bounds button on the chosen independent
  // variables: array elements among them are shown.
  void SetCalledFromMinMax();
  Integer HelpContext = 35;

  QCheckBox* ShowArrayElmtsCB;
  QCheckBox* ShowStringVarsCB;
  QComboBox* BlocksBox;
  QComboBox* GuessVBox;
  QToolButton* OpenVarInfoFile;
  QToolButton* SaveVarInfoFile;
  QTableView* Grid;
  TVarInfoTable* Table;
  QPushButton* OKBtn;
  QPushButton* ApplyBtn;
  QPushButton* PrintBtn;
  QPushButton* UpdateBtn;
  QPushButton* CancelBtn;
  QMenu* StyleMenu;
  QMenu* DigitMenu;
  QMenu* TimePopup;
  QMenu* ShowMenu;

  void BlocksBoxChange();
  void OKBtnClick();
  void ApplyBtnClick();
  void CancelBtnClick();
  void UpdateBtnClick();
  void PrintBtnClick();
  void SaveVarInfoFileClick();
  void OpenVarInfoFileClick();
  // A press on a cell worked by mouse (style, digits, hilite, key) or the
  // right button on a units cell; the menus open at the cell.
  void CellPressed(int row, int col, Qt::MouseButton button);
  // The fill drag of the current cell ended on row r1.
  void FillTo(int r1);
  void Repaint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void RunOK(Boolean apply);
  // Tab and the arrows jump over the mouse-worked columns; Ctrl+C and Ctrl+V
  // copy and paste a cell's text; Enter goes to the next row.
  bool GridKeyDown(QKeyEvent& key);
  void BuildMenus();
  // The block current when the dialog opened comes back when it goes.
  CurrentBlockScope holdBlock_;
  Integer menuRow_ = -1;
  Boolean filling_ = false;
  Integer fillStart_ = -1, fillCol_ = -1;
};
