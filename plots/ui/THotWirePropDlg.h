// "Modify Automatic Plot Data": another table, row range or pair of columns
// for a table-linked curve. The caller fills Fields from the curve, runs the
// dialog and, after OK, takes Fields as the curve's new data source.
#pragma once

#include <vector>

#include "plots/HotWireProp.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;

class THotWirePropDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit THotWirePropDlg(QWidget* parent = nullptr);

  HotWirePropFields Fields;

  // Runs when the dialog is shown: the controls from Fields, and the
  // missing-data question may be asked once again.
  void FormActivate();
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void TableIDFill();
  void AllRowsCBClick();
  void OKBtnClick();

  QGroupBox* TableGroup;
  QComboBox* WhichTableBox;
  QComboBox* TableIDBox;
  QCheckBox* AllRowsCB;
  QSpinBox* SpinFirst;
  QSpinBox* SpinLast;
  QGroupBox* XGroup;
  QGroupBox* YGroup;
  QListWidget* ListBoxX;
  QListWidget* ListBoxY;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Integer CurrentKind() const;
  // Spin ranges and the row offset of the kind's current table.
  void SetRowRanges(Integer kind, Boolean initial);
  // Both lists from the kind's current table; each keeps its selection when
  // keep and it still fits.
  void FillLists(Boolean keep);
  void SelectListItems();

  std::vector<HotWireColumn> columns_;
  Integer shownKind_ = 0;  // the kind whose tabs TableIDBox lists
  Boolean filling_ = false;
};
