// The table and print macro commands in the running program: the table
// windows follow the macro, PRINT writes one PDF job on the PDF printer.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunningProgramFixture.h"
#include "app/QtMacroHost.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "macro/MacroInterpreter.h"
#include "reports/records/PrintEngine.h"
#include "reports/ui/PrintEngine.h"
#include "tables/TableStore.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class MacroPrintAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&host);
    SelectProgramPrinter(PdfPrinterName);
    SetPrintFileName("");
  }
  void TearDown() override {
    SetPrintFileName("");
    SetMacroHost(nullptr);
    RunningProgramTest::TearDown();
  }
  TQtMacroHost host;
};

TEST_F(MacroPrintAppTest, TableMacroPrintsOnePdf) {
  equations->Editor->SetPlainText("x^3 + x = P\r\ny = P*exp(-x/10)");
  const std::string pdf = temp.Path("cubic.pdf");
  RunMacroText({"NEWTABLE 'Table 1' ROW 10 P x y", "ALTERVAL 'Table 1' P FIRST 1 LAST 10",
                "SOLVETABLE 'Table 1' ROWS 1..10", "PRINTSETUP PRINTER='PDF' COPIES=3 FILE='" + pdf + "'",
                "PRINT EQU PAR1"},
               temp.Path("run.zmf"));
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  // The Parametric window shows the table the macro made.
  EXPECT_NE(WindowTable[TableKindToWindowType(TableKindParametric)], nullptr);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  // PRINT prints one copy whatever Print Setup chose.
  EXPECT_EQ(PrintCopies, 1);

  // The Lookup window comes with the first Lookup table and goes with the last.
  const Integer lookupWindow = TableKindToWindowType(TableKindLookup);
  RunMacroText({"NEWLOOKUP 'Steel' ROWS 2 COLS 2"}, temp.Path("run.zmf"));
  EXPECT_NE(WindowTable[lookupWindow], nullptr);
  RunMacroText({"DELETELOOKUP 'Steel'"}, temp.Path("run.zmf"));
  EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
  EXPECT_EQ(WindowTable[lookupWindow], nullptr);

  // A PDF that cannot be written says so.
  RunMacroText({"PRINTSETUP FILE='" + temp.Path("cubic.pdf/inside.pdf") + "'"}, temp.Path("run.zmf"));
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_NE(ErrorText.str().find("there is no such folder"), std::string::npos) << ErrorText.str();
}

}  // namespace
