// Every modal dialog of the shell and the windows is run through one
// interface, so that tests answer them from a script instead of a user. The
// program uses TModalDialogs itself (the real dialogs); tests install a
// TScriptedDialogs.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// The program's own dialogs are told apart by their object name
// ("WarnMultCopy", "FindDialog", "PassWordDlg", "SelUnitsDlg", "AboutBox"...).
class TModalDialogs {
 public:
  virtual ~TModalDialogs() = default;
  // Runs dialog modally and returns its result code (QDialog::exec).
  virtual int Execute(QDialog& dialog);
  // The file dialogs start in FileDialogFolder(folder) and remember the
  // folder of what was chosen (LastFolder).
  // The file-open dialog; empty when cancelled. filter in the program's
  // "description|pattern|..." form.
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultExt);
  // The file-open dialog choosing several files; empty when cancelled.
  // filterIndex (when given): the filter selected at first, from 1, and
  // afterwards the one the user left selected.
  QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                            const QString& defaultExt, int* filterIndex = nullptr);
  // filterIndex: the filter selected at first, from 1. confirmOverwrite
  // false: an existing file is chosen without the question whether to
  // replace it (a command that opens what exists, or creates it).
  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                       const QString& filter, const QString& defaultExt, int filterIndex = 1,
                       bool confirmOverwrite = true);
  // The desktop's folder chooser, starting in FileDialogFolder(folder); the
  // chosen folder, empty when cancelled. Where nobody can answer it is not
  // shown and answers as its Cancel.
  QString SelectFolder(QWidget* parent, const QString& title, const QString& folder);
  // The colour dialog at a screen point; false when cancelled (colour unchanged).
  virtual bool ChooseColor(QWidget* parent, QColor& colour, const QPoint& at);
  // A one-line input box; false when cancelled.
  virtual bool InputText(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

  // The folder a file dialog starts in (native spelling): folder when it
  // names an existing folder other than the program folder; else the open
  // document's folder; else the folder last chosen in; else the default
  // document folder of the preferences; else the working folder once the
  // preferences moved it off the program folder; else the user's documents
  // folder, or home.
  QString FileDialogFolder(const QString& folder) const;
  // Notes the folder of a chosen file (native path) as the last one used.
  void NoteChosenFile(const QString& file);
  QString LastFolder;

 protected:
  // The dialogs themselves, given the folder they start in.
  virtual QString RunOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter, const QString& defaultExt);
  virtual QStringList RunOpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter, const QString& defaultExt, int* filterIndex);
  virtual QString RunSaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& fileName, const QString& filter, const QString& defaultExt,
                                  int filterIndex, bool confirmOverwrite);
  virtual QString RunSelectFolder(QWidget* parent, const QString& title, const QString& folder);
};

// Answers dialogs from a queue of steps, in order. A step names the dialog it
// expects (object name; "" takes any) and acts on it: fills its controls,
// clicks its buttons, and returns the result code Execute gives back. An
// unexpected dialog or an empty queue fails the test (Failures) and answers
// Rejected, never blocking.
class TScriptedDialogs : public TModalDialogs {
 public:
  struct Step {
    QString DialogName;
    std::function<int(QDialog&)> Act;
  };
  std::deque<Step> Steps;
  // Answers for the file (and folder), colour and input dialogs, taken in
  // order; an empty string / no colour means cancelled.
  std::deque<QString> FileNames;
  std::deque<QColor> Colors;
  std::deque<QString> Inputs;
  // What each file dialog was opened with (the folder it starts in), in order.
  struct FileDialogCall {
    QString Title, Folder, FileName, Filter, DefaultExt;
    int FilterIndex = 1;
    bool ConfirmOverwrite = true;
  };
  std::vector<FileDialogCall> FileDialogs;
  // One line per dialog that found no matching step.
  QStringList Failures;

  void Expect(const QString& dialogName, std::function<int(QDialog&)> act);

  int Execute(QDialog& dialog) override;
  bool ChooseColor(QWidget* parent, QColor& colour, const QPoint& at) override;
  bool InputText(QWidget* parent, const QString& caption, const QString& prompt, QString& text) override;

 protected:
  QString RunOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          const QString& defaultExt) override;
  // Takes one answer: the names separated by line feeds.
  QStringList RunOpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter, const QString& defaultExt, int* filterIndex) override;
  QString RunSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                          const QString& filter, const QString& defaultExt, int filterIndex,
                          bool confirmOverwrite) override;
  // Recorded in FileDialogs with its title and start folder.
  QString RunSelectFolder(QWidget* parent, const QString& title, const QString& folder) override;
};

// The installed dialogs (the program's own until another is installed).
TModalDialogs& ModalDialogs();
// Installs dialogs; nullptr restores the program's own. The caller keeps ownership.
void SetModalDialogs(TModalDialogs* dialogs);

// The program's "description|pattern|description|pattern" filter as a Qt
// name filter list ("description (pattern pattern-in-lower-case
// pattern-in-upper-case)"; "*.*" becomes "*"), joined by ";;".
QString QtFileFilter(const QString& programFilter);
// The extension a Qt name filter stands for ("PNG (*.png *.PNG)" gives
// "png"); empty when its patterns name none or several.
QString FilterSuffix(const QString& nameFilter);
