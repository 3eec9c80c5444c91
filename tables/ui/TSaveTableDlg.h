// "Save Table": a table of any kind saved through a file dialog whose filter
// and three check boxes choose the file's form.
#pragma once

#include <QFileDialog>

#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QPushButton;

// The save-file dialog with the check boxes for column names, the lookup
// text format and transposing. Not the platform's: it carries the boxes.
class TSaveTableFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TSaveTableFileDialog(QWidget* parent);
  // The filter entry chosen, from 1.
  Integer FilterIndex() const;
  void SelectFilterIndex(Integer index);
  // The chosen file, with the default extension when it has none.
  std::string ChosenFile() const;

  QCheckBox* ColumnNamesBox;   // 101
  QCheckBox* LookupFormatBox;  // 102
  QCheckBox* TransposeBox;     // 103

 private:
  void FilterChanged();
};

class TSaveTableDlg : public TDlgForm {
  Q_OBJECT
 public:
  // frontKind: the kind of the table window in front, 0 when another window is.
  TSaveTableDlg(QWidget* parent, Integer frontKind);

  Integer TN = 0;
  QComboBox* WhichTableBox;
  QComboBox* TableIDBox;
  QPushButton* OKBtn;

  void WhichTableBoxChange();
  void TableIDBoxChange();
  // The file dialog as Save opens it: title, proposed name and filter.
  void PrepareFileDialog(TSaveTableFileDialog& dialog) const;
  // Save: the file dialog, then the file in the chosen form; the dialog closes.
  void OKBtnClick();

 private:
  void TableIDFill();
  Integer remembered_[5] = {0, 0, 0, 0, 0};
};
