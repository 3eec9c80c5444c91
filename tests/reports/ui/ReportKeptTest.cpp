// Report text typed in the running program after a save: Exit and the other
// commands that replace the document ask to save it, and a Yes keeps it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <functional>
#include <string>

#include "support/RunningProgramFixture.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "reports/ui/TReportForm.h"

// Qt's own entry for a key event that the shortcut map sees first (what the
// window system does for every key press).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace {

class ReportKept : public RunningProgramTest {};

TEST_F(ReportKept, TextTypedAfterASaveIsAskedForAndSavedOnYes) {
  const std::string file = temp.Path("notes.zov");
  equations->Editor->SetPlainText("T = 300");
  ASSERT_TRUE(SaveModelDocument(file, false));
  ASSERT_TRUE(main->ReadaFile(file));
  ASSERT_TRUE(DocumentUnchanged);
  main->ReportWindow1Click();
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  for (const QString& c : {QString("O"), QString("K")}) {
    QKeyEvent key(QEvent::KeyPress, c.at(0).unicode(), Qt::ShiftModifier, c);
    QApplication::sendEvent(report->Editor, &key);
  }
  ASSERT_EQ(report->Editor->document()->toPlainText(), "OK");
  EXPECT_FALSE(DocumentUnchanged);

  ui.answers = {mrYes};
  EXPECT_TRUE(main->CanClear());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_NE(ui.dialogs[0].text.find("has changed.  Save?"), std::string::npos) << ui.dialogs[0].text;
  EXPECT_TRUE(DocumentUnchanged);
  main->New1Click();
  EXPECT_TRUE(report->Editor->document()->isEmpty());
  ASSERT_TRUE(main->ReadaFile(file));
  EXPECT_EQ(report->Editor->document()->toPlainText(), "OK");
  EXPECT_TRUE(DocumentUnchanged);
}

// The Report window's own Ctrl+N empties the report; the main menu's New
// (also Ctrl+N) leaves the document alone. Both active, Qt took neither.
TEST_F(ReportKept, CtrlNInTheReportEmptiesTheReportOnly) {
  equations->Editor->SetPlainText("T = 300");
  main->show();
  main->ReportWindow1Click();
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  report->Editor->setPlainText("notes");
  QApplication::setActiveWindow(main.get());
  report->Editor->setFocus();
  QApplication::processEvents();
  // As the window system delivers a key: shortcuts first, then the press.
  const QString text(QChar(0x0E));
  if (!qt_sendShortcutOverrideEvent(report->Editor, 0, Qt::Key_N, Qt::ControlModifier, text)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, text);
    QApplication::sendEvent(report->Editor, &press);
  }
  EXPECT_TRUE(report->Editor->document()->isEmpty());
  EXPECT_EQ(equations->Editor->PlainText(), "T = 300");
}

// Ctrl+B, Ctrl+I and Ctrl+U typed in the Report window format its text,
// although the main menu gives the keys to (greyed) window items.
TEST_F(ReportKept, FormatKeysInTheReportFormatTheSelection) {
  main->show();
  main->ReportWindow1Click();
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  QApplication::setActiveWindow(main.get());
  report->Editor->setFocus();
  const struct Case {
    Qt::Key key;
    const char* label;
    std::function<bool(const QTextCharFormat&)> done;
  } cases[] = {{Qt::Key_B, "bold", [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }},
               {Qt::Key_I, "italic", [](const QTextCharFormat& f) { return f.fontItalic(); }},
               {Qt::Key_U, "underline", [](const QTextCharFormat& f) { return f.fontUnderline(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    report->Editor->setPlainText("notes");
    report->Editor->selectAll();
    QApplication::processEvents();
    const QString text(QChar(c.key - Qt::Key_A + 1));
    if (!qt_sendShortcutOverrideEvent(report->Editor, 0, c.key, Qt::ControlModifier, text)) {
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::ControlModifier, text);
      QApplication::sendEvent(report->Editor, &press);
    }
    QTextCursor inside(report->Editor->document());
    inside.setPosition(3);
    EXPECT_TRUE(c.done(inside.charFormat()));
    EXPECT_EQ(ActiveChildWindow, report);
  }
}

// A live variable of the visible Report window follows every calculation,
// and its name is shown as the Solution window shows it (W_dot: a W with a
// dot above).
TEST_F(ReportKept, LiveVariablesFollowEachSolveWithTheirNamesAsShownInTheSolution) {
  equations->Editor->SetPlainText("W_dot = 2*x\rx = 3");
  main->RunMenuCommand("ChecKFormat1");
  CurrentBlock = MainBlock;
  const Integer w = FindVariable("W_dot");
  ASSERT_GT(w, 0);
  main->ReportWindow1Click();
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  report->Editor->InsertVariableMark(3, w, false);
  const QString name = QString("W") + QChar(0x0307);
  for (const char* x : {"3", "4", "5"}) {
    SCOPED_TRACE(x);
    ui.texts.clear();
    equations->Editor->SetPlainText(std::string("W_dot = 2*x\rx = ") + x);
    main->RunMenuCommand("Solve1");
    ASSERT_TRUE(ui.texts.empty()) << ui.texts.front();
    const QString shown = report::VisibleText(*report->Editor->document());
    EXPECT_EQ(shown, name + "=" + QString::number(2 * std::stoi(x))) << shown.toStdString();
  }
}

}  // namespace
