// File > Make Distributable Program: the setup dialog that fills the
// distributable settings record one file entry at a time, saves and loads it
// as a settings file (.MDI) and builds the program; the notice dialog that
// copies user-library folders and files beside the program being built.
#pragma once

#include <QStringList>
#include <array>
#include <string>

#include "documents/DistributableProgram.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

class TStandAloneDlg : public TDlgForm {
  Q_OBJECT
 public:
  // documentName: the current document (engine name), the first entry's file.
  explicit TStandAloneDlg(const std::string& documentName, QWidget* parent = nullptr);  // "StandAloneDlg"
  ~TStandAloneDlg() override;

  QTabWidget* Notebook;
  // "Startup"
  QLineEdit* EXEName;
  std::array<QLineEdit*, 3> Splash;
  QCheckBox *ForceUSCB, *doZipCB;
  QRadioButton *NoMessageCB, *ShowFigureCB, *ShowMessageCB;
  QPlainTextEdit* StartupMessage;
  QLineEdit *FigureNameEdit, *TXBMenuName;
  // "File Information"
  QSpinBox* FileSpin;
  QLineEdit *FN1, *FH1, *MN1;
  std::array<QCheckBox*, 13> CB;  // CB1..CB13
  // "View and Reorder Files"
  QLabel* MenuName;
  QListWidget* ListBox;
  QPushButton *ShowFileNamesB, *ShowMenuNamesB;
  // side panel
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn, *Browse;
  QToolButton *OpenVarInfoFile, *SaveMDIFile;

  DistributableSettings Settings;  // entry FileName: full names as entered
  // The program copied by the build (the running program unless set).
  std::string ProgramFile;

  // A field got the focus: Browse serves the file, help-file and figure
  // fields (not on the third tab) and is disabled for the others.
  void FN1Enter(QWidget* field);
  void GetFileInfo(Integer n);
  void SetFileInfo(Integer n);
  void ClearFileInfo(Integer i);
  void ClearStandAlone();
  void TabSetChange(int newTab);
  void doReorder();
  void BrowseClick();
  void DeleteBtnClick();
  Boolean SaveMdiFile(const std::string& name);
  Boolean LoadMdiFile(const std::string& name);
  // The OK button: builds the program; the dialog closes only on success.
  void OKBtnClick();

 private:
  // The record field of check box k (0-based).
  static std::size_t FlagOfBox(std::size_t k);
  void FillRecordForSave();
  // The third tab's text of an entry ("-" for a separator), and the switch
  // between menu texts and file names.
  QString ListText(Integer entry) const;
  void ShowListNames(Boolean menuNames);
  void ShowStartupKind();
  QWidget* bEdit_ = nullptr;
  int lastTab_ = 0;
  Boolean showMenuNames_ = true;
};

// The notice before a build: the user-library folders of the program and
// chosen files, copied checked into a "UserLib" folder beside the program.
class TStdAloneMsgDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TStdAloneMsgDlg(const std::string& exeName, QWidget* parent = nullptr);  // "StdAloneMsgDlg"

  QPlainTextEdit* Memo;
  QListWidget* FileList;
  QPushButton *OK, *Cancel, *IncludeBtn;
  std::string theExeName;
  QStringList StandAloneFileList, StandAloneDirectoryList;

  void IncludeBtnClick();
  // Copies the checked items; false (dialog stays) after a copy failed.
  Boolean OKClick();
  Boolean CopyDirectory(const std::string& fromDir, const std::string& toDir);

 private:
  // Each made folder and copied file is recorded; a failure shows its message.
  Boolean MakeFolder(const std::string& folder);
  Boolean CopyFileTo(const std::string& from, const std::string& to);
  Integer nDirectories_ = 0;
};
