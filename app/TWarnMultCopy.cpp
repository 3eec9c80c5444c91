/*
 * Decides whether this start of the program may go on when another copy is running. The
 * string-list entry point converts its arguments and passes them to the second, which hands a
 * shared engine check three things: the state of the Alt key, this process's lock-file slots and a
 * callback that puts the question. The callback shows the modal warning, or answers yes by itself
 * when no person can respond. The slots outlive the call, so a claimed number stays taken while
 * the process runs.
 */
#include "core/UiHost.h"
#include "app/TWarnMultCopy.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cstdio>
#include <memory>

#include "app/AutomationClient.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/ServiceState.h"
#include "platform/CodePage1252.h"
#include "platform/InstanceLock.h"
#include "shell/InstanceCheck.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"

TWarnMultCopy::TWarnMultCopy(QWidget* parent) : QDialog(parent) {
  setObjectName("WarnMultCopy");
  setWindowTitle("Warning");
  setWindowFlags(DialogTitleBarFlags);  // closing answers No
  setModal(true);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setText(QStringFromCp1252(GetMessageText(391)));
  YesBtn = new QPushButton("&Yes", this);
  YesBtn->setObjectName("YesBtn");
  YesBtn->setDefault(true);
  NoBtn = new QPushButton("&No", this);
  NoBtn->setObjectName("NoBtn");
  nomoreWarnCB = new QCheckBox("Do not show this dialog next time", this);
  nomoreWarnCB->setObjectName("nomoreWarnCB");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(YesBtn);
  buttons->addWidget(NoBtn);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
  layout->addWidget(nomoreWarnCB);

  connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Closing from the title bar also ends in reject, so Accepted can only mean Yes.
  connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TWarnMultCopy::FormActivate() {
  // While this is set, the main window's CheckMessage leaves key presses alone, so Escape reaches
  // the dialog; hideEvent must clear it again.
  DialogActive = true;
  Label1->setText(QStringFromCp1252(GetMessageText(391)));
}

void TWarnMultCopy::FormDeactivate() { DialogActive = false; }

void TWarnMultCopy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TWarnMultCopy::hideEvent(QHideEvent* event) {
  FormDeactivate();
  QDialog::hideEvent(event);
}

namespace {

// The slots of this process: lock files held until the process ends.
class TLockFileSlots : public TInstanceSlots {
 public:
  Boolean TryClaim(Integer n) override {
    // Slot numbers start at 1 and element 0 stays unused: with 11 elements, 1 to 10 can be
    // claimed, while 0 and 11 are refused.
    if (n < 1 || n >= static_cast<Integer>(locks_.size())) return false;
    // Claiming a slot this process already holds succeeds again without touching the lock file.
    if (locks_[n].Held()) return true;
    // Without a private lock folder no other copy can be known: this one is
    // the first.
    if (InstanceLockFolder().empty()) return n == 1;
    return locks_[n].TryAcquire(InstanceSlotName(n));
  }

 private:
  std::array<TInstanceLock, 11> locks_;
};

TLockFileSlots& ProcessSlots() {
  // Built on the first call and kept until exit; a local object would release its locks on return.
  static TLockFileSlots processSlots;
  return processSlots;
}

}  // namespace

bool CheckOtherInstances(const QStringList& arguments) {
  std::vector<std::string> params;
  // Starts at 1 to skip the program's name; an empty list gives no parameters.
  for (qsizetype i = 1; i < arguments.size(); ++i) params.push_back(NameFromQString(arguments[i]));
  return CheckOtherInstances(params);
}

bool CheckOtherInstances(const std::vector<std::string>& params) {
  // A start that plays a macro or shows nothing has nobody to answer: it
  // becomes a copy of its own and says so where its caller reads.
  const Boolean altHeld = IsAltKeyDown();
  bool unasked = false;
  const bool go = CheckOtherInstances(params, altHeld, ProcessSlots(), [&unasked](Boolean& noMoreWarnings) {
    if (!Ui().PersonCanAnswer()) {
      unasked = true;
      return true;
    }
    TWarnMultCopy dialog;
    const int result = ModalDialogs().Execute(dialog);
    // Read whichever button closed the dialog, so a ticked box counts with No as well.
    noMoreWarnings = dialog.nomoreWarnCB->isChecked();
    return result == QDialog::Accepted;
  });
  if (unasked || (go && InstanceNumber > 1 && InstanceCheckSkipped(params, altHeld)))
    std::fprintf(stderr, "ZOV: Another copy of ZOV is running: this one runs as %s, its socket %s.\n",
                 PersonText(ApplicationTitle.str()).c_str(),
                 AutomationSocketPath(InstanceNumber).toLocal8Bit().constData());
  return go;
}
