// WORD., EXCEL. and MATLAB. against the real programs: LibreOffice Writer and
// Calc through the UNO helper, GNU Octave through its pipe. Each test is
// skipped, with the package to install, where its program is missing; the
// helpers' process groups are ended with the automation object.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "MacroFixture.h"
#include "macro/OfficeAutomation.h"
#include "tests/support/RecordingUi.h"

#ifdef ZOV_HAVE_MINIZIP
#include <minizip/unzip.h>
#endif

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The helper's options for the tests: the office may take as long as a busy
// machine needs to start and to answer.
OfficeBridgeOptions TestBridgeOptions(const std::string& profile) {
  OfficeBridgeOptions options;
  options.BridgeScript = std::string(ZOV_DATA_DIR) + "/OfficeBridge.py";
  options.ProfileFolder = profile;
  options.StartTimeoutMs = 30 * 60 * 1000;
  options.CallTimeoutMs = 30 * 60 * 1000;
  return options;
}

// The office's first start fills a new profile, which costs most of its start
// time: one profile is made once, beside the test executable (under a lock,
// as the tests run side by side), and each test starts from a copy. Empty
// where the office cannot start here.
std::string OfficeProfileMadeOnce() {
  const fs::path made = fs::read_symlink("/proc/self/exe").parent_path() / "office-profile";
  const int lock = open((made.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return {};
  flock(lock, LOCK_EX);
  std::error_code ec;
  if (!fs::is_directory(made / "user", ec)) {
    const fs::path making = made.string() + ".new";
    fs::remove_all(making, ec);
    try {
      auto automation = MakeDesktopOfficeAutomation(TestBridgeOptions(making.string()));
      automation->Attach(OfficeApp::Word);
      automation->Quit(OfficeApp::Word);
    } catch (const OfficeAutomationError&) {
    }
    if (fs::is_directory(making / "user", ec)) fs::rename(making, made, ec);
    else fs::remove_all(making, ec);
  }
  const bool there = fs::is_directory(made / "user", ec);
  close(lock);
  return there ? made.string() : std::string();
}

class OfficeEndToEndTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    const std::string profile = folder.Path("profile");
    if (const std::string made = OfficeProfileMadeOnce(); !made.empty()) {
      std::error_code ec;
      fs::copy(made, profile, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    }
    automation = MakeDesktopOfficeAutomation(TestBridgeOptions(profile));
    SetOfficeAutomation(automation.get());
  }
  void TearDown() override {
    SetOfficeClipboardPictures({});
    SetOfficeAutomation(nullptr);
    automation.reset();
    MacroTest::TearDown();
  }
  // Runs the macro; skips the test when its first statement finds the
  // program missing.
  bool Play(const Lines& lines) {
    Run(lines);
    if (ErrorNo > 0 && Message().find("which is not installed") != std::string::npos) return false;
    EXPECT_EQ(ErrorNo, 0) << Message();
    return true;
  }
  // An office process with this test's profile is running.
  bool OfficeRunning() const {
    const std::string profile = folder.Path("profile");
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string cmdline = ReadFileText(entry.path() / "cmdline");
      if (cmdline.find("soffice") != std::string::npos && cmdline.find(profile) != std::string::npos) return true;
    }
    return false;
  }

  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
  std::unique_ptr<TOfficeAutomation> automation;
};

#ifdef ZOV_HAVE_MINIZIP
// One member of a zip package (an .odt, .docx or .xlsx) as text.
std::string ZipMember(const std::string& path, const char* member) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return "<not a zip package>";
  std::string text;
  if (unzLocateFile(zip, member, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char chunk[8192];
    int n;
    while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0 && text.size() < (8u << 20)) text.append(chunk, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}
#endif

TEST_F(OfficeEndToEndTest, WriterTakesATableAndSavesItInBothFormats) {
  ui.clipboard.push_back("P\tx\ty\r\n1\t0.6823\t0.9340\r\n2\t1\t1.8097\r\n");
  // A plot on the clipboard, as the user interface hands it over.
  SetOfficeClipboardPictures({[] { return unsigned(OfficeClipboardPicture); },
                              [](bool bitmap, const std::string& path) {
                                WriteFileText(path, "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                                                    "<rect width='200' height='100' fill='red'/></svg>");
                                return !bitmap;
                              }});
  if (!Play({"WORD.NEW", "WORD.INSERT('Results of run.zmf')", "WORD.PASTESPECIAL(RTF)", "WORD.PASTESPECIAL(ENHANCED)",
             "WORD.SHOW", "WORD.HIDE", "WORD.FILESAVEAS(out.odt)", "WORD.FILESAVEAS('Out.docx')"}))
    GTEST_SKIP() << Message();
#ifdef ZOV_HAVE_MINIZIP
  const std::string odt = ZipMember(folder.Path("out.odt"), "content.xml");
  EXPECT_NE(odt.find("Results of run.zmf"), std::string::npos);
  EXPECT_NE(odt.find("<table:table "), std::string::npos);
  EXPECT_NE(odt.find("1.8097"), std::string::npos);
  EXPECT_NE(odt.find("<draw:image"), std::string::npos);
  const std::string docx = ZipMember(folder.Path("Out.docx"), "word/document.xml");
  EXPECT_NE(docx.find("Results of run.zmf"), std::string::npos);
  EXPECT_NE(docx.find("<w:tbl>"), std::string::npos);
  EXPECT_NE(docx.find("0.6823"), std::string::npos);
  EXPECT_NE(docx.find("<pic:pic"), std::string::npos);
#endif
  // Reread: the saved document opens again, in the office that is still running.
  EXPECT_TRUE(Play({"WORD.OPEN(OUT.DOCX)"}));
  Run({"WORD.OPEN(nothing.doc)"});
  EXPECT_EQ(Message(), "File nothing.doc was not found.");
  EXPECT_TRUE(OfficeRunning());
  EXPECT_TRUE(Play({"WORD.NEW", "WORD.QUIT"}));
  EXPECT_FALSE(OfficeRunning());
}

TEST_F(OfficeEndToEndTest, CalcSetsCopiesAndSavesCells) {
  // Texts are the engine's code page 1252 on this side, UTF-8 on the office's.
  if (!Play({"EXCEL.NEW", "EXCEL.CELL(A1,1.5)", "EXCEL.CELL(A2,2)", "EXCEL.CELL(B1,=A1*2)", "EXCEL.CELL(B2,'two')",
             "EXCEL.CELL(C1,Gr\xF6\xDF" "e)", "EXCEL.COPY(A1:C2)", "EXCEL.RANGE(D4:F5)", "EXCEL.PASTE", "EXCEL.SHOW", "EXCEL.HIDE",
             "EXCEL.FILESAVEAS(book.xlsx)"}))
    GTEST_SKIP() << Message();
  const std::string cells = "1.5\t3\tGr\xF6\xDF" "e\r\n2\ttwo\t\r\n";
  ASSERT_FALSE(ui.clipboard.empty());
  EXPECT_EQ(ui.clipboard.back(), cells);
  // Reread the saved workbook: the pasted cells are there.
  ui.clipboard.clear();
  EXPECT_TRUE(Play({"EXCEL.OPEN(BOOK.XLSX)", "EXCEL.COPY(D4:F5)", "EXCEL.SHEET(Sheet1)"}));
  ASSERT_FALSE(ui.clipboard.empty());
  EXPECT_EQ(ui.clipboard.back(), cells);
  // A sheet the workbook lacks is refused by the office, as a macro error.
  Run({"EXCEL.NEW", "EXCEL.SHEET(Nowhere)"});
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_NE(Message().find("Nowhere"), std::string::npos) << Message();
  EXPECT_TRUE(OfficeRunning());
  Run({"EXCEL.NEW", "EXCEL.QUIT"});
  EXPECT_FALSE(OfficeRunning());
}

TEST_F(OfficeEndToEndTest, OctaveEvaluatesAMatrixAndAnswers) {
  if (!Play({"MATLAB.OPEN", "MATLAB.EXECUTE(A = reshape([1 3 2 4], 2, 2))", "MATLAB.EXECUTE(B = A*A)",
             "MATLAB.EXECUTE(disp(sum(B(:))))", "MATLAB.EXECUTE(no_such_function(1))", "MATLAB.EXECUTE(s = 'it''s')"}))
    GTEST_SKIP() << Message();
  // ";" separates macro statements, so the matrix is built without one.
  const Lines log = LogBody();
  const auto has = [&](const std::string& line) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.starts_with(line); });
  };
  EXPECT_TRUE(has("     MATLAB Response: A =   1   2   3   4")) << ::testing::PrintToString(log);
  EXPECT_TRUE(has("     MATLAB Response: B =    7   10   15   22"));
  EXPECT_TRUE(has("     MATLAB Response: 54"));
  EXPECT_TRUE(has("     MATLAB Response: s = it's"));
  // An error is Octave's reply, not the end of the session.
  EXPECT_TRUE(has("     MATLAB Response: 'no_such_function' undefined"));
  // The session lasts from run to run until its QUIT.
  EXPECT_TRUE(Play({"MATLAB.EXECUTE(B(2,1))", "MATLAB.QUIT"}));
  EXPECT_EQ(LogBody()[1], "     MATLAB Response: ans = 15");
}

}  // namespace
