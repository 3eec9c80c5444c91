/*
 * Shows an error message in a small fixed form and returns the chosen button as a modal result:
 * mrOK, mrYes for Traceback, or mrCancel. The caller fills the memo, the warning flags and the
 * help topic before showing it, because the layout is worked out from them in FormActivate each
 * time the form is shown.
 */
#include "app/TAlert2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/UiHost.h"

TAlert2::TAlert2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Alert2");
  setWindowTitle("Error");
  setFixedSize(571, 123);

  AlertMemo = new QPlainTextEdit(this);
  AlertMemo->setObjectName("AlertMemo");
  AlertMemo->setGeometry(8, 8, 555, 66);
  AlertMemo->setReadOnly(true);
  AlertMemo->setFrameShape(QFrame::NoFrame);
  AlertMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AlertMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AlertMemo->setFocusPolicy(Qt::NoFocus);
  QPalette memoPalette = AlertMemo->palette();
  // The memo takes the button colour as its background, so a message of one line looks like part
  // of the form.
  memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
  AlertMemo->setPalette(memoPalette);

  Warnings = new QLabel(this);
  Warnings->setObjectName("Warnings");
  Warnings->setText(
      "Warnings occurred that may have contributed to this error.  Select Warnings from the Window "
      "menu to review them.");
  Warnings->setGeometry(8, 78, 300, 40);
  Warnings->setWordWrap(true);
  QPalette labelPalette = Warnings->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::blue);
  Warnings->setPalette(labelPalette);
  Warnings->hide();

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(316, 88, 75, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOK); });

  TracebackBtn = new QPushButton("Traceback", this);
  TracebackBtn->setObjectName("TracebackBtn");
  TracebackBtn->setGeometry(400, 88, 80, 25);
  connect(TracebackBtn, &QPushButton::clicked, this, [this] { done(mrYes); });

  HelpBtn = new QPushButton("Help", this);
  HelpBtn->setObjectName("HelpBtn");
  HelpBtn->setGeometry(488, 88, 75, 25);
  HelpBtn->hide();
  connect(HelpBtn, &QPushButton::clicked, this, [this] {
    // Help leaves the form open; it only passes the topic to the handler, if one is set.
    if (OnHelp) OnHelp(helpTopic_);
  });
}

void TAlert2::SetHelpTopic(int topic) {
  // Zero and negative topics both become 0, which hides the button.
  helpTopic_ = topic > 0 ? topic : 0;
  setProperty("HelpContext", helpTopic_);
  HelpBtn->setVisible(helpTopic_ > 0);
}

void TAlert2::FormActivate() {
  QString text = AlertMemo->toPlainText();
  text.replace("||", "\n");
  // The pair must be replaced before the single '\r'; the other way round, one "\r\n" would turn
  // into two line breaks.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  if (text.contains('\n')) {
    AlertMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AlertMemo->setFrameShape(QFrame::Box);
    AlertMemo->setFrameShadow(QFrame::Plain);
    AlertMemo->setLineWidth(1);
    AlertMemo->clear();
    for (const QString& line : text.split('\n')) AlertMemo->appendPlainText(line);
    // Appending leaves the view at the end of the text, so the cursor and the scroll bar are put
    // back to the top.
    AlertMemo->moveCursor(QTextCursor::Start);
    AlertMemo->verticalScrollBar()->setValue(0);
  }
  Warnings->setVisible(HasWarnings && !doShowWarnings);
}

void TAlert2::reject() { done(mrCancel); }

void TAlert2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each show, so flags set after construction still take effect.
  FormActivate();
}
