// The Default Variable Information dialog: the 26 per-letter defaults in a
// grid; Store and Load of .DVI files, Store to a .PRF preferences file.
#pragma once

#include <QDialog>

#include "windows/DefaultVarInfo.h"

class QMenu;
class QPushButton;
class QTableWidget;

class TDVarInfoDlg : public QDialog {
  Q_OBJECT
 public:
  // Object name "DVarInfoDlg"; caption "Default Variable Information"; help 39.
  explicit TDVarInfoDlg(QWidget* parent = nullptr);

  TDefaultVarInfoModel Model;
  QTableWidget* Grid;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* Store;
  QPushButton* LoadBTN;
  QMenu* StyleMenu;
  QMenu* DigitMenu;

  void OKBtnClick();
  void CancelBtnClick();
  void StoreClick();
  void LoadBTNClick();
  // A press on the style (4) or digits (5) cell of a row.
  void CellPressed(int row, int col);
  void ShowRows();

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The grid is filled without taking the texts as typed.
  bool filling_ = false;
  int menuRow_ = -1;
};
