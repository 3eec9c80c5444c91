// The text rules of diagram items: units, markup runs and outputs.
#include "diagram/DiagramText.h"

#include "DiagramFixture.h"
#include "core/StringPool.h"

namespace {

// Runs read back as one text: "_" before a subscript, "^" before a
// superscript, "{s}" around symbol runs, accents as "<bar>" and the like.
std::string Show(const std::vector<TMarkupRun>& runs) {
  std::string s;
  for (const TMarkupRun& r : runs) {
    if (r.DropFont) continue;
    if (r.Accent != TAccent::None) {
      static const char* names[] = {"", "<bar>", "<hat>", "<tilde>", "<dot>", "<ddot>"};
      s += names[int(r.Accent)];
      continue;
    }
    if (r.Script == TScript::Sub) s += r.StartAtSuper ? "_@" : "_";
    if (r.Script == TScript::Super) s += "^";
    s += r.Symbol ? "{" + r.Text + "}" : r.Text;
    if (r.Script != TScript::Base) s += ";";
  }
  return s;
}

}  // namespace

TEST(DiagramUnits, ExponentsAfterALetterAreRaisedEverywhereInTheText) {
  struct {
    const char* units;
    const char* shown;
  } cases[] = {
      {"m2", "m\\u2"},
      {"m2/s", "m2/s"},           // a "/" after the digit blocks the rule
      {"m2.K2", "m\\u2.K\\u2"},   // both, not only the first
      {"kJ/kg-K", "kJ/kg-K"},
      {"m-2", "m\\u-2"},
      {"W/m2-K", "W/m\\u2-K"},
      {"m3 [x]", "m\\u3 [x]"},
      {"cm10", "cm\\u10"},
      {"kOhm", "k\\sW\\"},
      {"s^2", "s\\u2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatUnitsForDisplay(c.units, true), c.shown) << c.units;
  EXPECT_EQ(FormatUnitsForDisplay("m2", false), "m2");
}

TEST(DiagramMarkup, WordsBecomeAccentCodes) {
  EXPECT_EQ(ApplyWordSubstitutions("Q_DOT"), "Q\\.");
  EXPECT_EQ(ApplyWordSubstitutions("x_bar_hat"), "x\\_\\^");
  EXPECT_EQ(ApplyWordSubstitutions("a_ddot"), "a\\:");
  EXPECT_EQ(ApplyWordSubstitutions("T|star"), "T*");
  EXPECT_EQ(ApplyWordSubstitutions("T|MINUS"), std::string("T|") + '\x96');
  EXPECT_EQ(ApplyWordSubstitutions("v_prime"), "v'");
  EXPECT_EQ(ArrayElementAsSubscript("x[2] = 3"), "x_2 = 3");
  EXPECT_EQ(ArrayElementAsSubscript("a = b[2]"), "a = b[2]");
  EXPECT_EQ(StripMarkupForWidth("Q\\._1\\^", true), "Q1");
  EXPECT_EQ(StripMarkupForWidth("Q_1", false), "Q_1");
}

TEST(DiagramMarkup, TheMarkupPathDrawsScriptsSymbolsAndAccents) {
  struct {
    const char* text;
    const char* runs;
  } cases[] = {
      {"T_1 = 3", "T_1; = 3"},
      {"x_2 = 3", "x_2; = 3"},
      {"Q\\.", "Q<dot>"},
      {"x^2_i", "x^2;_@i;"},                 // a subscript stacked under the superscript
      {"a_b_c", "a_b,c;"},                    // a second "_" in a subscript is a comma
      {"T_INFINITY", "T_{\xA5};"},
      {"\\sW\\ ohm", "{W} ohm"},
      {"m\\u2", "m^2;"},
      {"a\\zb", "a\\zb"},
      {"T_i-1", "T_i;-1"},                    // "-" ends a subscript ...
      {"x_(-u-1)", "x_(-u-1);"},              // ... but not after "(" or "u"
  };
  for (const auto& c : cases) EXPECT_EQ(Show(ParseDiagramMarkup(c.text, false)), c.runs) << c.text;
  // "=" after a superscript leaves a gap and marks where the name ends.
  const auto runs = ParseDiagramMarkup("x^2=5", false);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_TRUE(runs[2].IsEquals);
  EXPECT_TRUE(runs[2].GapAfterSuper);
}

TEST(DiagramMarkup, GreyTextPrintsAsStars) {
  const std::string grey = std::string(1, GreyCode) + "12.5" + GreyCode + " [m]";
  const auto runs = ParseDiagramMarkup(grey, true);
  ASSERT_FALSE(runs.empty());
  EXPECT_TRUE(runs[0].Grey);
  EXPECT_EQ(runs[0].Text, "****");
  EXPECT_EQ(Show(ParseDiagramMarkup(grey, false)), "12.5 [m]");
  EXPECT_EQ(GreyAsStars(grey), "**** [m]");
  EXPECT_TRUE(UsesMarkupPath(grey, false, true, true, false));
  EXPECT_FALSE(UsesMarkupPath("T_1", false, false, false, false));
  EXPECT_TRUE(UsesMarkupPath("T_1", true, false, false, false));
  EXPECT_FALSE(UsesMarkupPath("T_1", true, true, false, false));
  EXPECT_TRUE(UsesMarkupPath("DeltaT", true, false, false, false));
  EXPECT_TRUE(UsesMarkupPath("theta", true, false, false, true));
  EXPECT_FALSE(UsesMarkupPath("T1", true, false, false, false));
  EXPECT_EQ(ScriptFontSize(12), 10);
  EXPECT_EQ(ScriptFontSize(20), 15);
}

TEST_F(DiagramTest, OutputsShowTheirValueGreyUntilSolvedAndUnknownAsQuestionMarks) {
  const Integer t = NewVar("T", 25.5L);
  Var(t).DisplayF = DecForm{1, 1};
  Var(t).Units = "m2";
  Var(t).InUse = 1;
  EXPECT_EQ(OutputDisplayText(t, true, false, false, true), "25.5");
  EXPECT_EQ(OutputDisplayText(t, true, true, true, true), "T = 25.5 [m\\u2]");
  EXPECT_EQ(OutputDisplayText(t, false, false, false, true), std::string(1, GreyCode) + "25.5" + GreyCode);
  // Not used by a solved model: unknown.
  Var(t).InUse = 0;
  EXPECT_EQ(OutputDisplayText(t, true, false, false, true), "????");
  // No value at all.
  Var(t).Value = NotSetValue;
  EXPECT_EQ(OutputDisplayText(t, true, false, false, true), "????");
  // A held value shows while no solution is valid.
  Var(t).HoldValue = 3;
  EXPECT_EQ(OutputDisplayText(t, false, false, false, true), std::string(1, GreyCode) + "3.0" + GreyCode);
  EXPECT_EQ(OutputDisplayText(t + 1, true, false, false, true), "");
  // A string output shows its pool string; "??" shows empty while grey.
  const Integer s = NewVar("S$", InternString("pump A"));
  Var(s).isStringVar = true;
  Var(s).InUse = 1;
  EXPECT_EQ(OutputDisplayText(s, true, false, false, true), "pump A");
  Var(s).Value = 1;
  EXPECT_EQ(OutputDisplayText(s, false, false, false, true), "");
}
