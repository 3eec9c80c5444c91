// A formatted text of the Diagram window edited in place: its pop-up menu's
// effect on the stored text, undo, copy as rich text, the paste paths and
// what a large or damaged clipboard does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "support/DiagramWindowFixture.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "documents/RtfText.h"
#include "uikit/ReportDialogs.h"

namespace {

// Edits a formatted text of the diagram in place and checks the RTF its object stores. A test adds
// a text object to DiagramLists, mostly opens the editor on it through Edit, acts by pop-up items,
// menu commands or clipboard data, and parses the object's RTF again with TextOf or FormatAt. The
// editor writes its changes to the object while it is open, so the stored text can be read without
// closing it. The window's own Undo is a separate step from the editor's; after it the tests look
// the object up in DiagramLists again instead of using their old reference.
RichDocument Plain(const std::string& text, Integer halfPoints = 20) {
  RichDocument d;
  d.HalfPoints = halfPoints;
  RichParagraph p;
  p.Runs.push_back({text, {}, {}});
  d.Paragraphs.push_back(p);
  return d;
}

// The stored text's runs, joined per paragraph.
std::string TextOf(const std::string& rtf) {
  // A line break is added only once there is text, so empty paragraphs at the start leave no
  // trace, while an empty one at the end shows as a closing line break.
  std::string all;
  for (const RichParagraph& p : ParseRichText(rtf).Paragraphs) {
    if (!all.empty()) all += '\n';
    for (const RichRun& r : p.Runs) all += r.Text;
  }
  return all;
}

// The format of the stored run holding character at (first paragraph).
RichCharFormat FormatAt(const std::string& rtf, std::size_t at) {
  // Walks the runs and adds up their lengths in bytes. With runs of 4 and 6 bytes, position 1
  // falls in the first and position 6 in the second, as 6 < 4 + 6. A position past the end gives
  // the default format, the same as unformatted text, and the text must have at least one
  // paragraph.
  const RichDocument d = ParseRichText(rtf);
  std::size_t seen = 0;
  for (const RichRun& r : d.Paragraphs.front().Runs) {
    if (at < seen + r.Text.size()) return r.Format;
    seen += r.Text.size();
  }
  return {};
}

// Adds to the open diagram window the helpers that play a user's part: selecting text, choosing
// pop-up items, answering Paste Special and running Edit commands.
class DiagramRichText : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A failed ASSERT in the base class only leaves that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    // Messages shown while the window was set up must not satisfy a later check for a message.
    ui.texts.clear();
  }
  void TearDown() override {
    // The editor works on an object of the diagram, so it is closed while that object still
    // exists, before the base class cleans up.
    diagramForm->CloseRichEdit();
    OpenDiagramTest::TearDown();
  }
  // The object is held by pointer, so the reference survives further additions to the list. The
  // default rectangle is 300 x 100.
  PlotObjectRec& AddText(const std::string& text, SmallRect r = {40, 40, 340, 140}) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = PRTF;
    o->theRect = r;
    o->AspectRatio = 1;
    o->RichText = ComposeRichText(Plain(text));
    DiagramLists.ObjectList.push_back(std::move(o));
    return *DiagramLists.ObjectList.back();
  }
  // Opens the editor on o with characters [from, to) selected.
  TmyRichEdit& Edit(PlotObjectRec& o, int from, int to) {
    diagramForm->EditRichText(o);
    TmyRichEdit* e = diagramForm->RichEdit();
    EXPECT_NE(e, nullptr);
    QTextCursor c(e->document());
    c.setPosition(from);
    // The anchor stays at from while the cursor moves to to; equal values select nothing and only
    // place the cursor, as Edit(o, 4, 4) does at the end of a four-letter text.
    c.setPosition(to, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    return *e;
  }
  // Runs the pop-up item named name (in a submenu or not); the submenu is
  // opened first, as a user opens it.
  void Click(const char* name) {
    // A new menu for each click, so its items reflect the present selection. The form is its Qt
    // parent, but the unique_ptr deletes it here, which also takes it off the form.
    std::unique_ptr<QMenu> menu(diagramForm->MakeRichEdPopup(diagramForm));
    QAction* a = menu->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    for (QMenu* sub : menu->findChildren<QMenu*>())
      if (sub->actions().contains(a)) emit sub->aboutToShow();
    // A greyed item fails here by name instead of later through its missing effect.
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  // The check marks of a submenu's items as it opens.
  QStringList Checked(const char* submenu) {
    std::unique_ptr<QMenu> menu(diagramForm->MakeRichEdPopup(diagramForm));
    QMenu* sub = menu->findChild<QMenu*>(submenu);
    QStringList on;
    // An answer no expected list contains, so a misspelt submenu name cannot pass for a submenu
    // with nothing checked.
    if (sub == nullptr) return {"no menu"};
    emit sub->aboutToShow();
    for (QAction* a : sub->actions())
      if (a->isChecked()) on << a->objectName();
    return on;
  }
  // Queues the answer for the next Paste Special dialog, so it has to come before the command that
  // opens it. An empty choice cancels. A format missing from the list cancels too, and the test
  // then fails on the object that was not made.
  void ExpectPasteSpecial(const QString& choice) {
    // The choice is captured by value because the step runs after this helper has returned.
    dialogs.Expect("PasteSpecialDlg", [choice](QDialog& d) {
      auto& dlg = static_cast<TPasteSpecialDlg&>(d);
      if (choice.isEmpty()) return int(QDialog::Rejected);
      const QList<QListWidgetItem*> rows = dlg.ListBox1->findItems(choice, Qt::MatchExactly);
      if (rows.isEmpty()) return int(QDialog::Rejected);
      dlg.ListBox1->setCurrentItem(rows.front());
      for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == "Paste") b->click();
      return dlg.result();
    });
  }
  void Run(const char* command) {
    // Comes before the enabled state is read, in the order of a user who opens the Edit menu and
    // then picks an item.
    main->Edit1Click();
    ASSERT_TRUE(main->Action(command)->isEnabled()) << command;
    main->RunMenuCommand(command);
  }
  // Fetched anew at each use, since the data belongs to the clipboard and goes when its content
  // changes.
  const QMimeData& Clip() { return *QGuiApplication::clipboard()->mimeData(); }
};

// The cases share one selection and build on each other, so their order counts: 14 points is 28
// half points, larger makes 30, smaller brings back 28, and italic must leave bold standing.
TEST_F(DiagramRichText, PopUpCommandsFormatTheSelectionAndTheObjectStoresIt) {
  PlotObjectRec& o = AddText("Pump power");
  Edit(o, 0, 4);
  struct Case {
    const char* item;
    std::function<bool(const RichCharFormat&)> holds;
  } cases[] = {
      {"S14", [](const RichCharFormat& f) { return f.HalfPoints == 28; }},
      {"SLarger", [](const RichCharFormat& f) { return f.HalfPoints == 30; }},
      {"SSmaller", [](const RichCharFormat& f) { return f.HalfPoints == 28; }},
      {"BoldRTF", [](const RichCharFormat& f) { return f.Bold; }},
      {"ItalicRTF", [](const RichCharFormat& f) { return f.Italic && f.Bold; }},
      {"UnderlineRTF", [](const RichCharFormat& f) { return f.Underline; }},
      {"RedRTF", [](const RichCharFormat& f) { return f.Color == 0xFF0000; }},
      {"TealRTF", [](const RichCharFormat& f) { return f.Color == 0x008080; }},
      {"BlueRTF", [](const RichCharFormat& f) { return f.Color == 0x0000FF; }},
      {"FontRTF3", [](const RichCharFormat& f) { return f.Font == "Times New Roman"; }},
      {"DefaultFontRTF", [](const RichCharFormat& f) { return f.Font.empty(); }},
  };
  // Position 1 lies in the selected "Pump" and position 6 in the untouched rest. The colours here
  // have red in the high byte, the reverse of the TColor values used for box fills.
  for (const Case& c : cases) {
    Click(c.item);
    EXPECT_TRUE(c.holds(FormatAt(o.RichText, 1))) << c.item << ": " << o.RichText;
    // The rest of the text keeps its look.
    EXPECT_EQ(FormatAt(o.RichText, 6), RichCharFormat{}) << c.item;
  }
  EXPECT_EQ(TextOf(o.RichText), "Pump power");
  EXPECT_FALSE(DocumentUnchanged);
  // Opening a submenu shows the selection's state; a second Bold clears it.
  EXPECT_EQ(Checked("SizeRTF"), QStringList{"S14"});
  EXPECT_EQ(Checked("StyleRTF"), (QStringList{"BoldRTF", "ItalicRTF", "UnderlineRTF"}));
  Click("BoldRTF");
  EXPECT_FALSE(FormatAt(o.RichText, 1).Bold);
  EXPECT_EQ(Checked("StyleRTF"), (QStringList{"ItalicRTF", "UnderlineRTF"}));
  Click("FontRTF4");
  EXPECT_EQ(Checked("FontRTF"), QStringList{"FontRTF4"});
  Click("DefaultFontRTF");
  EXPECT_EQ(Checked("FontRTF"), QStringList{"FontRTF2"}) << "the default font is Arial; Default is never checked";

  // The editor's own undo takes the last change back; Edit > Undo of the
  // window brings back the text as it was before this editing.
  Click("UndoRTF");
  // The last change was from Courier New to the default font, so undoing it brings Courier New
  // back.
  EXPECT_EQ(FormatAt(o.RichText, 1).Font, "Courier New");
  diagramForm->CloseRichEdit();
  Run("Undo1");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  // One Undo of the window takes back the whole editing session, and the text equals the original
  // composed one byte for byte.
  EXPECT_EQ(DiagramLists.ObjectList[0]->RichText, ComposeRichText(Plain("Pump power")));
}

TEST_F(DiagramRichText, SubscriptTwiceBringsTheSizeAndBaselineBack) {
  PlotObjectRec& o = AddText("x2 y3");
  o.RichText = ComposeRichText(Plain("x2 y3", 24));
  TmyRichEdit& e = Edit(o, 1, 2);
  // 12 points = 240 twips: two thirds of it, shifted by a third.
  Click("SubscriptRTF");
  // Sizes and offsets are in half points: of 24, two thirds are 16 and a third is 8, negative
  // because a subscript goes below the line.
  EXPECT_EQ(FormatAt(o.RichText, 1).HalfPoints, 16);
  EXPECT_EQ(FormatAt(o.RichText, 1).Offset, -8);
  // Shown shifted at its own size, not made smaller again.
  EXPECT_EQ(e.SelectionFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
  EXPECT_LT(e.SelectionFormat().baselineOffset(), 0);
  // SelSize is in points, so the stored 16 half points read as 8.
  EXPECT_NEAR(e.SelSize(), 8, 0.05);
  Click("SubscriptRTF");
  EXPECT_EQ(FormatAt(o.RichText, 1).Offset, 0);
  EXPECT_EQ(FormatAt(o.RichText, 1).HalfPoints, 0) << "back at the document's 12 points";
  // Selects the 3 of "x2 y3", the character at position 4.
  e.setTextCursor([&] {
    QTextCursor c(e.document());
    c.setPosition(4);
    c.setPosition(5, QTextCursor::KeepAnchor);
    return c;
  }());
  Click("SuperscriptRTF");
  EXPECT_EQ(FormatAt(o.RichText, 4).Offset, 8);
  // Stored and read again, the raised digit keeps its place and size.
  const std::string stored = o.RichText;
  diagramForm->CloseRichEdit();
  QTextDocument again;
  LoadDiagramRichText(again, stored);
  QTextCursor probe(&again);
  // Qt gives the format of the character before the cursor, so position 5 asks about the one at 4.
  probe.setPosition(5);
  EXPECT_GT(probe.charFormat().baselineOffset(), 0);
  EXPECT_NEAR(probe.charFormat().fontPointSize(), 8, 0.05);
  // Loading the object into another editor and writing it out must change nothing; otherwise
  // merely opening a text would alter it.
  TmyRichEdit reread(&o);
  EXPECT_EQ(reread.WrittenText(), stored);
}

TEST_F(DiagramRichText, InsertVariableAndTabsGoThroughTheirDialogs) {
  equations->Editor->SetPlainText("Power = 12.5");
  main->RunMenuCommand("Solve1");
  // Solving ran a command for the equations, so the diagram is made the active window again by
  // hand before its text is edited.
  ActiveChildWindow = diagramForm;
  const Integer power = FindVariable("Power");
  ASSERT_GT(power, 0);
  PlotObjectRec& o = AddText("P = old");
  // Selects "old", which the inserted variable then replaces.
  Edit(o, 4, 7);
  dialogs.Expect("InsertVarintoRTFDlg", [](QDialog& d) {
    auto& dlg = static_cast<TInsertVarintoRTFDlg&>(d);
    dlg.NameBox->setChecked(false);
    dlg.UnitsBox->setChecked(false);
    dlg.OKClick();
    return dlg.result();
  });
  Click("InsertVariableRTF");
  // The stored text holds a reference to the variable and not its value 12.5; the space after the
  // name is part of what is inserted.
  EXPECT_EQ(TextOf(o.RichText), "P = #1Power ");
  // Cancelled: nothing changes.
  dialogs.Expect("InsertVarintoRTFDlg", [](QDialog&) { return int(QDialog::Rejected); });
  Click("InsertVariableRTF");
  EXPECT_EQ(TextOf(o.RichText), "P = #1Power ");

  dialogs.Expect("SetTabsDlg", [](QDialog& d) {
    auto& dlg = static_cast<TSetTabsDlg&>(d);
    dlg.Edit1->setText("1");
    dlg.AddClick();
    dlg.OKClick();
    return int(QDialog::Accepted);
  });
  Click("Tabs1");
  // RTF keeps tab stops in twips, 1440 to the inch, so the 1 typed in the dialog counts as one
  // inch.
  EXPECT_EQ(ParseRichText(o.RichText).Paragraphs.front().Tabs, std::vector<Integer>{1440});
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(DiagramRichText, ARightOrDoubleClickInsideOpensTheEditorOnlyThere) {
  PlotObjectRec& o = AddText("Tank level");
  QWidget* canvas = diagramForm->Canvas();
  QStringList offered;
  QString name;
  // The pop-up runs its own event loop and holds up the press that opens it. The timer is
  // therefore set beforehand, fires inside that loop, notes the enabled items and closes the menu
  // so that the press can return.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      name = menu->objectName();
      for (QAction* a : menu->actions())
        if (a->isEnabled()) offered << a->objectName();
      menu->close();
    }
  });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 80), canvas->mapToGlobal(QPointF(100, 80)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &press);
  EXPECT_EQ(name, "RichEdPopup");
  EXPECT_TRUE(offered.contains("PasteRTF"));
  EXPECT_FALSE(offered.contains("CopyRTF")) << "nothing is selected in the text";
  ASSERT_NE(diagramForm->RichEdit(), nullptr);
  EXPECT_EQ(diagramForm->SelectedRTF(), &o);
  EXPECT_TRUE(o.Selected);
  // The editor sits 5 pixels inside the object on each side: 40 + 5 = 45, 300 - 10 = 290 and 100 -
  // 10 = 90.
  EXPECT_EQ(diagramForm->RichEdit()->geometry(), QRect(45, 45, 290, 90));
  // A press on the window beside it ends the editing; run mode never edits.
  QMouseEvent away(QEvent::MouseButtonPress, QPointF(500, 300), canvas->mapToGlobal(QPointF(500, 300)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &away);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 300), canvas->mapToGlobal(QPointF(500, 300)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &release);
  EXPECT_EQ(diagramForm->RichEdit(), nullptr);
  // A double click inside edits the text there; on its 5-pixel edge it opens
  // the object's dialog.
  o.Selected = true;
  diagramForm->FormDblClick({100, 80}, Qt::NoModifier);
  ASSERT_NE(diagramForm->RichEdit(), nullptr);
  diagramForm->CloseRichEdit();
  o.Selected = true;
  dialogs.Expect("PlotBoxDlg", [](QDialog&) { return int(QDialog::Rejected); });
  // 42 is only 2 pixels from the left side at 40, so it counts as the edge.
  diagramForm->FormDblClick({42, 80}, Qt::NoModifier);
  EXPECT_EQ(diagramForm->RichEdit(), nullptr);
  // An empty step list shows that the dialog really opened; without this, a double click that did
  // nothing would pass too.
  EXPECT_TRUE(dialogs.Failures.isEmpty() && dialogs.Steps.empty()) << dialogs.Failures.join("; ").toStdString();
  diagramForm->SetRunMode(true);
  diagramForm->EditRichText(o);
  EXPECT_EQ(diagramForm->RichEdit(), nullptr);
  diagramForm->SetRunMode(false);
}

TEST_F(DiagramRichText, CopyAndCutCarryTheTextAsRichTextAlone) {
  PlotObjectRec& o = AddText("Pump power");
  auto box = std::make_unique<PlotObjectRec>();
  box->ObjectType = PBox;
  box->theRect = {400, 40, 450, 90};
  // Selected along with the text, to show that copying takes the text and leaves the box out of
  // the clipboard.
  box->Selected = true;
  DiagramLists.ObjectList.push_back(std::move(box));
  o.Selected = true;
  // Not being edited: the whole text, and nothing else of the selection.
  Run("Copy1");
  EXPECT_EQ(Clip().text(), "Pump power");
  EXPECT_EQ(TextOf(Clip().data("text/rtf").toStdString()), "Pump power");
  EXPECT_TRUE(Clip().hasHtml());
  EXPECT_FALSE(Clip().hasFormat(DiagramObjectsMimeType));

  // Edited with a selection: the selection, formatted.
  Edit(o, 5, 10);
  Click("BoldRTF");
  Click("CopyRTF");
  EXPECT_EQ(Clip().text(), "power");
  EXPECT_TRUE(FormatAt(Clip().data("text/rtf").toStdString(), 0).Bold);
  Click("CutRTF");
  EXPECT_EQ(TextOf(o.RichText), "Pump ");
  // Cut with nothing selected in it takes the object; Undo brings it back.
  diagramForm->CloseRichEdit();
  o.Selected = true;
  Run("Cut1");
  EXPECT_EQ(TextOf(Clip().data("text/rtf").toStdString()), "Pump ");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramLists.ObjectList[0]->ObjectType, PBox);
  Run("Undo1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 2u);
}

TEST_F(DiagramRichText, PastedTextGoesIntoTheSelectedTextElseIntoANewOneThroughPasteSpecial) {
  PlotObjectRec& o = AddText("Tank");
  o.Selected = true;
  QGuiApplication::clipboard()->setText(" level");
  // The object is selected but no editor is open yet; the pasted text goes to the end of the
  // existing one.
  Run("Paste1");
  EXPECT_EQ(TextOf(o.RichText), "Tank level");
  Run("Undo1");
  EXPECT_EQ(TextOf(DiagramLists.ObjectList[0]->RichText), "Tank");

  // Nothing selected: Paste Special; Cancel leaves the diagram as it was.
  diagramForm->CloseRichEdit();
  // Both the closed editor and the cleared selection are needed, or the text would again go into
  // this object.
  DiagramLists.ObjectList[0]->Selected = false;
  ExpectPasteSpecial({});
  Run("Paste1");
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);
  ExpectPasteSpecial("Text");
  Run("Paste1");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 2u);
  const PlotObjectRec& made = *DiagramLists.ObjectList[1];
  EXPECT_EQ(made.ObjectType, PRTF);
  EXPECT_TRUE(made.Selected);
  EXPECT_EQ(TextOf(made.RichText), " level");
  EXPECT_EQ(made.theRect.Left, 5);
  EXPECT_EQ(made.theRect.Top, 20);
  // One line: shrunk in steps of 25 as far as 50 allows, 10 for the border.
  const int height = made.theRect.Bottom - made.theRect.Top - 10;
  // Another step of 25 would go below 50, so the height ends from 50 up to but not including 75.
  EXPECT_GE(height, 50);
  EXPECT_LT(height, 75);
  EXPECT_EQ(diagramForm->RichEdit()->height(), height);
  EXPECT_EQ(diagramForm->SelectedRTF(), &made);

  // RTF keeps its look and gains a closing blank line.
  diagramForm->CloseRichEdit();
  DiagramLists.ObjectList[1]->Selected = false;
  // The clipboard takes ownership of this object, so it is not deleted here.
  auto* rich = new QMimeData;
  // After \b0 the first space only ends the control word; the second is the one between the two
  // words.
  rich->setData("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\b Hot\\b0  water}");
  QGuiApplication::clipboard()->setMimeData(rich);
  ExpectPasteSpecial("Formatted Text (RTF)");
  Run("Paste1");
  ASSERT_EQ(DiagramLists.ObjectList.size(), 3u);
  const std::string stored = DiagramLists.ObjectList[2]->RichText;
  // What pasting adds is a space and an empty paragraph, so the joined text ends in a space and a
  // line break.
  EXPECT_EQ(TextOf(stored), "Hot water \n");
  EXPECT_TRUE(FormatAt(stored, 0).Bold);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(DiagramRichText, TooMuchOrDamagedClipboardTextIsBounded) {
  PlotObjectRec& o = AddText("Tank");
  o.Selected = true;
  const std::string before = o.RichText;
  // One character above the limit, the smallest text that has to be refused, first for an existing
  // text and then for a new one.
  QGuiApplication::clipboard()->setText(QString(MaxPastedRichText + 1, 'x'));
  Run("Paste1");
  EXPECT_TRUE(Shown("more text than a formatted text takes"));
  EXPECT_EQ(o.RichText, before);
  diagramForm->CloseRichEdit();
  o.Selected = false;
  // Emptied so that the second refusal has to show its own message.
  ui.texts.clear();
  ExpectPasteSpecial("Text");
  Run("Paste1");
  EXPECT_TRUE(Shown("more text than a formatted text takes"));
  EXPECT_EQ(DiagramLists.ObjectList.size(), 1u);

  // Damaged or random RTF pastes what it can; the stored text stays readable
  // and is what the editor shows.
  QRandomGenerator random(59);
  // Unbalanced braces, values out of range and broken escapes. The number 14 in the loop below is
  // the length of this list and has to change with it; about one piece in four is a random byte
  // instead.
  const QByteArray pieces[] = {"{\\rtf1", "{", "}", "\\b", "\\fs-99999", "\\up2147483647", "\\u-5?", "\\'zz",
                               "\\par", "x", "\\fonttbl", "\\f999", "\\colortbl;\\red999;", "\\tx99999999"};
  // One editor serves all 60 rounds, so each paste meets whatever the earlier ones left behind.
  TmyRichEdit& e = Edit(o, 4, 4);
  for (int round = 0; round < 60; ++round) {
    QByteArray bytes;
    const int n = random.bounded(1, 40);
    for (int i = 0; i < n; ++i)
      bytes += random.bounded(4) == 0 ? QByteArray(1, char(random.bounded(256))) : pieces[random.bounded(14)];
    QMimeData data;
    data.setData("text/rtf", bytes);
    // Handed straight to the editor, without the clipboard or Paste Special.
    e.InsertMimeData(&data);
    ASSERT_EQ(o.RichText, e.WrittenText()) << bytes.toStdString();
  }
  // Reading and writing the stored text again must give the same bytes, so saving it repeatedly
  // does not make it drift.
  EXPECT_EQ(ComposeRichText(ParseRichText(o.RichText)), o.RichText);
}

}  // namespace
