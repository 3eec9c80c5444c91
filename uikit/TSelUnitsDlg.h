// The unit-string list dialog: pick a unit string, edit the list, merge the
// model's units, load or save a list file.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "uikit/TGForm.h"

class QListWidget;
class QPushButton;

class TSelUnitsDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Object name "SelUnitsDlg"; help context 429.
  explicit TSelUnitsDlg(QWidget* parent = nullptr);

  QListWidget* ListBox;   // sorted
  QPushButton* PasteBtn;  // "Paste" (default, OK)
  QPushButton* CancelBtn; // "Cancel"
  QPushButton* LoadBtn;   // "Load"
  QPushButton* SaveBtn;   // "Save "
  QPushButton* AddBtn;    // "Add New"
  QPushButton* MergeBtn;  // "Merge"
  QPushButton* RemoveBtn; // "Remove"
  QPushButton* ClearBtn;  // "Clear All"
  QPushButton* ExitBtn;   // "Exit" (result 4)

  // The chosen unit string; empty when nothing was chosen.
  std::string Units;

  // Empties Units, fills the list from UnitStringList, caption
  // UnitStringListFile, Exit disabled.
  void FormActivate();
  // Unless closing with Cancel: UnitStringList takes the list's entries.
  void FormDeactivate();
  void PasteBtnClick();
  void LoadBtnClick();
  void SaveBtnClick();
  void AddBtnClick();
  void MergeBtnClick();
  void RemoveBtnClick();
  void ClearBtnClick();
  void ExitBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void ShowEntries();
  // After a list-changing button: modified, list shown again, Exit enabled.
  void ListChanged();

  // The list as the dialog shows it (sorted) and its modified flag; they
  // reach UnitStringList when the dialog is left other than by Cancel.
  std::vector<std::string> entries_;
  Boolean modified_ = false;
  Boolean closing_ = false;
};
