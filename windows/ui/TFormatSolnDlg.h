// The dialog that formats the selected variables of the Solution window (or
// the selected locals of a user function): display format, units, hilite
// style, colours, complex style, key-variable mark and comment.
#pragma once

#include <string>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/Types.h"
#include "uikit/TGForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
struct TSolutionState;

class TFormatSolnDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Object name "FormatSolnDlg"; caption "Format Selected Variables"; help 170.
  explicit TFormatSolnDlg(QWidget* parent = nullptr);

  // ---- set by the opener ----
  TSolutionState* State = nullptr;  // the Solution window's (backup list, tab)
  Integer VarNo = 0;                // variable of CurrentBlock; 0 for locals
  Integer FuncNo = 0;               // function whose locals are formatted
  ParRecHndl SParHndl = nullptr;    // the double-clicked local
  std::string theCaption;           // empty keeps the default caption
  Boolean HideHilite = false;
  Boolean FromEqnWindow = false;

  // ---- working fields ----
  DecForm Form;
  Integer FC = 0, BC = 0, Hilite = 1, CS = 0;
  VariableRec SelVar;

  // ---- controls ----
  QGroupBox* GroupBox;
  QLabel* FormatLabel;
  QPushButton* StyleBox;
  QPushButton* DigitBox;
  QLabel* UnitsLabel;
  QLineEdit* UnitsEdit;
  QLabel* HiliteLabel;
  QPushButton* HiliteBox;
  QLabel* FGLabel;
  QComboBox* FGBox;
  QLabel* BGLabel;
  QComboBox* BGBox;
  QPushButton* ComplexBox;
  QCheckBox* KeyVarBox;
  QPlainTextEdit* CommentMemo;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QMenu* StyleMenu;
  QMenu* DigitMenu;
  QMenu* UnitsMenu;
  QMenu* HiliteMenu;
  QMenu* ComplexMenu;

  // The opening rules: fills the controls from the variable or the local.
  void FormActivate();
  // Captions and the enabling rule after every change.
  void UpdateControls();
  void SetStyle(Integer style);
  void SetDigits(Integer digits);
  void SetHilite(Integer hilite);
  void SetComplexStyle(Integer cs);
  void KeyVarBoxClick();
  void UnitsListClick();
  // OK: applies the dialog to the model.
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Origin of the opener: "Main" or the Solution window's tab text.
  std::string Origin() const;
  Boolean BlockIsComplex() const;
  void FillDigitMenu();
  Boolean activated_ = false;
};
