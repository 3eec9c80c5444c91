/*
 * Asks for a password and leaves the judging of it to Entry. Each OK passes the typed text, turned
 * into code page 1252, to Entry.OK, whose outcome decides whether the dialog is accepted or stays
 * open for another try. The window title is Entry's caption, read when the dialog is built and
 * again after each try that does not close it.
 */
#include "windows/ui/TPassWordDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "uikit/QtConversions.h"

TPassWordDlg::TPassWordDlg(QWidget* parent, bool confirmIt) : QDialog(parent), Entry(confirmIt) {
  setObjectName("PassWordDlg");
  setWindowTitle(QStringFromCp1252(Entry.Caption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(270, 76);

  Label1 = new QLabel("Password:", this);
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setObjectName("PasswordEdit");
  PasswordEdit->setMaxLength(30);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");

  auto* layout = new QVBoxLayout(this);
  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(Label1);
  entryRow->addWidget(PasswordEdit, 1);
  layout->addLayout(entryRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPassWordDlg::OKBtnClick() {
  const TPasswordEntry::Outcome outcome = Entry.OK(Cp1252FromQString(PasswordEdit->text()));
  if (outcome == TPasswordEntry::Outcome::Close) {
    accept();
    return;
  }
  // Only a rejected entry brings a message; any other outcome that stays open goes straight on to
  // the next entry, with the caption Entry now has.
  if (outcome == TPasswordEntry::Outcome::StayRejected) ShowAlert(GetMessageText(Entry.MessageNo), 4, true);
  setWindowTitle(QStringFromCp1252(Entry.Caption));
  PasswordEdit->clear();
  PasswordEdit->setFocus();
}

void TPassWordDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog object shown a second time must not still hold what was typed before.
  PasswordEdit->clear();
  PasswordEdit->setFocus();
}
