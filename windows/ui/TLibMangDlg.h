// The library manager: a check list of the libraries that load at start.
#pragma once

#include <QDialog>
#include <vector>

#include "windows/LibraryManagerList.h"

class QListWidget;
class QPushButton;

class TLibMangDlg : public QDialog {
  Q_OBJECT
 public:
  // Caption "Select Library Files that Load when ZOV Starts"; help 378.
  explicit TLibMangDlg(QWidget* parent = nullptr);

  QListWidget* ListBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* AllButton;
  QPushButton* NoneButton;
  QPushButton* HelpBtn;

  // Fills the check list from the list file.
  void LoadLibraryListItems();
  void AllButtonClick();
  void NoneButtonClick();
  void ListBoxClick();
  void HelpBtnClick();
  // Writes the list file (message 616 on failure) and closes with OK.
  void OKBtnClick();

 private:
  std::vector<LibraryListItem> Items() const;
  void Show(const std::vector<LibraryListItem>& items);
};
