#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <string>

#include "app/TZOV_D.h"
#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "support/RecordingUi.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// The program's compile environment reports an error on a statement far down
// a hidden Equations window: the window comes up with the statement selected
// on its first visible line.
TEST(ErrorReportWindow, CaretGoesOntoTheFailingStatement) {
  RecordingUi ui;
  ScopedUiHost host{ui};
  auto main = std::make_unique<TZOV_D>();
  main->CreateChildWindows();
  TEquationForm* form = main->EquationForm();
  ASSERT_NE(form, nullptr);
  main->show();
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "X" + std::to_string(i) + "=" + std::to_string(i) + "\r";
  form->Editor->SetPlainText(text);
  form->Hide();
  QApplication::processEvents();

  // Line 40 is "X40=40"; lines 1..9 take 5 characters, 10..39 take 7.
  const Integer start = 9 * 5 + 30 * 7;
  ClearErrorState();
  CompileEnv().ReportError(5, start + 1, start + 7, 40);
  QApplication::processEvents();

  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, GetMessageText(5));
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
  EXPECT_TRUE(form->IsVisible);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), form->SubWindow());
  EXPECT_EQ(form->Editor->SelStart(), start);
  EXPECT_EQ(form->Editor->SelLength(), 6);
  EXPECT_EQ(form->Editor->FirstVisibleLine(), 39);

  // No place in the text: the selection stays where it was.
  CompileEnv().ReportError(5, 1, 3, -1);
  EXPECT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(form->Editor->SelStart(), start);
  main.reset();
}

}  // namespace
