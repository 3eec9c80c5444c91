// The print selection list: which items of one kind (solution tabs, tables,
// plots, diagram windows) take part in printing. It edits the print flags
// kept in the items themselves and reports the state for the caller's
// three-state box.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/Types.h"

class QListWidget;
class QPushButton;

// One item of a kind: its line in the list and its own print flag.
struct PrintSectionItem {
  std::string Name;
  Boolean* Selected = nullptr;
};

// The list line of plot number n (from 1): its caption, else "Plot n".
std::string PlotItemName(const std::string& userCaption, Integer n);
// The list's caption for a kind (window number 2, 4, 6, 7, 8, 9, 10).
QString PrintSelectCaption(Integer windowId);
// 0 none of the flags set, 1 all, 2 some.
Integer PrintSelectionState(const std::vector<PrintSectionItem>& items);

class TPrintSelectDlg : public QDialog {
 public:
  TPrintSelectDlg(Integer windowId, std::vector<PrintSectionItem> items, QWidget* parent = nullptr);

  QListWidget* ListBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* AllButton = nullptr;
  QPushButton* NoneButton = nullptr;
  Integer WindowID = 0;
  Integer HoldNSelected = 0;
  // The result for the caller's box: 0 unchecked, 1 checked, 2 grayed.
  Integer cbState = 0;

  void OKBtnClick();
  void CancelBtnClick();
  void AllButtonClick();
  void NoneButtonClick();

 protected:
  void reject() override;

 private:
  std::vector<PrintSectionItem> items_;
  std::vector<Boolean> held_;
};
