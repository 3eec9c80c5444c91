// The find dialog shared by the searching windows and the replace dialog of
// the Equations window. Both live for the whole run and share the text to find.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/Types.h"
#include "windows/TextSearch.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEquationForm;
class TOwnerDrawMemo;
class TReplaceDialog;

// The pane the Equations window searches and replaces in: the upper pane
// when the window can split and that pane had the focus last, else Editor.
TOwnerDrawMemo* EquationSearchPane(const TEquationForm* form);

class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  // Object name "FindDialog"; caption "Find".
  explicit TFindDialog(TEquationForm* equations, QWidget* parent = nullptr);

  QLabel* FindWhatLabel;      // "Fi&nd what:" ("Variable:" for the flow window)
  QLineEdit* FindWhat;
  QCheckBox* WholeWord;       // "Match &whole word only"
  QCheckBox* MatchCase;       // "Match &case"
  QGroupBox* GroupBox1;       // "Start at"
  QRadioButton* CursorPosRB;  // "Cursor position"
  QRadioButton* TopRB;        // "Top of file"
  QPushButton* FindNext;      // "&Find Next"
  QPushButton* Cancel;        // "Cancel", "Done" after a search

  Boolean IsFirstFind = true;
  SearchOptions RTOptions = 0;
  Boolean StartatCursor = true;
  std::string FindText;
  Integer WindowTag = 1;      // 1 Equations, 3 Residuals, 14 Flow, 99 Macro
  // Shares the text to find; the replace dialog made in the same run is
  // paired with this one at creation (either order).
  TReplaceDialog* ReplaceDialog = nullptr;
  // The search in the Residuals (3) and Computational Flow (14) windows, set
  // by the main window: fromTop starts at the top, else after the selection.
  std::function<void(Integer tag, const std::string& text, SearchOptions options, Boolean fromTop)> FindInWindow;

  void FormActivate();
  void FindNextClick();
  void TopRBClick();
  void CancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Enter runs Find Next

 private:
  TEquationForm* equations_;
};

class TReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  // Object name "ReplaceDialog"; caption "Replace".
  explicit TReplaceDialog(TEquationForm* equations, QWidget* parent = nullptr);

  QLabel* Label1;             // "Fi&nd what:"
  QLabel* Label2;             // "Re&place with:"
  QLineEdit* FindWhat;
  QLineEdit* ReplaceWith;
  QCheckBox* WholeWord;
  QCheckBox* MatchCase;
  QGroupBox* GroupBox1;
  QRadioButton* CursorPosRB;
  QRadioButton* TopRB;
  QPushButton* FindNext;      // "Find Next"
  QPushButton* ReplaceBtn;    // "&Replace"
  QPushButton* ReplaceAll;    // "Replace &All"
  QPushButton* Cancel;

  Boolean isFirstFind = true;
  Boolean doAll = false;
  SearchOptions RTOptions = 0;
  Boolean StartatCursor = true;
  std::string FindText;
  std::string ReplaceText;
  TFindDialog* FindDialog = nullptr;

  void FormActivate();
  // Reads options, start and texts before every button.
  void ReadControls();
  void FindNextClick();
  void ReplaceClick();
  void ReplaceAllClick();
  void TopRBClick();
  void CancelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TEquationForm* equations_;
};
