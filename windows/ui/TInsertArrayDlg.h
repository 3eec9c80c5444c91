// The Array Editor (Edit > Array Editor): a grid of the values of a one- or
// two-dimensional array written into the Equations text as a block of array
// assignments between marker comments (windows/ArrayBlock).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/Types.h"
#include "windows/ArrayBlock.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TOwnerDrawMemo;

class TInsertArrayDlg : public QDialog {
  Q_OBJECT
 public:
  TInsertArrayDlg(TOwnerDrawMemo* editor, QWidget* parent = nullptr);
  ~TInsertArrayDlg() override;

  QComboBox* ArrayNameList;
  QSpinBox *RowEdit, *ColEdit;
  QPushButton *CopyButton, *PasteButton, *OKBtn, *Cancel;
  QCheckBox* UseArrayNotation;
  QTableWidget* Grid;

  // Fills the name list (arrays with both marker lines) and loads the chosen one.
  void FormActivate();
  // Loads an array into the grid.
  void LoadArray(const std::string& name);
  // Sets the grid's size (1..200 each).
  void SetSize(Integer rows, Integer cols);
  void RefreshHeadings();
  // Checks and writes the block; false (dialog stays open) on a message.
  Boolean OKBtnClick();
  void CopyCells();
  void PasteCells();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ArrayGrid GridContents() const;
  TOwnerDrawMemo* editor_;
  Boolean loading_ = false;
};

// Remembered between uses: the last array name and the dialog's geometry.
struct ArrayEditorMemory {
  std::string LastName;
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
};
extern ArrayEditorMemory ArrayEditorMemo;
