#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QCursor>
#include <QTimer>
#include <functional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/CompiledCodeQuestion.h"
#include "app/QtMacroHost.h"
#include "app/QtUiHost.h"
#include "app/TAlert2.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/CompiledCodeTrust.h"
#include "core/DestructiveQuestions.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "documents/ModelDocument.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileIO.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "units/ui/TConvertInfoDlg.h"

// The QApplication comes from QtTestMain.cpp.

namespace {

// Runs action on the modal widget once the dialog's event loop runs; closes
// any dialog still open after two seconds so that a failing test cannot hang.
// The timers die with scope, so they never reach a later test.
void WhenModal(QObject* scope, std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, scope, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) action(modal);
  });
  QTimer::singleShot(2000, scope, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(-1);
  });
}

void PostKey(QWidget* target, int key, const QString& text = QString()) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostLeftPress(QWidget* target, QPoint local) {
  QPointF global = target->mapToGlobal(QPointF(local));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(local), global,
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(local), global,
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

TEST(Alert2, FormHasItsCaptionSizeControlsAndNoteText) {
  TAlert2 form;
  EXPECT_EQ(form.windowTitle(), QString("Error"));
  EXPECT_EQ(form.size(), QSize(571, 123));
  EXPECT_EQ(form.findChild<QPlainTextEdit*>("AlertMemo"), form.AlertMemo);
  EXPECT_TRUE(form.AlertMemo->isReadOnly());
  EXPECT_EQ(form.AlertMemo->palette().color(QPalette::Base), form.palette().color(QPalette::Button));
  EXPECT_EQ(form.findChild<QPushButton*>("OKBtn"), form.OKBtn);
  EXPECT_EQ(form.findChild<QPushButton*>("TracebackBtn")->text(), QString("Traceback"));
  EXPECT_EQ(form.findChild<QLabel*>("Warnings")->text(),
            QString("Warnings occurred that may have contributed to this error.  Select Warnings from "
                    "the Window menu to review them."));
  EXPECT_EQ(form.Warnings->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_TRUE(form.findChild<QPushButton*>("HelpBtn")->isHidden());
  form.SetHelpTopic(494);
  EXPECT_FALSE(form.HelpBtn->isHidden());
  form.SetHelpTopic(0);
  EXPECT_TRUE(form.HelpBtn->isHidden());
}

TEST(Alert2, DoubleBarsBecomeLineBreaksAndTheFirstLineShows) {
  TAlert2 form;
  form.AlertMemo->setPlainText("First line||second line||third");
  form.FormActivate();
  EXPECT_EQ(form.AlertMemo->toPlainText(), QString("First line\nsecond line\nthird"));
  EXPECT_EQ(form.AlertMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_NE(form.AlertMemo->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(form.AlertMemo->verticalScrollBar()->value(), 0);

  TAlert2 single;
  single.AlertMemo->setPlainText("One line only | not two");
  single.FormActivate();
  EXPECT_EQ(single.AlertMemo->toPlainText(), QString("One line only | not two"));
  EXPECT_EQ(single.AlertMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(single.AlertMemo->frameShape(), QFrame::NoFrame);
}

TEST(Alert2, WarningsNoteShowsOnlyWithWarningsThatAreNotShownAnyway) {
  struct Case { bool has, doShow, visible; };
  for (Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, false},
                 Case{true, false, true}}) {
    TAlert2 form;
    form.HasWarnings = c.has;
    form.doShowWarnings = c.doShow;
    form.FormActivate();
    EXPECT_EQ(!form.Warnings->isHidden(), c.visible) << c.has << c.doShow;
  }
}

TEST(Alert2, ButtonsAnswerOkTracebackYesAndClosingCancel) {
  QObject scope;
  struct Case { int button; int result; };
  for (Case c : {Case{0, mrOK}, Case{1, mrYes}, Case{2, mrCancel}}) {
    TAlert2 form;
    WhenModal(&scope, [&](QWidget* w) {
      auto* f = qobject_cast<TAlert2*>(w);
      ASSERT_NE(f, nullptr);
      if (c.button == 0) f->OKBtn->click();
      else if (c.button == 1) f->TracebackBtn->click();
      else f->reject();
    });
    EXPECT_EQ(form.exec(), c.result);
  }
}

TEST(QtUiHost, MessageDialogShowsIconButtonsAndAnswers) {
  QObject scope;
  QtUiHost host;
  int helpAsked = 0;
  host.HelpHook = [&](int topic) { helpAsked = topic; };
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  bool allText = false;
  bool helpClicked = false;
  std::function<void(QWidget*)> act = [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    buttonCount = box->buttons().size();
    QAbstractButton* all = box->button(QMessageBox::YesToAll);
    allText = all && all->text() == "&All";
    if (!helpClicked && box->button(QMessageBox::Help)) {
      // Help keeps the question open: answer once the box is back.
      helpClicked = true;
      box->button(QMessageBox::Help)->click();
      WhenModal(&scope, act);
      return;
    }
    if (all) all->click();
  };
  WhenModal(&scope, act);
  int result = host.ShowMessageDialog("Go on?", AlertDialogType::Information, abYes | abNo | abAll | abHelp, 77);
  EXPECT_EQ(result, mrAll);
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(buttonCount, 4);
  EXPECT_TRUE(allText);
  EXPECT_EQ(helpAsked, 77);

  WhenModal(&scope, [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(host.ShowMessageDialog("Careful", AlertDialogType::Warning, abOK | abCancel, 0), mrCancel);
  EXPECT_EQ(icon, QMessageBox::Warning);
}

// Return typed into a question that deletes or replaces work keeps it; other
// questions keep their first answer as the default.
TEST(QtUiHost, ReturnInAQuestionThatDestroysWorkKeepsIt) {
  QObject scope;
  QtUiHost host;
  ScopedUiHost installed(host);
  const struct Case {
    const char* label;
    bool destroys;
    int kind;
    int answer;
  } cases[] = {{"OK/Cancel: delete a table", true, 2, mrCancel},
               {"Yes/No: delete a modified table", true, 5, mrNo},
               {"Yes/No warning: replace a file", true, 6, mrNo},
               {"OK/Cancel that destroys nothing", false, 2, mrOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Return typed where the box has its focus, once the box is up (the
    // alert lets pending events run before it shows the box).
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, &scope, [&typist] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      typist.stop();
      QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(target, &key);
      }
    });
    typist.start(10);
    QTimer::singleShot(2000, &typist, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(-1);
    });
    const int answer = c.destroys ? AskBeforeDestroying("Delete existing Parametric table?", c.kind, false)
                                  : ShowAlert("Go on?", c.kind, false);
    EXPECT_EQ(answer, c.answer);
    EXPECT_FALSE(typist.isActive()) << "no box";
  }
}

// A question asked while a modal dialog is open is that dialog's window, so
// that it stands above the dialog and not beneath it.
TEST(QtUiHost, ABoxAskedFromAModalDialogBelongsToThatDialog) {
  QObject scope;
  QWidget mainWindow;
  QtUiHost host(&mainWindow);
  QDialog dialog(&mainWindow);
  QWidget* parent = nullptr;
  QTimer::singleShot(0, &scope, [&] {
    WhenModal(&scope, [&](QWidget* w) {
      parent = w->parentWidget();
      static_cast<QDialog*>(w)->done(0);
    });
    host.ShowMessageDialog("Replace it?", AlertDialogType::Warning, abYes | abNo, 0);
    dialog.done(0);
  });
  QTimer::singleShot(4000, &scope, [&] { dialog.done(-1); });
  dialog.exec();
  EXPECT_EQ(parent, &dialog);
}

// A box asked from a tool window (the Calculator's error) gives the keyboard
// back to the line the person typed in, not to the box's parent.
TEST(QtUiHost, TheKeyboardGoesBackWhereItWasAfterABox) {
  QObject scope;
  QWidget mainWindow;
  auto* mainEdit = new QLineEdit(&mainWindow);
  mainWindow.show();
  QtUiHost host(&mainWindow);
  QWidget tool(&mainWindow, Qt::Tool);
  auto* edit = new QLineEdit(&tool);
  tool.show();
  tool.activateWindow();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  for (bool warnings : {false, true}) {
    WhenModal(&scope, [](QWidget* w) { static_cast<QDialog*>(w)->done(0); });
    if (warnings) host.ShowWarningsAlert("}?W_dot is not a valid input", 0, false, false, false);
    else host.ShowMessageDialog("}?W_dot is not a valid input", AlertDialogType::Error, abOK, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &tool) << warnings;
    EXPECT_EQ(QApplication::focusWidget(), edit) << warnings;
  }
  EXPECT_FALSE(mainEdit->hasFocus());
}

TEST(CompiledCodeQuestion, YesNoAndTrustFromNowOn) {
  QObject scope;
  RecordingUi person;
  ScopedUiHost scopedUi(person);
  const std::string question = CompiledCodeQuestion("/home/u/Downloads");
  EXPECT_EQ(question, "The folder /home/u/Downloads contains compiled code. Load it?");
  struct Case {
    QMessageBox::StandardButton button;
    bool trust;
    CompiledCodeAnswer answer;
  } cases[] = {{QMessageBox::No, true, CompiledCodeAnswer::Refuse},
               {QMessageBox::Yes, false, CompiledCodeAnswer::Load},
               {QMessageBox::Yes, true, CompiledCodeAnswer::TrustFolder}};
  for (const Case& c : cases) {
    QString shown;
    WhenModal(&scope, [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      shown = box->text();
      // No is the answer of a stray Enter.
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      ASSERT_NE(box->checkBox(), nullptr);
      box->checkBox()->setChecked(c.trust);
      box->button(c.button)->click();
    });
    EXPECT_EQ(AskAboutCompiledCode(question, "/home/u/Downloads"), c.answer);
    EXPECT_EQ(shown.toStdString(), question);
  }
  // A solve from the command line runs quiet: the question is not put and
  // nothing loads.
  StartSolveMode = 1;
  QuietMode = true;
  SetCompiledCodeAsker(&AskAboutCompiledCode);
  std::string refusal;
  EXPECT_FALSE(MayLoadCompiledCode("/home/u/Downloads/LIB.so", refusal));
  EXPECT_NE(refusal.find("was not loaded"), std::string::npos) << refusal;
  SetCompiledCodeAsker(nullptr);
  QuietMode = false;
  StartSolveMode = 0;
}

// Where nobody can answer, none of the boxes is shown, whoever calls it:
// each gives the answer of a run nobody attends.
TEST(QtUiHost, NoBoxWaitsWhereNobodyCanAnswer) {
  QObject scope;
  QtUiHost host;
  host.SetShowsWindows(false);
  ScopedUiHost scopedUi(host);
  struct Case {
    const char* what;
    std::function<int()> ask;
    int answer;
  } cases[] = {
      {"message box", [&host] { return host.ShowMessageDialog("Go on?", AlertDialogType::Confirmation, abOK | abCancel, 0); },
       mrCancel},
      {"question box", [&host] { return host.ShowQuestionDialog("Save?", "File changed", abYes | abNo | abCancel); },
       mrCancel},
      {"warnings alert", [&host] { return host.ShowWarningsAlert("Bad", 494, false, true, false); }, mrOK},
      {"compiled code",
       [] { return AskAboutCompiledCode("Load it?", "/home/u/Downloads") == CompiledCodeAnswer::Refuse ? mrNo : mrYes; },
       mrNo},
      {"unit conversion",
       [] {
         ShowUnitConversionInfo(nullptr);
         return mrNone;
       },
       mrNone},
      {"folder chooser", [&host] { return host.SelectFolder("REFPROP folder").empty() ? mrCancel : mrOK; }, mrCancel},
  };
  std::vector<std::string> shown;
  for (const Case& c : cases) {
    WhenModal(&scope, [&shown, &c](QWidget* w) {
      shown.push_back(c.what);
      if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.ask(), c.answer) << c.what;
    testing::internal::GetCapturedStderr();
  }
  EXPECT_TRUE(shown.empty()) << shown.front();
}

// The engine's folder question (the REFPROP folder, asked while an equation
// is evaluated) opens the folder chooser, which takes input during the
// calculation; where nobody can answer, none is shown.
TEST(QtUiHost, TheFolderQuestionOpensTheChooserEvenDuringACalculation) {
  QtUiHost host;
  ScopedUiHost scopedUi(host);
  // Answers from the script, noting whether a key press reaches the chooser.
  struct Chooser : TScriptedDialogs {
    QtUiHost* host = nullptr;
    std::vector<bool> keysPass;
    QString RunSelectFolder(QWidget* parent, const QString& title, const QString& folder) override {
      QWidget target;
      QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
      keysPass.push_back(!host->Filter().eventFilter(&target, &key));
      return TScriptedDialogs::RunSelectFolder(parent, title, folder);
    }
  } chooser;
  chooser.host = &host;
  SetModalDialogs(&chooser);
  const std::string prompt = "Select the REFPROP folder";
  chooser.FileNames = {"/opt/refprop", ""};
  host.BeginCalculation();
  EXPECT_EQ(host.SelectFolder(prompt), "/opt/refprop");
  EXPECT_EQ(host.SelectFolder(prompt), "");  // cancelled
  host.EndCalculation();
  ASSERT_EQ(chooser.FileDialogs.size(), 2u);
  EXPECT_EQ(chooser.FileDialogs[0].Title.toStdString(), prompt);
  EXPECT_EQ(chooser.keysPass, (std::vector<bool>{true, true}));

  host.SetShowsWindows(false);
  chooser.FileNames = {"/opt/refprop"};
  EXPECT_EQ(host.SelectFolder(prompt), "");
  EXPECT_EQ(chooser.FileDialogs.size(), 2u);
  EXPECT_TRUE(chooser.Failures.isEmpty()) << chooser.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
}

// A PAUSE nobody attends (a macro a Diagram button started) waits without
// waking on its own, and Esc pressed meanwhile still ends it.
TEST(QtMacroHost, EscEndsAPauseThatWaitsWithoutWaking) {
  QObject scope;
  QtUiHost host;
  ScopedUiHost scopedUi(host);
  TQtMacroHost macroHost;
  SetMacroHost(&macroHost);
  QWidget target;
  target.show();
  ClearErrorState();
  MacroStart = true;
  // The key events' keyboard is made here, once: a device the helper thread
  // made first would belong to that thread and outlive it.
  QInputDevice::primaryKeyboard();
  // From another thread, as the display's input comes: it wakes the wait.
  std::thread press([&target] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PostKey(&target, Qt::Key_Escape);
  });
  RunMacroLine("PAUSE 20", false);
  press.join();
  MacroStart = false;
  SetMacroHost(nullptr);
  EXPECT_EQ(ErrorNo, CancelledError);
  AbortFlag = false;
  ClearErrorState();
}

// Help opens while the box is up again, so that the help can be a window of
// the box (above it, not blocked by it); the box comes back with its answer
// focused, not Help.
TEST(QtUiHost, HelpFromABoxOpensOverTheBoxAndLeavesTheAnswerFocused) {
  QObject scope;
  QtUiHost host;
  QWidget* modalAtHelp = nullptr;
  QWidget* box = nullptr;
  host.HelpHook = [&](int) { modalAtHelp = QApplication::activeModalWidget(); };
  bool okFocused = false;
  bool helpClicked = false;
  std::function<void(QWidget*)> act = [&](QWidget* w) {
    auto* b = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(b, nullptr);
    box = b;
    if (!helpClicked) {
      helpClicked = true;
      b->button(QMessageBox::Help)->click();
      WhenModal(&scope, act);
      return;
    }
    QApplication::processEvents();
    okFocused = b->focusWidget() == b->button(QMessageBox::Ok);
    b->button(QMessageBox::Ok)->click();
  };
  WhenModal(&scope, act);
  EXPECT_EQ(host.ShowMessageDialog("Bad input", AlertDialogType::Error, abOK, 12), mrOK);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(modalAtHelp, box);
  EXPECT_TRUE(okFocused);
}

TEST(QtUiHost, WarningsAlertCarriesTextNoteAndHelpAndAnswersTraceback) {
  QObject scope;
  QtUiHost host;
  QString memo;
  bool noteShown = false, helpShown = false;
  WhenModal(&scope, [&](QWidget* w) {
    auto* form = qobject_cast<TAlert2*>(w);
    ASSERT_NE(form, nullptr);
    memo = form->AlertMemo->toPlainText();
    noteShown = form->Warnings->isVisible();
    helpShown = form->HelpBtn->isVisible();
    form->TracebackBtn->click();
  });
  EXPECT_EQ(host.ShowWarningsAlert("Bad||worse \x80", 494, false, true, false), mrYes);
  EXPECT_EQ(memo, QString::fromUtf8("Bad\nworse \u20AC"));
  EXPECT_TRUE(noteShown);
  EXPECT_FALSE(helpShown);
}

TEST(QtUiHost, CalculationFilterTurnsEscIntoAbortAndDropsOtherInput) {
  QtUiHost host;
  QLineEdit edit;
  edit.show();
  AbortFlag = false;
  host.BeginCalculation();

  int timerFired = 0;
  QTimer::singleShot(0, [&] { ++timerFired; });
  PostKey(&edit, Qt::Key_A, "a");
  EXPECT_EQ(host.TakeUserInput(), PolledInput::Other);
  EXPECT_EQ(edit.text(), QString());
  EXPECT_FALSE(AbortFlag);
  EXPECT_EQ(timerFired, 1);

  PostKey(&edit, Qt::Key_B, "b");
  PostKey(&edit, Qt::Key_Escape);
  EXPECT_EQ(host.TakeUserInput(), PolledInput::Escape);
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(edit.text(), QString());
  EXPECT_EQ(host.TakeUserInput(), PolledInput::None);

  host.EndCalculation();
  AbortFlag = false;
  PostKey(&edit, Qt::Key_C, "c");
  QCoreApplication::processEvents();
  EXPECT_EQ(edit.text(), QString("c"));

  // Letting messages run (before an alert, say) keeps input out while a
  // calculation is flagged, and only then.
  CalculationInProgress = true;
  PostKey(&edit, Qt::Key_D, "d");
  host.ProcessPendingMessages();
  EXPECT_EQ(edit.text(), QString("c"));
  CalculationInProgress = false;
  PostKey(&edit, Qt::Key_E, "e");
  host.ProcessPendingMessages();
  EXPECT_EQ(edit.text(), QString("ce"));
  host.TakeUserInput();
}

TEST(QtUiHost, OnlyAPressOnTheVisibleAbortButtonAborts) {
  QtUiHost host;
  QWidget progress;
  progress.resize(300, 120);
  QPushButton abortButton("Abort", &progress);
  abortButton.setGeometry(128, 80, 75, 29);
  QPushButton other("Other", &progress);
  other.setGeometry(10, 10, 75, 29);
  progress.show();
  AbortFlag = false;

  // No abort button set: a press never aborts.
  PostLeftPress(&abortButton, QPoint(10, 10));
  EXPECT_EQ(host.TakeUserInput(), PolledInput::Other);
  EXPECT_FALSE(AbortFlag);

  host.SetAbortArea(&abortButton);
  PostLeftPress(&other, QPoint(10, 10));
  EXPECT_EQ(host.TakeUserInput(), PolledInput::Other);
  EXPECT_FALSE(AbortFlag);

  progress.hide();
  PostLeftPress(&abortButton, QPoint(10, 10));
  EXPECT_EQ(host.TakeUserInput(), PolledInput::Other);
  EXPECT_FALSE(AbortFlag);

  progress.show();
  int clicks = 0;
  QObject::connect(&abortButton, &QPushButton::clicked, [&] { ++clicks; });
  PostLeftPress(&abortButton, QPoint(10, 10));
  EXPECT_EQ(host.TakeUserInput(), PolledInput::ClickOnAbort);
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(clicks, 0);
  AbortFlag = false;
}

TEST(QtUiHost, DialogDuringACalculationStillTakesInput) {
  QObject scope;
  QtUiHost host;
  AbortFlag = false;
  host.BeginCalculation();
  WhenModal(&scope, [](QWidget* w) { PostKey(w, Qt::Key_Escape); });
  EXPECT_EQ(host.ShowMessageDialog("Stop?", AlertDialogType::Error, abYes | abNo, 0), mrNo);
  EXPECT_FALSE(AbortFlag);
  host.EndCalculation();
}

TEST(QtUiHost, CursorClipboardAndSound) {
  QtUiHost host;
  host.SetScreenCursor(ScreenCursor::Hourglass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.SetScreenCursor(ScreenCursor::ProgramHourglass);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  host.SetScreenCursor(ScreenCursor::Default);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  host.CopyTextToClipboard("Price \x80 5\xB0");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Price \u20AC 5\u00B0"));

  // Every shipped sound plays (silently without an audio device); what is
  // no wave file fails so that the caller beeps.
  for (int n = 2; n <= 15; ++n)
    EXPECT_TRUE(host.PlaySoundFile(std::string(ZOV_DATA_DIR) + "/Sounds/" + std::to_string(n) + ".wav")) << n;
  TempFolder temp;
  const std::string text = temp.Path("2.wav");
  ASSERT_EQ(WriteNativeFileReplacing(text, std::string_view("RIFF not a wave")), 0);
  for (const std::string& bad : {std::string("/nonexistent/Sounds/2.wav"), text, temp.Root()})
    EXPECT_FALSE(host.PlaySoundFile(bad)) << bad;
}

TEST(QtUiHost, InstallsItselfAndRestoresTheHeadlessHostWhenGone) {
  {
    QtUiHost host;
    SetUiHost(&host);
    EXPECT_EQ(&Ui(), &host);
  }
  EXPECT_NE(&Ui(), nullptr);
  EXPECT_EQ(dynamic_cast<QtUiHost*>(&Ui()), nullptr);
}

// The question on closing a changed document, as the user meets it.
TEST(QtUiHost, SaveQuestionIsAQuestionBoxCaptionedFileChanged) {
  QObject scope;
  QtUiHost host;
  SetUiHost(&host);
  QuietMode = false;
  DocumentUnchanged = false;
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  // The question lets pending events run first: wait for the box itself.
  QTimer poll;
  poll.start(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll.stop();
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttonCount = box->buttons().size();
    box->button(QMessageBox::Cancel)->click();
  });
  WhenModal(&scope, [](QWidget*) {});  // the two-second guard
  int saves = 0;
  EXPECT_FALSE(ConfirmClearDocument("/home/u/a.zov", [&]() -> Boolean { return ++saves > 0; }));
  EXPECT_EQ(caption, QString("File Changed"));
  EXPECT_EQ(text, QString("File /home/u/a.zov has changed.  Save?"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttonCount, 3);
  EXPECT_EQ(saves, 0);
  DocumentUnchanged = true;
  SetUiHost(nullptr);
}

// Until help exists its button answers as every command not built yet.
TEST(QtUiHost, HelpButtonOfAnErrorBoxSaysHelpIsNotAvailableYet) {
  QObject scope;
  RecordingUi ui;
  ScopedUiHost installed{ui};
  // A program folder without help pages: a started program leaves its own, which has them.
  TempFolder noHelp;
  struct Restore {
    std::string held = ProgramFolder;
    ~Restore() { ProgramFolder = held; }
  } restore;
  ProgramFolder = noHelp.Root();
  QtUiHost host;  // shows the box; the answer to Help goes to the installed host
  int boxes = 0;
  std::function<void(QWidget*)> act = [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    if (++boxes == 1) {
      ASSERT_NE(box->button(QMessageBox::Help), nullptr);
      box->button(QMessageBox::Help)->click();
      WhenModal(&scope, act);
      return;
    }
    box->button(QMessageBox::Ok)->click();
  };
  WhenModal(&scope, act);
  ErrorHelpContext = 55;
  EXPECT_EQ(host.ShowMessageDialog("Bad model", AlertDialogType::Error, abOK, 55), mrOK);
  EXPECT_EQ(boxes, 2);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Help information is not available for topic 55 in file " + ProgramHelpFile() + ".");
  // The answer itself offers no help button.
  EXPECT_EQ(ui.dialogs[0].buttons & abHelp, 0u);
  EXPECT_EQ(ErrorHelpContext, 0);
}
