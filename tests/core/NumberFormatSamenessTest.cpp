// The number texts of a wide table of values, in every style, digit count
// and number setting, pinned by a digest of their bytes. The digits are the
// value's exact decimal; the choices (how many decimals, which multiple of
// three) follow their rules exactly, also a last bit away from an edge,
// where the extended logarithm would differ between processors. Any byte
// changed, in any text, changes the digest.
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"


extern "C" __float128 expq(__float128);
extern "C" __float128 logq(__float128);

namespace {

// Values at every magnitude the formats tell apart, and at the edges where a
// choice turns: powers of ten and their neighbours, the magnitudes where the
// count of decimals changes (e^(2.3025 k)), halves that round up, runs of
// nines that carry, the exponential bounds of the automatic style, zero of
// both signs and the markers.
std::vector<Extended> TableOfValues() {
  std::vector<Extended> values = {0.0L, -0.0L, 1, 0.5L, 0.05L, 9.9995L, 99.995L, 0.99995L, 999999.5L, 1E6L, 1E-6L,
                                  1E-8L, 123456789.0L, 1E17L, 1E18L, 1E21L, 1E-21L, 1E-22L, 1E300L, 1E-300L,
                                  1E-320L, 1E4000L, 3.14159265358979323846L, 352.1234567L, 300, 400, 0.0004L,
                                  NotSetValue, -NotSetValue, DefaultUpperBound, -DefaultUpperBound,
                                  -ParNotSetValue, ParNotSetValue, ParNotSetValue / 2};
  for (int k = -60; k <= 60; ++k) {
    // Exact inputs: the decimal reader's 10^k, and the edges worked out in
    // software, not by the processor's pow and exp.
    const Extended p = std::strtold(("1e" + std::to_string(k)).c_str(), nullptr);
    const Extended turn = static_cast<Extended>(expq(__float128(23025) / 10000 * k));
    for (const Extended x : {p, turn})
      for (const Extended y : {x, std::nextafter(x, 0.0L), std::nextafter(x, 1E4000L), x * (1 + 1E-12L),
                               x * (1 - 1E-12L), x * (1 + 1E-7L), x * (1 - 1E-7L), x * 9.9995L, x * 4.5L})
        values.push_back(y);
  }
  // Where the engineering style's decimals turn: a mantissa of
  // e^(2.303 (j + 1/2)), at several multiples of three.
  for (int m = -4; m <= 4; ++m)
    for (int j = 0; j < 3; ++j) {
      const __float128 ln = __float128(2303) / 1000 * (2 * j + 1) / 2 + 3 * m * logq(10);
      const Extended x = static_cast<Extended>(expq(ln));
      for (const Extended y : {x, std::nextafter(x, 0.0L), std::nextafter(x, 1E4000L)}) values.push_back(y);
    }
  std::mt19937_64 random(2026);
  for (int i = 0; i < 1500; ++i) {
    const Extended mantissa = std::ldexp(static_cast<Extended>(random() | (1ULL << 63)), -64);
    values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 200) - 100));
    values.push_back(static_cast<Extended>(random() % 2000000) / 1000 + 0.0005L);
  }
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  return values;
}

// FNV-1a over the texts, each closed by a byte no text holds.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void Add(const std::string& t) {
    for (const unsigned char c : t) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xFF) * 1099511628211ull;
  }
  void Add(const DecForm& f) { Add(std::to_string(f.Style) + ":" + std::to_string(f.Digits)); }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
  }
};

class NumberFormatSameness : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetDecimalSeparator('.');
    ActiveFormatInfo.DoThousandsSeparator = false;
    AutoDigits = 4;
    ClearErrorState();
  }
};

TEST_F(NumberFormatSameness, EveryStyleGivesThePinnedTexts) {
  const std::vector<Extended> values = TableOfValues();
  const std::vector<SmallInt> digitCounts = {0, 1, 2, 3, 4, 6, 9, 15, 17, 18, 19, 25};
  Digest texts;
  for (const char mark : {'.', ','})
    for (const bool grouped : {false, true}) {
      SetDecimalSeparator(mark);
      ActiveFormatInfo.DoThousandsSeparator = grouped;
      for (const Byte style : {Byte(0), Byte(1), Byte(3), Byte(5)})
        for (const SmallInt digits : digitCounts) {
          // The automatic style takes its digits from the shared setting.
          if (style == 3) AutoDigits = digits == 0 ? 1 : digits;
          const DecForm form{style, digits};
          for (const Extended v : values) texts.Add(FormatNumber(form, v));
          AutoDigits = 4;
        }
    }
  EXPECT_EQ(texts.Hex(), "e4b88360aae306e7");
}

TEST_F(NumberFormatSameness, ChosenFormatsAndStandardFormsArePinned) {
  Digest chosen;
  for (const Extended v : TableOfValues()) {
    if (std::isnan(v) || std::fabs(v) >= NotSetValue) continue;
    for (const Integer digits : {1, 2, 3, 4, 5, 8, 12}) {
      DecForm automatic, fixed;
      ChooseAutoFormat(automatic, digits, v);
      ChooseFixedFormat(fixed, digits, v);
      chosen.Add(automatic);
      chosen.Add(fixed);
    }
    if (std::isinf(v)) continue;
    chosen.Add(StandardFormText(v));
    chosen.Add(ExportNumberText(v));
  }
  EXPECT_EQ(chosen.Hex(), "72326cb5f787b5ab");
}

}  // namespace
