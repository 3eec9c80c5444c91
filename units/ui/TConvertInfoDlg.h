// The unit conversion information dialog: the units list group by group and
// the factor between any two units of a group.
#pragma once

#include <QDialog>

#include "core/Types.h"

class QLabel;
class QListWidget;
class QPushButton;

class TConvertInfoDlg : public QDialog {
 public:
  explicit TConvertInfoDlg(QWidget* parent = nullptr);

  // False, after message 666, when there is no unit to show.
  bool FormActivate();
  void DimensionBoxClick();
  void UnitsBoxClick();
  void CopyBtnClick();

  QListWidget* DimensionBox;
  QListWidget* UnitsBox;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* DLabel;
  QLabel* ConvValue;
  QLabel* ConInvValue;
  QPushButton* OKBtn;
  QPushButton* CopyBtn;
  std::string Dimension;
  Integer Sel1 = -1, Sel2 = -1, Sel3 = -1;

 private:
  void ListGroupNames();
  void ListGroupUnits(const std::string& group);
  void AddDerivedUnits(const std::string& group, const std::string& suffix);
};

// Options > Unit Conversion Info: the dialog, modal.
void ShowUnitConversionInfo(QWidget* parent);
