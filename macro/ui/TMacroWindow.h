// The Macro window (window 99): the macro text in an editor with its comments
// in blue, the buttons that play, pause, stop, save and lock it, recording of
// user actions, and macro files with the window's own "//LOCKED" and
// "//WINDOWSIZE" lines.
#pragma once

#include <string>
#include <vector>

#include "macro/RecordingGaps.h"
#include "uikit/TGForm.h"
#include "windows/TextSearch.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TMacroHighlighter;

class TMacroWindow : public TGForm {
  Q_OBJECT
 public:
  explicit TMacroWindow(QWidget* mainWindow);
  ~TMacroWindow() override;

  QWidget* Panel1;
  QToolButton *PlayB, *PauseB, *StopB, *SaveB, *LockB, *HelpB;
  QPlainTextEdit* MacroMemo;
  // The line under the text: the message of the line a run failed on.
  QLabel* StatusLine;
  QMenu* MacroPopup;
  QAction *doMacroComment, *CutMacro, *CopyMacro, *PasteMacro, *UndoMacro, *SelectAllMacro;

  // The recording rule's last part: appends line as the last line when the
  // editor is enabled, not locked and its own macro is not playing. Work the
  // line does not carry is named in a note on the first line.
  void MacroMemoAdd(const std::string& line);
  // Recording starts (again) from the work as it stands.
  void StartRecording();
  // Loads a macro file (nothing when it is not found); its "//LOCKED" and
  // "//WINDOWSIZE" lines lock and place the window and are not shown.
  void LoadMacroFile(const std::string& fileName);
  // Writes the editor's lines to the file (CR LF after each); false when the
  // file could not be written.
  Boolean SaveIt(const std::string& fileName) const;
  // The question of a modified text put before the program leaves, with
  // Cancel: false when the person keeps the program (Cancel, Escape, or a
  // save that failed, with its message). Answered, closing asks no more.
  Boolean CanLeave();
  // Selects line lineNo (from 0): caret at its start, its text selected.
  void SelectLine(Integer lineNo);
  // Shows text in the status line; empty text hides the line.
  void ShowStatus(const std::string& text);
  // Searches from the selection start; found: selects the match and takes
  // the focus; not found: the sound, false.
  Boolean Find(const std::string& findText, SearchOptions options);
  // Comments (from "//" to the line's end) in blue; nothing while locked.
  void SetComments();

  // The editor's lines, cp1252.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  Boolean Locked() const;
  void SetLocked(Boolean locked);
  Boolean Modified() const;

  void PlayBClick();
  void PauseBClick();
  void StopBClick();
  void LockBClick();
  void SaveBClick();
  void HelpButtonClick();
  void doMacroCommentClick();
  // Asks to save a modified text (without the window's own lines); then the
  // window lets go of recording.
  void FormDestroy();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PopupMenu(const QPoint& at);
  // SaveIt's write: the I/O result code, 0 when written.
  Integer WriteMacroText(const std::string& fileName) const;
  // The text above the status line, the buttons at the right.
  void PlaceChildren();
  // Puts the note of the recording's gaps on the first line.
  void PlaceGapNote(unsigned gaps);
  TMacroHighlighter* highlighter_;
  Boolean destroyed_ = false;
  TRecordingGaps gaps_;
};

// The Macro window while it exists; nullptr otherwise.
extern TMacroWindow* MacroWindow;
