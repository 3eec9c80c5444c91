// "Delete Tables": one or several tables of a kind.
#pragma once

#include "uikit/TGForm.h"

class QListWidget;
class QPushButton;

class TDeleteTableDlg : public TDlgForm {
  Q_OBJECT
 public:
  TDeleteTableDlg(QWidget* parent, Integer kind);

  Integer TN;
  QListWidget* TableListBox() const { return list_; }
  QPushButton* DeleteButton() const { return delete_; }
  // Deletes the selected tables.
  void DeleteClick();

 private:
  void TableListBoxClick();

  QListWidget* list_;
  QPushButton* delete_;
};
