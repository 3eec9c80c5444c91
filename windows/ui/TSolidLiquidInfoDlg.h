// The properties of one solid or liquid table: each property, the function
// that returns it and the temperatures between which the table has values;
// "References" shows the sources of the data.
#pragma once

#include <QDialog>
#include <string>

#include "windows/FunctionCatalogue.h"

class QPushButton;
class QTableWidget;

class TSolidLiquidInfoDlg : public QDialog {
 public:
  explicit TSolidLiquidInfoDlg(QWidget* parent = nullptr);

  QTableWidget* myGrid;
  QPushButton* DoneBtn;
  QPushButton* ReferenceBtn;
  QPushButton* HelpBtn;
  std::string PropertyName;  // the substance; set before showing
  funcinfo::SolidInfo Info;

  // Reads the substance's table and fills the grid.
  void FormActivate();
  void ReferenceBtnClick();
  // Height of the grid: the header row and rows - 1 rows of rowHeight, each
  // with its grid line, and the closing line.
  static int GridHeight(int headerHeight, int rowHeight, int rows);

 protected:
  void showEvent(QShowEvent* event) override;
};
