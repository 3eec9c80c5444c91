// "Specify Error Bar Information for ...": the error bars of one axis of a
// curve, each side absolute, relative or from a table column. OK writes the
// half-widths and the choice into the curve (plots/ErrorBars.h); choosing a
// table or a tab switches that table's window to it.
#pragma once

#include "core/Types.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Shows the dialog for one axis (1 X, 2 Y) of curve; true when OK stored bars.
Boolean EditErrorBars(QWidget* parent, PlotInfoRec& curve, Integer axis);
// The Y axis.
Boolean EditErrorBars(QWidget* parent, PlotInfoRec& curve);

class TErrorBarDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TErrorBarDlg(QWidget* parent);

  Integer NPts = 0;
  Integer Axis = 2;
  PlotInfoRec* aPlotInfoPtr = nullptr;

  // Shows the curve's stored choice (call once the fields are set).
  void FormActivate();
  // Stores the entries into the curve and closes with OK; a bad number or a
  // No to the short-column question keeps the dialog open.
  void OKBtnClick();
  void IdenticalCBClick();
  void WhichTableBoxChange(int tag);
  void TableIDBoxChange(int tag);

  QGroupBox *UpperGB, *LowerGB, *PTableBox, *MTableBox;
  QRadioButton *PAbsoluteRB, *PRelativeRB, *PTableRB;
  QRadioButton *MAbsoluteRB, *MRelativeRB, *MTableRB;
  QLineEdit *PAbsEdit, *PRelEdit, *MAbsEdit, *MRelEdit;
  QComboBox *WhichTableBox, *TableIDBox, *MWhichTableBox, *MTableIDBox;
  QListWidget *ListBox1, *ListBox2;
  QCheckBox* IdenticalCB;
  QPushButton *OKBtn, *CancelBtn;

 private:
  struct Side {
    QRadioButton *Absolute, *Relative, *Table;
    QLineEdit *AbsEdit, *RelEdit;
    QComboBox *WhichTable, *TableID;
    QListWidget* List;
  };
  Side SideOf(int tag) const;
  // The radio buttons' enabling of their side's controls.
  void KindClick(int tag);
  Integer ChosenKind(int tag) const;
  void FillTableIDBox(int tag);
  void FillColumnList(int tag);
  // The kind's table window (or store) shows tab id.
  static void ShowTableTab(Integer kind, Integer id);
  void PlaceButtons();
  // Reads a side's constant; false (edit selected, sound) when not a number.
  Boolean ReadConstant(QLineEdit* edit, Extended& value);
  // The side's table entries into the curve; false when the user declined a short column.
  Boolean StoreTableSide(int tag);
  Boolean filling_ = false;
};
