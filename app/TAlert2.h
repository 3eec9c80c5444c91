// The alert form shown instead of the standard message box while warnings are
// pending: the message, OK, Help, Traceback and a note pointing to the
// warnings window.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAlert2 : public QDialog {
  Q_OBJECT
 public:
  explicit TAlert2(QWidget* parent = nullptr);

  // Shows the Help button for a topic above 0 (hidden otherwise).
  void SetHelpTopic(int topic);
  int HelpTopic() const { return helpTopic_; }
  // Called with the topic when Help is pressed.
  std::function<void(int)> OnHelp;

  // Lays the message out: "||" becomes a line break; a text of several lines
  // gets a border and a vertical scroll bar and shows its first line; the
  // Warnings note shows only when HasWarnings is set and doShowWarnings is not.
  void FormActivate();

  QPlainTextEdit* AlertMemo;
  QPushButton* OKBtn;
  QPushButton* HelpBtn;
  QPushButton* TracebackBtn;
  QLabel* Warnings;

  bool HasWarnings = false;
  bool doShowWarnings = false;

  // Closing the form without a button answers Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int helpTopic_ = 0;
};
