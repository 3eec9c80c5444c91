// A user-interface host for tests: it records what the engine asks of the
// user interface and answers as the test scripts it. Install it for a scope
// with ScopedUiHost.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/BeepThrottle.h"
#include "core/UiHost.h"

class RecordingUi : public UiHost {
 public:
  struct Dialog {
    std::string text;
    AlertDialogType type;
    unsigned buttons;
    int help;
    std::string caption;  // of a question box; empty for the message dialog
    bool destructive = false;  // asked with the answer that keeps the work as default
  };
  struct WarningsAlert {
    std::string text;
    int help;
    bool helpButton, hasWarnings, doShowWarnings;
  };

  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                        int helpContext) override {
    dialogs.push_back({text, type, buttons, helpContext, std::string(), false});
    texts.push_back(text);
    if (!answers.empty()) {
      int next = answers.front();
      answers.pop_front();
      return next;
    }
    return answer ? answer : DefaultAlertAnswer(buttons);
  }
  bool ShowsWindows() override { return showsWindows; }
  int AskPerson(const Question& q) override {
    ++asked;
    const int result = UiHost::AskPerson(q);
    dialogs.back().destructive = q.keepsWork;
    return result;
  }
  int ShowQuestionDialog(const std::string& text, const std::string& caption, unsigned buttons) override {
    const int result = ShowMessageDialog(text, AlertDialogType::Confirmation, buttons, 0);
    dialogs.back().caption = caption;
    return result;
  }
  int ShowWarningsAlert(const std::string& text, int helpContext, bool helpButton, bool hasWarnings,
                        bool doShowWarnings) override {
    warningAlerts.push_back({text, helpContext, helpButton, hasWarnings, doShowWarnings});
    texts.push_back(text);
    return warningsAnswer;
  }
  void ShowTraceback() override { ++tracebacks; }
  void ProcessPendingMessages() override { ++processed; }
  PolledInput TakeUserInput() override {
    ++polls;
    if (inputs.empty()) return PolledInput::None;
    PolledInput next = inputs.front();
    inputs.pop_front();
    return next;
  }
  void SetScreenCursor(ScreenCursor cursor) override { cursors.push_back(cursor); }
  bool DiagramAnimationRunning() override { return animating; }
  void Beep() override { ++beeps; }
  bool PlaySoundFile(const std::string& path) override {
    played.push_back(path);
    return canPlay;
  }
  void CopyTextToClipboard(const std::string& cp1252Text) override { clipboard.push_back(cp1252Text); }
  std::string ClipboardText() override { return clipboard.empty() ? std::string() : clipboard.back(); }
  std::string FileDialog(bool save, const std::string& title, const std::string& name, const std::string& filter,
                         int filterIndex, const std::string& defaultExt) override {
    fileDialogs.push_back(title);
    if (fileAnswers.empty()) return std::string();
    std::string next = fileAnswers.front();
    fileAnswers.pop_front();
    return next;
  }
  bool CorrectTableReading(const std::string& fileName, int& skipRows, char& separator, bool& readHeaders,
                           bool& readUnits, bool& makeStrings) override {
    ++corrections;
    presetSeparator = separator;
    if (!correction.ok) return false;
    skipRows = correction.skip;
    separator = correction.separator;
    readHeaders = correction.headers;
    readUnits = correction.units;
    makeStrings = correction.strings;
    return true;
  }
  bool CtrlKeyDown() override { return ctrl; }
  bool ShiftKeyDown() override { return shift; }
  bool AltKeyDown() override { return alt; }
  bool WarningsWindowHasLines() override { return hasLines; }
  bool AlwaysDisplayWarnings() override { return alwaysDisplay; }

  // Message dialogs answer with the queued answers first, then with `answer`;
  // 0 there means the headless answer for the buttons shown.
  std::deque<int> answers;
  int answer = 0;
  int warningsAnswer = mrOK;

  std::vector<Dialog> dialogs;
  std::vector<WarningsAlert> warningAlerts;
  std::vector<std::string> texts;  // the text of every alert of both forms, in order

  // False: nobody sees this host, and every question takes its unattended answer.
  bool showsWindows = true;
  int asked = 0;  // questions put to the person
  int tracebacks = 0, processed = 0, polls = 0, beeps = 0;
  std::deque<PolledInput> inputs;  // what the abort polls take, in order; then nothing
  std::vector<ScreenCursor> cursors;
  std::vector<std::string> played;
  bool canPlay = true;
  std::vector<std::string> clipboard;  // what was copied; the last is the clipboard's text
  std::deque<std::string> fileAnswers;  // the files the file dialogs choose, then Cancel
  std::vector<std::string> fileDialogs;
  struct Correction {
    bool ok = false;
    int skip = 0;
    char separator = '\t';
    bool headers = false, units = false, strings = false;
  } correction;  // what the reading-options dialog answers
  int corrections = 0;
  char presetSeparator = 0;  // the separator the dialog was offered last
  bool ctrl = false, shift = false, alt = false;
  bool animating = false, hasLines = false, alwaysDisplay = false;
};

// Installs a host for its lifetime and then puts back the one that was in
// force. As a fixture member, declare it after the host it installs. The
// beep throttle starts afresh, so that a beep an earlier test sounded a
// moment ago does not swallow the first one this host should hear.
class ScopedUiHost {
 public:
  explicit ScopedUiHost(UiHost& host) : previous_(&Ui()) {
    SetUiHost(&host);
    ResetBeepThrottle();
  }
  ~ScopedUiHost() { SetUiHost(previous_); }
  ScopedUiHost(const ScopedUiHost&) = delete;
  ScopedUiHost& operator=(const ScopedUiHost&) = delete;

 private:
  UiHost* previous_;
};
