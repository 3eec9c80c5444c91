// The equation-editor data made from LaTeX, and the decoder of its text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/latex/LatexMtef.h"

namespace {

using Bytes = std::vector<int>;

// The display-math opening the writer puts before one equation.
const std::string Opening(22, ' ');

// The body is placed after 22 blanks because the converter expects that much opening text in front
// of an equation. Count can run past Capacity when the output is too long, so the copy is limited
// to the bytes the buffer really has. The result is handed back only if the caller passes a place
// for it.
Bytes Convert(const std::string& body, MtefResult* result = nullptr) {
  MtefBuffer buffer;
  const MtefResult r = LaTeXToMTEF(Opening + body, buffer);
  if (result) *result = r;
  return Bytes(buffer.Bytes.begin(), buffer.Bytes.begin() + std::min<int>(buffer.Count, MtefBuffer::Capacity));
}

// Puts the fixed start and the four closing zeros round the expected records, so the tables list
// only what an equation adds.
Bytes Equation(Bytes middle) {
  Bytes all = {10, 1, 0};
  all.insert(all.end(), middle.begin(), middle.end());
  for (int i = 0; i < 4; ++i) all.push_back(0);
  return all;
}

// The record of one variable letter. Option 1 is used when an accent record follows, as for \dot
// m, and option 2 on the first letter of a function name, as for the s of \sinh.
Bytes Var(char c, int options = 0) { return {2, options, 131, c, 0}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The needle must appear as one unbroken run of bytes.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(LatexMtefTest, RecordsOfSmallEquations) {
  struct Case {
    const char* Latex;
    Bytes Middle;
  };
  // Symbol records hold the character code with its low byte first: \alpha is U+03B1 and gives
  // 0xB1, 0x03. \Alpha is not a known command, so its letters are written out as five variables.
  // Lower and upper scripts have different selectors, 27 and 28.
  const Case cases[] = {
      // Superscript: empty subscript slot, "2" as a number, sizes 11 then 10.
      {"x^{2}", Join({Var('x'), {3, 0, 28, 0, 0, 11, 1, 1, 1, 0, 2, 0, 136, '2', 0, 0, 0, 10}})},
      {"\\frac{a}{b}", Join({{3, 0, 11, 0, 0, 1, 0}, Var('a'), {0, 1, 0}, Var('b'), {0, 0}})},
      {"\\alpha", {2, 4, 132, 0xB1, 0x03, 97}},
      {"\\Delta", {2, 4, 132, 0x94, 0x03, 68}},
      {"\\Alpha", Join({Var('A'), Var('l'), Var('p'), Var('h'), Var('a')})},
      {"\\dot m", Join({Var('m', 1), {6, 0, 2, 0}})},
      {"\\sinh x", Join({Var('s', 2), Var('i'), Var('n'), Var('h'), Var('x')})},
      {"a \\leq b", Join({Var('a'), {2, 4, 134, 0x64, 0x22, 163}, Var('b')})},
      {"\\left( x \\right)",
       Join({{3, 0, 1, 3, 0, 1, 0}, Var('x'), {0, 2, 0, 150, 0x28, 0, 2, 0, 150, 0x29, 0, 0}})},
      {"x_{1}", Join({Var('x'), {3, 0, 27, 0, 0, 11, 1, 0, 2, 0, 136, '1', 0, 0, 1, 1, 0, 10}})},
      {"\\mbox{ab}", {2, 2, 129, 'a', 0, 2, 0, 129, 'b', 0}},
      {"a\\cdot b (c)", Join({Var('a'), {2, 4, 134, 0xC5, 0x22, 215}, Var('b'), Var('c')})},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.Latex), Equation(c.Middle)) << c.Latex;
}

// Only the telling stretches of each result are compared, since whole byte lists of this length
// would hide what matters.
TEST(LatexMtefTest, IntegralsSumsAndProductsCarryTheirLimits) {
  const Bytes integral = Convert("\\int_{0}^{1} x \\mbox{\\ d}x");
  // The fourth byte tells the forms apart: 113 with limits and 1 for the bare integral below.
  EXPECT_TRUE(Contains(integral, {3, 0, 15, 113, 0, 1, 0}));
  // The limits after the integrand, then the sign in symbol size.
  EXPECT_TRUE(Contains(integral, Join({{0, 11, 1, 0}, {2, 0, 136, '0', 0}, {0, 1, 0}, {2, 0, 136, '1', 0},
                                       {0, 13, 2, 4, 134, 0x8F, 0x22, 242, 10, 0}})));
  const Bytes bare = Convert("\\int x \\mbox{\\ d}x");
  EXPECT_TRUE(Contains(bare, {3, 0, 15, 1, 0, 1, 0}));
  // Without limits their two slots are still present but marked empty, so the sign stays in its
  // usual place.
  EXPECT_TRUE(Contains(bare, {0, 1, 1, 1, 1, 13, 2, 4, 134, 0x8F, 0x22, 242, 10, 0}));

  const Bytes sum = Convert("{\\sum\\limits_{i=1}^{n} x}");
  EXPECT_TRUE(Contains(sum, {3, 0, 16, 112, 0, 1, 0}));
  // The lower limit "i=1" is written as three separate records: a variable, a symbol and a number.
  EXPECT_TRUE(Contains(sum, Join({{0, 11, 1, 0}, Var('i'), {2, 4, 134, 0x3D, 0, 61}, {2, 0, 136, '1', 0}})));
  EXPECT_TRUE(Contains(sum, {2, 4, 134, 0x11, 0x22, 229, 10, 0}));
  const Bytes product = Convert("{\\prod\\limits_{k=1}^{\\infty} x}");
  EXPECT_TRUE(Contains(product, {2, 4, 134, 0x1E, 0x22, 165}));  // infinity in the upper limit
  EXPECT_TRUE(Contains(product, {2, 4, 134, 0x0F, 0x22, 213, 10, 0}));
}

TEST(LatexMtefTest, DamagedInputStopsWithoutOverrunningTheBuffer) {
  MtefResult r = MtefResult::Converted;
  // The stray \right ends the conversion, but what was written up to then stays. The closing zeros
  // are missing, so such output is not a complete equation.
  const Bytes unmatched = Convert("a \\right)", &r);
  EXPECT_EQ(r, MtefResult::Damaged);
  EXPECT_EQ(unmatched, Join({{10, 1, 0}, Var('a')}));  // no END records

  // Opens 150 groups without closing one. The converter must report damage and not run on through
  // the nesting.
  std::string deep;
  for (int i = 0; i < 150; ++i) deep += "{";
  Convert(deep + "x", &r);
  EXPECT_EQ(r, MtefResult::Damaged);

  MtefBuffer buffer;
  std::string huge;
  for (int i = 0; i < 1200; ++i) huge += "x^{2}";
  // Count goes on past Capacity when the data does not fit. That is how the overflow is known.
  EXPECT_FALSE(BuildMathTypeData(Opening + huge, buffer));
  EXPECT_GT(buffer.Count, MtefBuffer::Capacity);

  // The same buffer is used again on purpose: a build must start from an empty count, not from the
  // overflow left by the last one. The result is the preamble followed by the converted equation.
  EXPECT_TRUE(BuildMathTypeData(Opening + "x^{2}", buffer));
  EXPECT_EQ(buffer.Count, MtefPreambleSize + static_cast<int>(Convert("x^{2}").size()));
}

TEST(LatexMtefTest, PreambleHoldsHeaderFontsAndPreferences) {
  MtefBuffer buffer;
  WriteMtefPreamble(buffer);
  // The checks below read fixed positions up to 190, so the test stops here if fewer bytes were
  // written.
  ASSERT_EQ(buffer.Count, 191);
  EXPECT_EQ(std::string(buffer.Bytes.begin() + 5, buffer.Bytes.begin() + 10), "DSMT5");
  EXPECT_EQ(buffer.Bytes[12], 19);
  // The names in the preamble end in a zero byte, so each can be read as a C string from its first
  // letter. "DSMT5" is read by its length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer.Bytes[13])), "WinAllBasicCodePages");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer.Bytes[36])), "Times New Roman");
  EXPECT_EQ(buffer.Bytes[86], 0x12);  // equation preferences
  EXPECT_EQ(buffer.Bytes[190], 0);
  EXPECT_EQ(buffer.Bytes[188], 4);
}

// Four characters give three bytes, with the lowest six bits first. The alphabet starts at a = 0
// and ends at - = 63. In "aBaa" the B is 27, and 27 * 64 = 1728 = 6 * 256 + 192, hence "192 6 0".
TEST(LatexMtefTest, DecodesTheTextForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"aaaa", "0 0 0 "},
      {"baaa", "1 0 0 "},
      {"-aaa", "63 0 0 "},
      {"aBaa", "192 6 0 "},
      {"b", ""},                 // a last group of one is not decoded
      {"bb", "65 0 0 "},         // the padding completes two or three
      {"% ba\r\naa", "1 0 0 "},  // "% " and line ends are dropped
      {"% MathType 5\r\nbaaa", "1 0 0 "},
      {"*aaa", "255 0 0 "},  // outside the alphabet counts as -1
      {"", ""},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(DecodeMathTypeText(text), bytes) << text;

  const std::string decoded = DecodeMathTypeText(std::string(40000, 'b'));
  // Each byte is followed by one blank, so counting blanks counts bytes. The input would give
  // 30,000 bytes, but groups are written whole: 1,666 groups make 4,998, and one more would pass
  // the limit.
  EXPECT_EQ(std::count(decoded.begin(), decoded.end(), ' '), 4998);  // never past 5,000 bytes
}

}  // namespace
