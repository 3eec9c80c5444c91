// The dialogs of textbook menus: the problem index of one chapter, and the
// choice of the textbook menu to load when the library scan found several.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/Types.h"
#include "shell/Textbook.h"
#include "uikit/TGForm.h"

class QLabel;
class QListWidget;
class QPushButton;

// "Select Problem" (object name "IndexDlg"): the problems of chapter
// MenuItemNo of the textbook file; OK gives the chosen problem.
class TIndexDlg : public TDlgForm {
  Q_OBJECT
 public:
  TIndexDlg(const std::string& textbookFile, Integer menuItemNo, QWidget* parent = nullptr);

  QLabel* Label1;  // red
  QLabel* Label2;  // blue and clickable when it is a web address
  QLabel* Label3;
  QListWidget* theList;
  QLabel* Figure;  // the selected problem's figure; hidden when it has none
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

  std::string PathName;  // the textbook's folder with its separator
  Integer MenuItemNo = 0;
  std::vector<TextbookProblem> Problems;  // in list order
  // The results after OK: the document ("-": a heading, none), the problem's
  // help file and its title.
  std::string FileName;
  std::string HlpFile;
  std::string MenuStr;

  void theListClick();
  void OKBtnClick();
  void HelpBtnClick();

 private:
  // Shows the picture file name (found as the help file is) under the list.
  void ShowFigure(const std::string& name);
  std::string textbookFile_;
};

// "Select .TXB file" (object name "SelTXB"): the names of the files without
// their extension, the last one selected.
class TSelTXB : public QDialog {
  Q_OBJECT
 public:
  explicit TSelTXB(const std::vector<std::string>& files, QWidget* parent = nullptr);
  QListWidget* ListBox1;
  // The chosen file; empty when none.
  std::string Chosen() const;

 private:
  std::vector<std::string> files_;
};

// Shows a help file in the help window (modal unless a viewer took it).
void ShowProblemHelp(QWidget* owner, const std::string& helpFile, const std::string& caption);
