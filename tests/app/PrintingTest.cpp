// File > Print and Print Selection of the running program write PDF files
// through the print engine.
#include <gtest/gtest.h>

#include "RunningProgramFixture.h"

#include <QFile>
#include <QTextCursor>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "reports/ui/PrintEngine.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// Drives printing from the menu commands down to PDF files, then from the form's Print method down
// to single drawn texts. The first test queues a file name for each print before triggering it,
// and judges the result by the file on disk. The second skips the dialogs and installs its own
// print target around a job, so it can see which texts the Equations window draws.
class PrintingTest : public RunningProgramTest {
 protected:
  // A file that cannot be opened counts as no PDF, and the size floor rejects one holding little
  // more than the signature.
  static bool IsPdf(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 500;
  }
};

TEST_F(PrintingTest, EquationsAndSelectionGoToPdfFiles) {
  std::string text = "{Pump model}\r";
  for (int i = 1; i <= 120; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\t\"! note\"\r";
  equations->Editor->SetPlainText(text);
  for (Byte mode : {Byte(4), Byte(3)}) {
    ActiveFormatInfo.PrintExactly = mode;
    const std::string pdf = temp.Path("equations" + std::to_string(mode) + ".pdf");
    dialogs.FileNames.push_back(QString::fromStdString(pdf));
    main->RunMenuCommand("Print1");
    EXPECT_TRUE(IsPdf(pdf)) << int(mode);
    EXPECT_TRUE(ui.texts.empty());
  }
  QTextCursor c(equations->Editor->document());
  // A new cursor starts at position 0, so keeping the anchor there selects from the top of the
  // text to three lines down.
  c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
  equations->Editor->setTextCursor(c);
  const std::string selection = temp.Path("selection.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(selection));
  equations->Printselection1->trigger();
  EXPECT_TRUE(IsPdf(selection));
  // Cancelled: nothing written.
  dialogs.FileNames.push_back(QString());
  main->RunMenuCommand("Print1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// The PDF printer, keeping the texts drawn one by one.
class TextKeepingTarget : public TQtPrintTarget {
 public:
  using TQtPrintTarget::TQtPrintTarget;
  // Records first, then draws through the base class, so the PDF is still produced.
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override {
    texts.push_back(text);
    TQtPrintTarget::DrawText(x, y, text, font, rgb);
  }
  std::vector<std::string> texts;
};

TEST_F(PrintingTest, LineNumbersAlwaysPrintLineByLine) {
  equations->Editor->SetPlainText("a = 1\rb = 2");
  // Set once for both passes, so only the argument of Print differs between them.
  ActiveFormatInfo.PrintExactly = 4;
  for (bool numbers : {false, true}) {
    TextKeepingTarget target(temp.Path(numbers ? "numbered.pdf" : "exact.pdf"));
    SetPrintTarget(&target);
    ASSERT_TRUE(BeginPrintJob("m", 1));
    // Texts drawn while the job opens are counted here and left out of body below.
    const std::size_t header = target.texts.size();
    equations->Print(numbers);
    EndPrintJob();
    // The target dies with this pass of the loop, so the global pointer to it is cleared first.
    SetPrintTarget(nullptr);
    const std::vector<std::string> body(target.texts.begin() + static_cast<long>(header), target.texts.end());
    if (numbers) {
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(body.front(), "   1:  a = 1");
    } else {
      // Exact printing draws the rich text as a whole, not text by text.
      EXPECT_TRUE(body.empty());
    }
  }
}

}  // namespace
