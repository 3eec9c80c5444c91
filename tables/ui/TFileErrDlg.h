// "Correct Problem with Lookup File": a text table that could not be read is
// shown with the options to read it again (rows to skip, the separator, the
// names and units lines, text columns as strings).
#pragma once

#include <string>

#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

class TFileErrDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TFileErrDlg(QWidget* parent);

  std::string FileName;
  Integer SkipRows = 0;
  char DelimChar = '\t';  // ' ', '\t', ',', ';' or 1 for any of them
  Boolean ReadHeaders = false, ReadUnits = false;

  // Shows the file and the caller's choices (done when the dialog shows).
  void FormActivate();
  // Takes the choices into the fields.
  void OKBtnClick();

  QLabel* FileL;
  QPlainTextEdit* REdit;
  QLabel* Label3;
  QCheckBox* SkipRowsCB;
  QSpinBox* SpinRows;
  QComboBox* DelimBox;
  QCheckBox* StringCB;
  QCheckBox* ReadHeadersCB;
  QCheckBox* ReadUnitsCB;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCaretPosition();
  Boolean activated_ = false;
};

// Asks through the dialog how to read fileName again; false for Cancel.
// The answers replace the arguments.
bool AskTableReadingOptions(QWidget* parent, const std::string& fileName, int& skipRows, char& separator,
                            bool& readHeaders, bool& readUnits, bool& makeStrings);
