// The dialog that takes the units of the variables one equation of a
// function or procedure uses.
#pragma once

#include <QDialog>

#include "units/FuncProcUnits.h"

class QPushButton;
class QTableWidget;

class TFuncProcUnits : public QDialog {
 public:
  explicit TFuncProcUnits(QWidget* parent = nullptr);

  // Filled by the caller before FormActivate.
  Integer FuncNo = 0;
  std::vector<FuncProcUnitsItem> ParHndlList;

  // Fills the grid; false when there is nothing to show (the dialog closes).
  bool FormActivate();
  void OKBtnClick();
  // Opens the unit picker for the current units cell.
  void PickUnits();

  QTableWidget* Grid;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
