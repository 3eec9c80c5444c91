// Report text typed in the running program after a save: Exit and the other
// commands that replace the document ask to save it, and a Yes keeps it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "support/RunningProgramFixture.h"
#include "core/ModelLifecycle.h"
#include "reports/ui/TReportEdit.h"
#include "reports/ui/TReportForm.h"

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

}  // namespace
