/*
 * Converts option records to macro lines and dialog texts and back, working on plain records so
 * that no window is needed. The macro writers put a whole record on one line, while the readers
 * split a line into words and change just the settings those words name. Tab stops and plot sizes
 * are read into locals and stored at the end, so a refused text changes nothing. The stop-criteria
 * and integration checks instead store entry by entry, and a failure leaves the earlier entries in
 * place.
 */
#include "shell/OptionsRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/TextUtils.h"

namespace {

constexpr std::size_t MacroLineMax = 255;

std::string Cut(std::string line) {
  if (line.size() > MacroLineMax) line.resize(MacroLineMax);
  return line;
}

// Words of a macro statement: blanks and "=" separate them.
std::vector<std::string> MacroWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '=' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The two factors are not exact inverses (their product is 0.999999999996), a difference far below
// the two decimals shown.
constexpr Extended CmPerInch = 2.54L;
constexpr Extended InchPerCm = 0.3937007874L;

std::string Fixed2(Extended v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2Lf", v);
  std::string s = buf;
  if (DecimalSeparator != '.') std::replace(s.begin(), s.end(), '.', DecimalSeparator);
  return s;
}

// A number as typed in a dialog: the current decimal mark, or ".".
bool ReadTypedNumber(const std::string& text, Extended& value) {
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  return TryParseNumber(t, value) || TryParseMarkedNumber(t, value);
}

bool ReadWhole(const std::string& text, Integer& value) { return TryShortStrToInt(TrimText(text), value); }

}  // namespace

// ---- macro lines -------------------------------------------------------------------

std::string UnitSystemMacroLine(const UnitInfoRec& u) {
  std::string line = "UNITS ";
  auto word = [&line](const char* w) { (line += w) += ' '; };
  const bool si = u.Units == UnitType::SI;
  if (si)
    word(u.TUnits == TUnitType::CF ? "C" : "K");
  else
    word(u.TUnits == TUnitType::CF ? "F" : "R");
  // Pa and MPa have no English word. Such a record writes no pressure word, and reading the line
  // back leaves PUnits as it was.
  switch (u.PUnits) {
    case PUnitType::kP: word(si ? "kPa" : "psia"); break;
    case PUnitType::baratm: word(si ? "bar" : "atm"); break;
    case PUnitType::Pa: if (si) word("Pa"); break;
    case PUnitType::MPa: if (si) word("MPa"); break;
  }
  word(u.Specific == SpecificType::Mass ? "MASS" : "MOLAR");
  word(u.Trig == TrigType::Degrees ? "DEG" : "RAD");
  if (si) word(u.EUnits == EnergyType::Joule ? "J" : "KJ");
  return line;
}

std::vector<std::string> ApplyUnitsMacroWords(const std::string& words, UnitInfoRec& u) {
  std::vector<std::string> unknown;
  for (const std::string& w : MacroWords(AsciiUpperText(words))) {
    // Temperature, pressure and energy words also choose the unit system, so order matters: "C
    // PSIA" first sets SI with CF, then English with kP, which UnitSystemMacroLine writes as F and
    // psia.
    if (w == "C") u.Units = UnitType::SI, u.TUnits = TUnitType::CF;
    else if (w == "F") u.Units = UnitType::Eng, u.TUnits = TUnitType::CF;
    else if (w == "K") u.Units = UnitType::SI, u.TUnits = TUnitType::KR;
    else if (w == "R") u.Units = UnitType::Eng, u.TUnits = TUnitType::KR;
    else if (w == "KPA") u.Units = UnitType::SI, u.PUnits = PUnitType::kP;
    else if (w == "PSIA") u.Units = UnitType::Eng, u.PUnits = PUnitType::kP;
    else if (w == "BAR") u.Units = UnitType::SI, u.PUnits = PUnitType::baratm;
    else if (w == "ATM") u.Units = UnitType::Eng, u.PUnits = PUnitType::baratm;
    else if (w == "MASS") u.Specific = SpecificType::Mass;
    else if (w == "MOLAR") u.Specific = SpecificType::Molar;
    else if (w == "RAD") u.Trig = TrigType::Radians;
    else if (w == "DEG") u.Trig = TrigType::Degrees;
    else if (w == "PA") u.Units = UnitType::SI, u.PUnits = PUnitType::Pa;
    else if (w == "MPA") u.Units = UnitType::SI, u.PUnits = PUnitType::MPa;
    else if (w == "J") u.Units = UnitType::SI, u.EUnits = EnergyType::Joule;
    else if (w == "KJ") u.Units = UnitType::SI, u.EUnits = EnergyType::kJoule;
    else unknown.push_back(w);
  }
  // Runs once after the loop so that it sees the final angle setting, whichever of RAD and DEG
  // came last.
  SetRDConvFromTrig(u);
  return unknown;
}

std::string StopCritMacroLine(const StopCriteriaRec& s) {
  char res[48], var[48];
  std::snprintf(res, sizeof res, "%9.3LE", s.ResidTol);
  std::snprintf(var, sizeof var, "%9.3LE", s.VarChangeTol);
  return Cut("StopCrit  It=" + std::to_string(s.Iterations) + "  Time=" + std::to_string(s.Time) + "  Res=" + res +
             "  Var=" + var);
}

void ApplyStopCritMacroWords(const std::string& words, StopCriteriaRec& s) {
  const std::vector<std::string> w = MacroWords(words);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const std::string key = AsciiUpperText(w[i]);
    if (key != "IT" && key != "TIME" && key != "RES" && key != "VAR") continue;
    if (i + 1 >= w.size()) break;
    // The word after a key is consumed as its value even if it is a key itself: in "IT TIME 5", IT
    // takes "TIME", which is no number, and the 5 is then skipped as an unknown word.
    const std::string& value = w[++i];
    if (key == "IT" || key == "TIME") {
      Integer n = 0;
      if (!TryShortStrToInt(value, n)) continue;
      if (key == "IT") {
        // The upper bound keeps the cast to SmallInt from overflowing; a count outside the range
        // leaves the old one. The dialog check in ApplyStopCriteriaTexts stops a little lower, at
        // 32760.
        if (n >= 1 && n <= 32767) s.Iterations = static_cast<SmallInt>(n);
      } else {
        s.Time = n;
      }
    } else {
      Extended x = 0;
      // The point form is tried first; the other reader gets only what that one refuses.
      if (!TryParsePointNumber(value, x) && !TryParseNumber(value, x)) continue;
      (key == "RES" ? s.ResidTol : s.VarChangeTol) = x;
    }
  }
}

std::string PrintSetupMacroLine(const std::string& printer, Boolean landscape, Integer copies) {
  return Cut("PRINTSETUP  PRINTER=" + MacroQuotedText(printer) +
             (landscape ? "  ORIENTATION=LANDSCAPE" : "  ORIENTATION=PORTRAIT") + "  COPIES=" +
             std::to_string(std::max<Integer>(copies, 1)));
}

// Unlike the other recorded lines, this one does not go through Cut, so a long file name stays
// whole.
std::string MergeMacroLine(const std::string& fileName, Integer caret) {
  return GetMessageText(503) + MacroQuotedName(fileName) + "  /" + std::to_string(caret);
}

// ---- unit system ---------------------------------------------------------------------

void SwitchUnitSystem(UnitInfoRec& u, UnitType to) {
  u.Units = to;
  if (to == UnitType::Eng) {
    // Four SI pressure units fold into two: MPa and bar become atm, Pa and kPa become psia. The
    // way back is not exact, since MPa switched to English and back to SI ends as bar.
    u.PUnits = u.PUnits == PUnitType::baratm || u.PUnits == PUnitType::MPa ? PUnitType::baratm : PUnitType::kP;
    u.EUnits = EnergyType::kJoule;
  }
}

// ---- tab stops and plot sizes --------------------------------------------------------

std::string TabStopsText(const std::array<Integer, 5>& widths, Byte unit, Extended pixelsPerInch) {
  std::string text;
  for (Integer w : widths) {
    if (w == 0) break;
    // Widths are hundredths of a pixel: at 96 pixels per inch, 4800 gives 0.50 in, or 1.27 when
    // unit is 1.
    Extended v = w / pixelsPerInch / 100;
    if (unit == 1) v *= CmPerInch;
    if (!text.empty()) text += ' ';
    text += Fixed2(v);
  }
  return text;
}

Boolean ReadTabStops(const std::string& text, Byte unit, Extended pixelsPerInch, std::array<Integer, 5>& widths) {
  std::string t = text;
  for (char& c : t)
    if (c == ListSeparator && !(ListSeparator == ',' && DecimalSeparator == ',')) c = ' ';
  std::array<Integer, 5> stops{};
  std::size_t n = 0;
  const Extended f = unit == 1 ? InchPerCm : 1;
  for (std::string token : SplitAtSeparator(t, ' ')) {
    token = TrimText(token);
    if (token.empty()) continue;
    if (DecimalSeparator == ',') std::replace(token.begin(), token.end(), ',', '.');
    // Demanding a digit or point first refuses signed numbers.
    if (!((token[0] >= '0' && token[0] <= '9') || token[0] == '.')) return false;
    Extended v = 0;
    if (!TryParsePointNumber(token, v)) return false;
    // Stops beyond the fifth are dropped but still parsed, so a bad sixth token fails the whole
    // text.
    if (n < stops.size()) stops[n++] = static_cast<Integer>(std::llround(v * f * pixelsPerInch * 100));
  }
  // The default is in inches whatever the unit: at 96 pixels per inch it stores 3782, which
  // TabStopsText shows as 0.39 in or 1.00 cm.
  if (n == 0) stops[0] = static_cast<Integer>(std::llround(0.394L * pixelsPerInch * 100));
  widths = stops;
  return true;
}

std::string PlotSizeText(Integer pixels, Byte unit, Extended pixelsPerInch, Extended scale) {
  Extended v = pixels / pixelsPerInch / scale;
  if (unit == 1) v *= CmPerInch;
  return Fixed2(v);
}

Boolean ReadPlotSize(const std::string& text, Byte unit, Extended pixelsPerInch, Extended scale, Integer& pixels) {
  Extended v = 0;
  if (!ReadTypedNumber(text, v)) return false;
  // Inverse of PlotSizeText: 25.4 cm at 96 pixels per inch and scale 1 gives 2438.4 / 2.54 = 960
  // pixels.
  Extended p = v * pixelsPerInch * scale;
  if (unit == 1) p /= CmPerInch;
  // Written as a negated range so that a NaN fails too. The test precedes rounding, so 49.6 pixels
  // is refused although it would round to 50.
  if (!(p >= MinPlotPixels && p <= MaxPlotPixels)) return false;
  pixels = static_cast<Integer>(std::llround(p));
  return true;
}

// ---- stop criteria and integration entries --------------------------------------------

Integer ApplyStopCriteriaTexts(const StopCriteriaTexts& t, StopCriteriaRec& s) {
  Integer n = 0;
  if (!ReadWhole(t.Iterations, n) || n < 1 || n > 32760) return 0;
  s.Iterations = static_cast<SmallInt>(n);
  Extended x = 0;
  // The bounds are negated as a whole, so a NaN is refused as well. By this point the iterations
  // are already stored.
  if (!ReadTypedNumber(t.Residual, x) || !(x > 0 && x <= 1)) return 1;
  s.ResidTol = x;
  if (!ReadTypedNumber(t.VarChange, x) || !(x > 0 && x <= 1)) return 2;
  s.VarChangeTol = x;
  if (!ReadWhole(t.Time, n) || n < 1) return 3;
  s.Time = n;
  return -1;
}

IntegrationTexts IntegrationTextsOf(const IntegralStepInfoRec& s) {
  IntegrationTexts t;
  // The sign of IntegralFixedStep holds the mode and its size the step: -0.004 means a varying
  // step, with 250 fixed steps remembered for the page.
  t.FixedStep = s.IntegralFixedStep > 0;
  const Extended fixed = std::fabs(s.IntegralFixedStep);
  Integer steps = fixed == 0 ? 2 : std::max<Integer>(2, static_cast<Integer>(std::llround(1 / fixed)));
  t.FixedSteps = std::clamp<Integer>(steps, 10, 99999);
  t.Richardson = s.RichardsonExtrap;
  // An interval never set shows the usual one.
  t.Interval = s.IntegralCutEveryNSteps < 1 ? IntegralStepInfoRec().IntegralCutEveryNSteps
                                            : std::min<Integer>(s.IntegralCutEveryNSteps, 100);
  const Extended largest = std::fabs(s.IntegralMaxStep);
  // The largest step gives the fewest steps, so IntegralMaxStep fills MinSteps: 0.02 becomes 50.
  Integer minSteps = largest == 0 ? 5 : std::max<Integer>(5, static_cast<Integer>(std::llround(1 / largest)));
  t.MinSteps = std::clamp<Integer>(minSteps, 5, 99999);
  const Extended smallest = std::fabs(s.IntegralMinStep);
  Integer maxSteps = smallest == 0 ? t.MinSteps : static_cast<Integer>(std::llround(1 / smallest));
  // Keeps the maximum from falling below the minimum: with MinSteps 50 and a smallest step of
  // 0.05, the 20 steps found become 100. The clamp follows, so a zero smallest step with MinSteps
  // 5 shows 50.
  if (maxSteps < t.MinSteps) maxSteps = 2 * t.MinSteps;
  t.MaxSteps = std::clamp<Integer>(maxSteps, 50, 99999);
  t.Halve = ExponentText(s.IntegralHalve, 0);
  t.Double = ExponentText(s.IntegralDouble, 0);
  return t;
}

Integer ApplyIntegrationTexts(const IntegrationTexts& t, IntegralStepInfoRec& s) {
  s.RichardsonExtrap = t.Richardson;
  // Stored positive, which marks a fixed step; the varying case negates it below, keeping the step
  // count for IntegrationTextsOf. The lower bound of 1 prevents a division by zero.
  s.IntegralFixedStep = 1.0L / std::max<Integer>(t.FixedSteps, 1);
  if (t.FixedStep) return -1;
  s.IntegralCutEveryNSteps = t.Interval;
  s.IntegralFixedStep = -s.IntegralFixedStep;
  s.IntegralMaxStep = 1.0L / std::max<Integer>(t.MinSteps, 1);
  s.IntegralMinStep = 1.0L / std::max<Integer>(t.MaxSteps, 1);
  Extended halve = 0, dbl = 0;
  if (!ReadTypedNumber(t.Halve, halve)) return 0;
  s.IntegralHalve = halve;
  // Equal thresholds pass. On failure the new halving threshold and the step limits are already
  // stored, while IntegralDouble keeps its old value.
  if (!ReadTypedNumber(t.Double, dbl) || dbl > halve) return 1;
  s.IntegralDouble = dbl;
  return -1;
}

// The digit count is narrowed to SmallInt, so callers must pass one that fits; IntegrationTextsOf
// passes 0.
std::string ExponentText(Extended value, Integer digits) { return FormatNumberPlain(DecForm{0, SmallInt(digits)}, value); }
