// The small dialog of a right-clicked tab (a table tab now; plot tabs grow
// it): title, position, colour, description with its print flag, and the
// Save, Duplicate and Delete buttons. The caller fills the fields, shows it
// modally and acts on the result.
#pragma once

#include <functional>
#include <string>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TTabInfoDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Results besides Accepted (1) and Rejected (2).
  enum : int { SaveResult = 3, DuplicateResult = 4, DeleteResult = 6 };
  explicit TTabInfoDlg(QWidget* parent);

  Boolean isPlotWindow = false;
  Integer TN = 0;               // table kind; 0 for a plot
  std::string FileName;         // the path a Save chose
  std::string Ext;              // upper-case extension of a Lookup table's file
  Boolean Modified = false;     // the Lookup table has unsaved changes
  // Fills the controls (call before exec).
  void Fill(const std::string& caption, const std::string& title, const std::string& description,
            Integer position, Integer positions, Boolean printDescription, Integer tabColor);
  std::string Title() const;
  std::string Description() const;
  Integer Position() const;
  Boolean PrintDescription() const;
  Integer TabColor() const { return tabColor_; }
  // Save for a table tab: the caller's writer gets the path, the column-names
  // and lookup-layout flags the filter chose.
  std::function<void(const std::string& path, Boolean columnNames, Boolean lookupFormat)> SaveTable;

 private:
  void ShowColour();
  QLineEdit* titleEdit_;
  QSpinBox* spinPos_;
  QPushButton* colourBox_;
  QPlainTextEdit* descriptionEdit_;
  QCheckBox* doPrintCB_;
  Integer tabColor_ = 0;
};
