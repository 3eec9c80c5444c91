/*
 * Runs the modal dialogs of the program behind one replaceable object. The public file methods
 * work out the start folder, call an overridable Run step and note the folder of the answer, so
 * the real dialogs and the scripted ones share the same folder logic. Before a real dialog is
 * shown, the code asks whether a person can answer; if not, it returns the cancelled result. The
 * scripted class takes its answers from queues and writes a line to Failures when one is missing.
 * Two free functions turn the program's filter text into Qt's and read a suffix out of a Qt
 * filter.
 */
#include "uikit/ModalDialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

#include "core/DisplayNames.h"
#include "core/Folders.h"
#include "core/PersonAsked.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "core/SystemFiles.h"
#include "platform/FileNames.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {

TModalDialogs ProgramDialogs;
// Null means that ProgramDialogs answers. The pointer is borrowed, so an installed object must be
// uninstalled before it is destroyed.
TModalDialogs* Installed = nullptr;

// Qt is given the suffix without its dot, so ".txt" and "txt" act alike. Cancelling and an empty
// selection both give an empty string, which the callers take as no choice.
QString RunFileDialog(QFileDialog& dialog, const QString& defaultExt) {
  QString ext = defaultExt;
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

QString NativeFolder(const std::string& engineFolder) {
  return engineFolder.empty() ? QString() : QString::fromStdString(NativeSpelling(engineFolder));
}

bool IsFolder(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

// Canonical paths resolve links and "..", so two spellings of one folder compare equal. The
// canonical path of a missing folder is empty, and the first test keeps two missing folders from
// counting as the same.
bool SameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// An empty queue gives the same empty answer as a scripted cancel; the line added to failures
// tells the two apart.
QString TakeFront(std::deque<QString>& queue, QStringList& failures, const char* what) {
  if (queue.empty()) {
    failures << QString("no scripted answer for the %1 dialog").arg(what);
    return QString();
  }
  QString answer = queue.front();
  queue.pop_front();
  return answer;
}

// Nobody answers a dialog in an unattended run (a macro from the command
// line, a request of the automation server, no display): it is not shown and
// answers as its Cancel, which the macro log records. The dialogs a macro
// reaches on purpose take their defaults before they get here.
bool NobodyToAnswer(const QString& title) {
  if (Ui().PersonCanAnswer(Asking::Person)) return false;
  RunOutcome().Tell(OutcomeKind::Information, "Nobody can answer the dialog \"" + Cp1252FromQString(title) +
                                                  "\" in an unattended run: it was cancelled.");
  return true;
}

}  // namespace

int TModalDialogs::Execute(QDialog& dialog) {
  if (NobodyToAnswer(dialog.windowTitle())) return QDialog::Rejected;
  return dialog.exec();
}

QString TModalDialogs::FileDialogFolder(const QString& folder) const {
  // The program folder holds the program's own files (what the program
  // writes there goes to the configuration folder), not the user's: only the
  // user's own document or last choice may lead there.
  const QString program = NativeFolder(ProgramFolder);
  if (IsFolder(folder) && !SameFolder(folder, program)) return QDir::cleanPath(folder);
  QStringList candidates;
  if (TWindowHost* host = WindowHost()) {
    const std::string document = host->OpenDocumentFile();
    if (!document.empty()) candidates << NativeFolder(ExtractFileDir(document));
  }
  // LastFolder is empty until a file has been chosen; the loop below passes over empty and missing
  // folders, so it needs no test here.
  candidates << LastFolder;
  if (!PreferenceFolders.empty()) candidates << NativeFolder(PreferenceFolders[0]);
  // The working folder starts as the program folder.
  const QString working = NativeFolder(WorkingFolder);
  if (!SameFolder(working, program)) candidates << working;
  candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& candidate : candidates)
    if (IsFolder(candidate)) return QDir::cleanPath(candidate);
  return QDir::homePath();
}

void TModalDialogs::NoteChosenFile(const QString& file) {
  if (file.isEmpty()) return;
  // Only the folder has to exist, not the file: a new name from the save dialog still moves
  // LastFolder.
  const QString folder = QFileInfo(file).absolutePath();
  if (IsFolder(folder)) LastFolder = folder;
}

QString TModalDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter, const QString& defaultExt) {
  // A native file dialog is no widget of the program's: the record says a
  // person is asked.
  const TPersonAsked asked;
  // The start folder is worked out before the overridable step, so a scripted dialog records the
  // same folder a real one would open in.
  const QString chosen = RunOpenFileName(parent, title, FileDialogFolder(folder), filter, defaultExt);
  NoteChosenFile(chosen);
  return chosen;
}

QStringList TModalDialogs::OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                         const QString& filter, const QString& defaultExt, int* filterIndex) {
  const TPersonAsked asked;
  const QStringList chosen = RunOpenFileNames(parent, title, FileDialogFolder(folder), filter, defaultExt, filterIndex);
  if (!chosen.isEmpty()) NoteChosenFile(chosen.first());
  return chosen;
}

QString TModalDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& fileName, const QString& filter, const QString& defaultExt,
                                    int filterIndex, bool confirmOverwrite) {
  const TPersonAsked asked;
  const QString chosen = RunSaveFileName(parent, title, FileDialogFolder(folder), fileName, filter, defaultExt,
                                         filterIndex, confirmOverwrite);
  NoteChosenFile(chosen);
  return chosen;
}

QString TModalDialogs::RunOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter, const QString& defaultExt) {
  // The test sits in the real dialog's step and not in OpenFileName, so a scripted answer is still
  // given in an unattended run.
  if (NobodyToAnswer(title)) return QString();
  QFileDialog dialog(parent, title, folder, QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, defaultExt);
}

QStringList TModalDialogs::RunOpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                            const QString& filter, const QString& defaultExt, int* filterIndex) {
  if (NobodyToAnswer(title)) return {};
  const QString filters = QtFileFilter(filter);
  QFileDialog dialog(parent, title, folder, filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList names = filters.split(";;");
  // The program counts filters from 1 and Qt's list from 0: 2 selects names[1]. A number outside
  // the list leaves Qt's own first choice.
  if (filterIndex && *filterIndex >= 1 && *filterIndex <= names.size())
    dialog.selectNameFilter(names[*filterIndex - 1]);
  QString ext = defaultExt;
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The number is written back before the cancel test, so the caller learns the filter left
  // selected even when no file was chosen. A filter text that is not in the list leaves the number
  // as it was.
  if (filterIndex && names.indexOf(dialog.selectedNameFilter()) >= 0)
    *filterIndex = names.indexOf(dialog.selectedNameFilter()) + 1;
  if (!accepted) return {};
  return dialog.selectedFiles();
}

QString TModalDialogs::RunSaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& fileName, const QString& filter,
                                       const QString& defaultExt, int filterIndex, bool confirmOverwrite) {
  if (NobodyToAnswer(title)) return QString();
  const QString filters = QtFileFilter(filter);
  QFileDialog dialog(parent, title, folder, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
  const QStringList names = filters.split(";;");
  if (filterIndex >= 1 && filterIndex <= names.size()) dialog.selectNameFilter(names[filterIndex - 1]);
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  // A name typed without an extension takes the one of the file type
  // chosen, not always the dialog's first.
  auto suffixOf = [defaultExt](const QString& nameFilter) {
    // A filter that stands for no single extension, such as "All (*)", falls back on defaultExt.
    const QString suffix = FilterSuffix(nameFilter);
    return suffix.isEmpty() ? defaultExt : suffix;
  };
  // RunFileDialog sets the suffix once, for the filter selected at the start; this handler changes
  // it whenever the user picks another file type while the dialog is open.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffixOf](const QString& nameFilter) {
    QString ext = suffixOf(nameFilter);
    if (ext.startsWith('.')) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
  });
  return RunFileDialog(dialog, suffixOf(dialog.selectedNameFilter()));
}

QString TModalDialogs::SelectFolder(QWidget* parent, const QString& title, const QString& folder) {
  const TPersonAsked asked;
  // Here the test comes before the overridable step, so an unattended run ends without calling
  // RunSelectFolder.
  if (NobodyToAnswer(title)) return QString();
  return RunSelectFolder(parent, title, FileDialogFolder(folder));
}

QString TModalDialogs::RunSelectFolder(QWidget* parent, const QString& title, const QString& folder) {
  QFileDialog dialog(parent, title, folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return RunFileDialog(dialog, QString());
}

bool TModalDialogs::ChooseColor(QWidget* parent, QColor& colour, const QPoint& at) {
  if (NobodyToAnswer("Color")) return false;
  // The custom colours are the document's (or the program's sixteen); the
  // user's changes go back into the list.
  const int count = std::min<int>(int(CustomColors.size()), QColorDialog::customCount());
  // count is bounded by both the program's list and Qt's slots, so neither is indexed past its
  // end. A line that cannot be parsed leaves Qt's present colour in that slot.
  for (int i = 0; i < count; ++i) {
    TColor c = 0;
    if (ParseCustomColorLine(CustomColors[i], c)) QColorDialog::setCustomColor(i, QColorFromBGR(c));
  }
  QColorDialog dialog(colour, parent);
  if (!at.isNull()) dialog.move(at);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The custom colours are taken back after a Cancel too. The digits run blue, green, red: slot 2
  // holding red 255, green 128, blue 0 becomes "ColorC=0080FF".
  for (int i = 0; i < count; ++i) {
    const QColor c = QColorDialog::customColor(i);
    char line[32];
    std::snprintf(line, sizeof line, "Color%c=%02X%02X%02X", 'A' + i, c.blue(), c.green(), c.red());
    CustomColors[i] = line;
  }
  if (!accepted) return false;
  colour = dialog.selectedColor();
  return colour.isValid();
}

bool TModalDialogs::InputText(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
  if (NobodyToAnswer(caption)) return false;
  bool ok = false;
  QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
  if (!ok) return false;
  // text changes only after OK, and an empty answer given with OK still counts as an answer.
  text = answer;
  return true;
}

void TScriptedDialogs::Expect(const QString& dialogName, std::function<int(QDialog&)> act) {
  Steps.push_back(Step{dialogName, std::move(act)});
}

int TScriptedDialogs::Execute(QDialog& dialog) {
  const QString name = dialog.objectName();
  if (Steps.empty()) {
    Failures << QString("unexpected dialog \"%1\"").arg(name);
    return QDialog::Rejected;
  }
  // A dialog of the wrong name leaves the step in the queue, where it waits for the next dialog;
  // an empty expected name matches whatever comes.
  if (!Steps.front().DialogName.isEmpty() && Steps.front().DialogName != name) {
    Failures << QString("dialog \"%1\" where \"%2\" was expected").arg(name, Steps.front().DialogName);
    return QDialog::Rejected;
  }
  // The step leaves the queue before it acts: Act may open a further dialog, which calls Execute
  // again and must find the next step at the front. A step without Act simply accepts.
  Step step = std::move(Steps.front());
  Steps.pop_front();
  const int result = step.Act ? step.Act(dialog) : int(QDialog::Accepted);
  dialog.setResult(result);
  return result;
}

QString TScriptedDialogs::RunOpenFileName(QWidget*, const QString& title, const QString& folder,
                                       const QString& filter, const QString& defaultExt) {
  // The call is recorded before an answer is sought, so a missing answer still shows with what the
  // dialog was opened.
  FileDialogs.push_back(FileDialogCall{title, folder, QString(), filter, defaultExt, 1});
  return TakeFront(FileNames, Failures, "file-open");
}

QStringList TScriptedDialogs::RunOpenFileNames(QWidget*, const QString& title, const QString& folder,
                                            const QString& filter, const QString& defaultExt, int* filterIndex) {
  FileDialogs.push_back(FileDialogCall{title, folder, QString(), filter, defaultExt, filterIndex ? *filterIndex : 1});
  const QString answer = TakeFront(FileNames, Failures, "file-open");
  // One queued text with a line feed between two names gives both. filterIndex is read for the
  // record but not written back.
  return answer.isEmpty() ? QStringList() : answer.split('\n');
}

QString TScriptedDialogs::RunSaveFileName(QWidget*, const QString& title, const QString& folder,
                                       const QString& fileName, const QString& filter, const QString& defaultExt,
                                       int filterIndex, bool confirmOverwrite) {
  FileDialogs.push_back(FileDialogCall{title, folder, fileName, filter, defaultExt, filterIndex, confirmOverwrite});
  return TakeFront(FileNames, Failures, "file-save");
}

QString TScriptedDialogs::RunSelectFolder(QWidget*, const QString& title, const QString& folder) {
  FileDialogs.push_back(FileDialogCall{title, folder, QString(), QString(), QString(), 1});
  return TakeFront(FileNames, Failures, "folder");
}

bool TScriptedDialogs::ChooseColor(QWidget*, QColor& colour, const QPoint&) {
  if (Colors.empty()) {
    Failures << "no scripted answer for the colour dialog";
    return false;
  }
  QColor answer = Colors.front();
  Colors.pop_front();
  // An invalid colour in the queue is a scripted Cancel: it is used up but adds no failure, unlike
  // an empty queue.
  if (!answer.isValid()) return false;
  colour = answer;
  return true;
}

bool TScriptedDialogs::InputText(QWidget*, const QString&, const QString&, QString& text) {
  QString answer = TakeFront(Inputs, Failures, "input");
  if (answer.isEmpty()) return false;
  text = answer;
  return true;
}

TModalDialogs& ModalDialogs() { return Installed != nullptr ? *Installed : ProgramDialogs; }

void SetModalDialogs(TModalDialogs* dialogs) { Installed = dialogs; }

QString FilterSuffix(const QString& nameFilter) {
  const int open = nameFilter.lastIndexOf('(');
  const int close = nameFilter.lastIndexOf(')');
  if (open < 0 || close < open) return QString();
  QString suffix;
  for (const QString& pattern : nameFilter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts)) {
    // Only "*." followed by letters and digits counts, so "*" and "*.tar.gz" make the whole filter
    // stand for no suffix.
    if (!pattern.startsWith("*.") || pattern.size() < 3) return QString();
    const QString ext = pattern.mid(2).toLower();
    for (const QChar c : ext)
      if (!c.isLetterOrNumber()) return QString();
    // The extensions were put in lower case, so "*.png *.PNG" agree on png while "*.jpg *.jpeg"
    // differ and give nothing.
    if (!suffix.isEmpty() && suffix != ext) return QString();
    suffix = ext;
  }
  return suffix;
}

QString QtFileFilter(const QString& programFilter) {
  QStringList parts = programFilter.split('|');
  // A lone "description (patterns)" names its patterns itself.
  if (parts.size() == 1 && parts[0].trimmed().endsWith(')')) {
    // "Text (*.txt)" becomes the pair "Text (*.txt)" and "*.txt", which the loop below then
    // handles like a written-out pair.
    const QString lone = parts[0].trimmed();
    const int open = lone.lastIndexOf('(');
    if (open > 0) parts = QStringList{lone, lone.mid(open + 1, lone.size() - open - 2)};
  }
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // Qt takes the last parenthesised group as the patterns: drop the one the
    // description carries for the reader.
    if (description.endsWith(')')) {
      const int open = description.lastIndexOf('(');
      if (open > 0) description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& raw : parts[i + 1].split(QRegularExpression("[;, ]"), Qt::SkipEmptyParts)) {
      // "*.*" means every file, with or without an extension.
      if (raw == "*.*") {
        if (!patterns.contains("*")) patterns << "*";
        continue;
      }
      // File names may be matched by case, so three spellings are offered: "*.Txt" gives "*.Txt
      // *.txt *.TXT". The test drops repeats, so "*.txt" gives just two.
      for (const QString& p : {raw, raw.toLower(), raw.toUpper()}) {
        if (!patterns.contains(p)) patterns << p;
      }
    }
    if (patterns.isEmpty()) continue;
    filters << QString("%1 (%2)").arg(description, patterns.join(' '));
  }
  return filters.join(";;");
}
