/*
 * Drives the find and replace dialogs of the main window against the equation editor and checks
 * selections, text and undo. Most tests set the text and caret, queue a script with
 * dialogs.Expect, then call ModalDialogs().Execute, which runs that script in place of a user; the
 * script must therefore be queued first. Inside it, d.show() activates the form, so fields filled
 * in before that would be set up afresh. The find and replace dialogs share their search text,
 * which several tests rely on.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "windows/ui/EquationEditFixture.h"
#include "windows/UndoRing.h"
#include "windows/ui/FindDialogs.h"

namespace {

using FindReplaceDialogs = EquationEditFixture;

TEST_F(FindReplaceDialogs, FindNextTwiceFindsTheNextOccurrence) {
  SetText("x = 1\ry = x + x");
  // The caret stands right on the first x, so this also checks that a match starting at the caret
  // counts.
  editor->SetSelection(0, 0);
  TFindDialog& find = *main->FindDialog1;
  ASSERT_EQ(find.ReplaceDialog, main->ReplaceDialog1);
  find.WindowTag = 1;
  std::vector<std::pair<Integer, Integer>> found;
  QString doneCaption;
  // The script runs inside Execute below, so the results are gathered in locals captured by
  // reference and compared after it returns.
  dialogs.Expect("FindDialog", [&](QDialog& d) {
    d.show();  // activation
    find.FindWhat->setText("x");
    find.FindNext->click();
    found.push_back({editor->SelStart(), editor->SelLength()});
    find.FindNext->click();
    found.push_back({editor->SelStart(), editor->SelLength()});
    doneCaption = find.Cancel->text();
    find.Cancel->click();
    return d.result();
  });
  ModalDialogs().Execute(find);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], std::make_pair(Integer(0), Integer(1)));
  // The first line takes offsets 0 to 4 and the \r offset 5, so y is at 6 and the next x at 10.
  // The second search has to start past the selected match, or it would find offset 0 again.
  EXPECT_EQ(found[1], std::make_pair(Integer(10), Integer(1)));
  EXPECT_EQ(doneCaption, "Done");
  EXPECT_EQ(find.FindText, "x");
  EXPECT_EQ(main->ReplaceDialog1->FindText, "x");  // shared
  EXPECT_TRUE(ui.played.empty());
  EXPECT_EQ(ui.beeps, 0);
}

TEST_F(FindReplaceDialogs, FindHonoursTopOfFileAndOptions) {
  SetText("Temp = T + t");
  // Offset 8 is just behind the wanted T at 7, so only a search from the top can reach it. On the
  // way, whole word rules out the T of Temp at 0, and match case would rule out the t at 11.
  editor->SetSelection(8, 0);
  TFindDialog& find = *main->FindDialog1;
  find.StartatCursor = false;
  find.RTOptions = stWholeWord | stMatchCase;
  find.FindText = "T";
  dialogs.Expect("FindDialog", [&](QDialog& d) {
    d.show();
    EXPECT_TRUE(find.TopRB->isChecked());
    EXPECT_TRUE(find.WholeWord->isChecked());
    EXPECT_TRUE(find.MatchCase->isChecked());
    find.FindNext->click();
    return int(QDialog::Rejected);
  });
  ModalDialogs().Execute(find);
  EXPECT_EQ(editor->SelStart(), 7);
  EXPECT_EQ(editor->SelLength(), 1);
}

TEST_F(FindReplaceDialogs, ActivationShowsTheControlsOfTheAskingWindow) {
  TFindDialog& find = *main->FindDialog1;
  struct Case {
    Integer tag;
    bool wholeWordShown, matchCaseShown, startAtShown;
    const char* label;
  };
  const Case cases[] = {{1, true, true, true, "Fi&nd what:"},
                        {99, false, true, false, "Fi&nd what:"},
                        {14, false, false, false, "Variable:"},
                        {3, true, true, true, "Fi&nd what:"}};
  // The order of the rows matters: tag 3 comes last because the check after the loop reads the
  // state it leaves, and it also shows the label changing back after tag 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    find.WindowTag = c.tag;
    find.RTOptions = 0;
    find.FormActivate();
    // The dialog is never shown here, so isVisible() would be false for every control; isHidden()
    // tells whether the control itself was hidden.
    EXPECT_EQ(!find.WholeWord->isHidden(), c.wholeWordShown);
    EXPECT_EQ(!find.MatchCase->isHidden(), c.matchCaseShown);
    EXPECT_EQ(!find.GroupBox1->isHidden(), c.startAtShown);
    EXPECT_EQ(find.FindWhatLabel->text(), c.label);
    EXPECT_EQ(find.Cancel->text(), "Cancel");
    EXPECT_TRUE(find.IsFirstFind);
  }
  // RTOptions was set to 0 before the activation, so the tick comes from tag 3 and not from the
  // stored options.
  EXPECT_TRUE(find.WholeWord->isChecked());  // the residuals search by whole words
  find.WindowTag = 1;
}

TEST_F(FindReplaceDialogs, ReplaceThenReplaceAll) {
  SetText("A = a + a + a");
  editor->SetSelection(0, 1);
  TReplaceDialog& replace = *main->ReplaceDialog1;
  dialogs.Expect("ReplaceDialog", [&](QDialog& d) {
    d.show();
    replace.FindWhat->setText("a");
    replace.ReplaceWith->setText("b");
    replace.MatchCase->setChecked(true);
    // The selection differs only in case: it is replaced all the same, and
    // the next match is selected.
    replace.ReplaceBtn->click();
    EXPECT_EQ(Text(), "b = a + a + a");
    EXPECT_EQ(editor->SelStart(), 4);
    EXPECT_EQ(editor->SelLength(), 1);
    // Both strings are one character long, so offsets do not shift: the matches stay at 4, 8 and
    // 12, and this click replaces the one at 4 and moves on to 8.
    replace.ReplaceBtn->click();
    EXPECT_EQ(Text(), "b = b + a + a");
    EXPECT_EQ(editor->SelStart(), 8);
    replace.ReplaceAll->click();
    EXPECT_EQ(replace.Cancel->text(), "Done");
    return int(QDialog::Rejected);
  });
  ModalDialogs().Execute(replace);
  EXPECT_EQ(Text(), "b = b + b + b");
  EXPECT_TRUE(replace.doAll);
  EXPECT_EQ(main->FindDialog1->FindText, "a");
}

TEST_F(FindReplaceDialogs, ReplaceAllFromTheTopByATextHoldingIt) {
  SetText("a a a");
  // From the caret at 3 only the last a would be reached; three replacements prove the start at
  // the top.
  editor->SetSelection(3, 0);
  TReplaceDialog& replace = *main->ReplaceDialog1;
  replace.StartatCursor = false;
  replace.RTOptions = 0;
  dialogs.Expect("ReplaceDialog", [&](QDialog& d) {
    d.show();
    replace.FindWhat->setText("a");
    // The new text contains the search text, so the search must go on behind each inserted "aa";
    // otherwise it would match its own output and never finish.
    replace.ReplaceWith->setText("aa");
    replace.ReplaceAll->click();
    return int(QDialog::Rejected);
  });
  ModalDialogs().Execute(replace);
  EXPECT_EQ(Text(), "aa aa aa");
}

// Each command is one step of Undo, which Redo takes again; a command that
// finds nothing adds no step.
TEST_F(FindReplaceDialogs, ReplacingIsOneUndoStep) {
  TReplaceDialog& replace = *main->ReplaceDialog1;
  struct Case {
    QPushButton* button;
    const char* replaced;
  } cases[] = {{replace.ReplaceAll, "b + b + b"}, {replace.ReplaceBtn, "b + a + a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replaced);
    SetText("a + a + a");
    // Starts the undo record after SetText, so that one Undo leads back to this text and not to
    // the one before it.
    form->RestartUndo();
    editor->SetSelection(0, 1);
    dialogs.Expect("ReplaceDialog", [&](QDialog& d) {
      d.show();
      replace.FindWhat->setText("a");
      replace.ReplaceWith->setText("b");
      c.button->click();
      return int(QDialog::Rejected);
    });
    ModalDialogs().Execute(replace);
    EXPECT_EQ(Text(), c.replaced);
    form->Undo();
    EXPECT_EQ(Text(), "a + a + a");
    form->Redo();
    EXPECT_EQ(Text(), c.replaced);
  }
  SetText("x = 1");
  form->RestartUndo();
  dialogs.Expect("ReplaceDialog", [&](QDialog& d) {
    d.show();
    replace.FindWhat->setText("a");
    replace.ReplaceAll->click();
    return int(QDialog::Rejected);
  });
  ModalDialogs().Execute(replace);
  // The record was restarted just before, so any step found here could only come from the Replace
  // All without a match.
  EXPECT_FALSE(CanMUndo());
}

TEST_F(FindReplaceDialogs, SearchAndReplaceWorkInThePaneWithTheFocus) {
  if (!form->CanSplit || !form->Editor2) GTEST_SKIP() << "no upper pane";
  SetText("x = 1\ry = x");
  TOwnerDrawMemo* upper = form->Editor2;
  upper->setFocus();
  // The two carets give different answers: from 1 the next x is at 10, while from the lower pane's
  // 0 it would be the one at 0.
  upper->SetSelection(1, 0);
  editor->SetSelection(0, 0);
  ASSERT_TRUE(form->Find("x", 0));
  EXPECT_EQ(upper->SelStart(), 10);
  EXPECT_EQ(upper->SelLength(), 1);
  EXPECT_EQ(editor->SelStart(), 0);  // the other pane keeps its caret

  TReplaceDialog& replace = *main->ReplaceDialog1;
  replace.FindText = "x";
  replace.ReplaceText = "z";
  replace.RTOptions = 0;
  upper->setFocus();
  // The x at 10 is still selected in the upper pane, so that one becomes z and the x at 0 stays.
  form->Replace(false);
  EXPECT_EQ(Text(), "x = 1\ry = z");
}

}  // namespace
