#include <gtest/gtest.h>

#include "shell/AutomationCommands.h"

namespace {

using K = AutomationCommandKind;

struct ParseCase {
  const char* line;
  K kind;
  const char* argument;
};

TEST(AutomationCommands, ParsesRequestLines) {
  const ParseCase cases[] = {
      {"[Solve]", K::MacroLine, "Solve"},
      // Trailing blanks go before the bracket is looked for.
      {"[Solve] ", K::MacroLine, "Solve"},
      {"[Solve]\t \t", K::MacroLine, "Solve"},
      {"[ x = 3 ]", K::MacroLine, " x = 3 "},
      {"[]", K::MacroLine, ""},
      {"[Solve", K::Malformed, ""},
      {"[", K::Malformed, ""},
      {"[Solve] x", K::Malformed, ""},
      {"SOLVE", K::Solve, ""},
      {"solve", K::Solve, ""},
      {"  Solve now ", K::Solve, ""},
      {"QUIT", K::Quit, ""},
      {"quit", K::Quit, ""},
      {"ABORT", K::Abort, ""},
      {" abort ", K::Abort, ""},
      {"REQUEST ABORT\t", K::Abort, ""},
      {"ABORTED", K::Unknown, ""},
      // Paths keep their case and inner blanks; the argument is trimmed.
      {"RUN /home/u/My Models/Pump.zov  ", K::Run, "/home/u/My Models/Pump.zov"},
      {"run\t/tmp/a.ZOV", K::Run, "/tmp/a.ZOV"},
      {"PLAY  /tmp/m.zmf", K::Play, "/tmp/m.zmf"},
      {"RUN", K::Run, ""},
      {"SOLVEX", K::Unknown, ""},
      {"RUNNING /tmp/a.zov", K::Unknown, ""},
      {"", K::Unknown, ""},
      {"   ", K::Unknown, ""},
      // A quoted file, single or double, is the name between the quotes;
      // quotes inside a name are part of it.
      {"RUN '/tmp/My Models/a.zov'", K::Run, "/tmp/My Models/a.zov"},
      {"RUN \"/tmp/My Models/a.zov\"", K::Run, "/tmp/My Models/a.zov"},
      {"RUN /tmp/it's.zov", K::Run, "/tmp/it's.zov"},
      {"RUN \"/tmp/say \"hi\".zov\"", K::Run, "/tmp/say \"hi\".zov"},
      {"RUN '/tmp/a.zov\"", K::Run, "'/tmp/a.zov\""},
      {"REQUEST RUN\t\"/tmp/b.zov\"", K::Run, "/tmp/b.zov"},
      {"PLAY \"/tmp/m.zmf\"", K::Play, "/tmp/m.zmf"},
      // Request form: RUN takes the second string, ignoring its own argument.
      {"REQUEST RUN /ignored.zov\t /tmp/B.zov ", K::Run, "/tmp/B.zov"},
      {"request run\t/tmp/b.zov", K::Run, "/tmp/b.zov"},
      {"REQUEST RUN", K::Run, ""},
      // PLAY takes its argument, else the second string.
      {"REQUEST PLAY /tmp/a.zmf\t/tmp/b.zmf", K::Play, "/tmp/a.zmf"},
      {"REQUEST PLAY\t/tmp/b.zmf", K::Play, "/tmp/b.zmf"},
      {"REQUEST   solve\t", K::Solve, ""},
      {"REQUEST [Solve] \tx", K::MacroLine, "Solve"},
      // "REQUEST" alone is no request form, just an unknown word.
      {"REQUEST", K::Unknown, ""},
  };
  for (const ParseCase& c : cases) {
    const AutomationCommand command = ParseAutomationRequest(c.line);
    EXPECT_EQ(command.Kind, c.kind) << "line: \"" << c.line << "\"";
    EXPECT_EQ(command.Argument, c.argument) << "line: \"" << c.line << "\"";
  }
}

TEST(AutomationCommands, UnknownWordIsReportedInCapitals) {
  EXPECT_EQ(ParseAutomationRequest("hello world").Word, "HELLO");
}

TEST(AutomationCommands, TextFileNameKeepsFolderAndCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/pump.zov", "/data/pump.txt"},
      {"/data/PUMP.ZOV", "/data/PUMP.TXT"},
      {"/data/Pump.ZOV", "/data/Pump.TXT"},
      {"/data/pump.zvz", "/data/pump.zvz.txt"},
      {"/data/PUMP.ZVZ", "/data/PUMP.ZVZ.TXT"},
      // Only a final ".zov" is replaced: other names keep theirs whole, so
      // no neighbour's file is overwritten.
      {"/data/notes.zov.txt", "/data/notes.zov.txt.txt"},
      {"/data/data.zovx", "/data/data.zovx.txt"},
      {"/data/DATA.ZOVX", "/data/DATA.ZOVX.TXT"},
      {"/data/a.zov.b.Zov", "/data/a.zov.b.txt"},
      {"/data/.zov", "/data/.txt"},
      {"/models.zov/pump.zvz", "/models.zov/pump.zvz.txt"},
      {"/models.zov/pump", "/models.zov/pump.txt"},
      {"C:\\x.ZOV\\PUMP.ZOV", "C:\\x.ZOV\\PUMP.TXT"},
      {"pump", "pump.txt"},
      {"/a.b/PUMP", "/a.b/PUMP.txt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AutomationTextFileName(in), out) << in;
}

TEST(AutomationCommands, ReplyFollowsErrorNumber) {
  EXPECT_EQ(AutomationReply(0), "CalcsDone");
  EXPECT_EQ(AutomationReply(-1), "CalcsDone");
  EXPECT_EQ(AutomationReply(1), "Error");
  EXPECT_EQ(AutomationReply(58), "Error");
  EXPECT_EQ(AutomationReply(0, "ignored"), "CalcsDone");
  EXPECT_EQ(AutomationReply(58, "Calculations cancelled by user."), "Error Calculations cancelled by user.");
  EXPECT_EQ(AutomationReply(5, " \r\n "), "Error");
}

// A reply is one line of bounded length, whatever the message holds.
TEST(AutomationCommands, ReplyMessageIsOneBoundedLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Line one.\r\nLine two.", "Line one. Line two."},
      {"a\tb\r\n\r\n\tc", "a b c"},
      {"Ends.\r\n", "Ends."},
      {"\r\n  Starts", "Starts"},
      {"kept  two blanks", "kept  two blanks"},
      {"a\r\n b", "a b"},
      {std::string("nul\0x", 5), "nul x"},
      {"bell\x07\x7F.", "bell ."},
      {"caf\xE9", "caf\xE9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AutomationReplyMessage(in), out) << in;

  const std::string longText = std::string(3 * MaxAutomationReplyMessage, 'x') + "\r\nmore";
  const std::string cut = AutomationReplyMessage(longText);
  EXPECT_EQ(cut.size(), MaxAutomationReplyMessage);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  const std::string reply = AutomationReply(1, longText);
  EXPECT_EQ(reply.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(AutomationReplyMessage(std::string(MaxAutomationReplyMessage, 'y')).size(), MaxAutomationReplyMessage);

  // A message naming a file of the longest path the system takes is whole.
  const std::string deep = "/" + std::string(4094, 'd');
  const std::string said = deep + " was not saved: the disk is full.";
  EXPECT_EQ(AutomationReplyMessage(said), said);
}

}  // namespace
