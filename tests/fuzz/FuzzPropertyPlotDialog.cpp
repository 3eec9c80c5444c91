// The property plot dialog's typed fields as a user may type them: the
// isoline rows of both groups, the chart's pressure and temperature range,
// and the PropPlot line made from what was accepted. Lines of the input:
// "kind substance", twelve rows "t text" (t 1 ticked), pressure, lowest and
// highest temperature.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "fuzz/FuzzCore.h"
#include "plots/PlotWindowState.h"
#include "plots/PropertyPlotBuild.h"
#include "plots/PropertyPlotModel.h"
#include "support/PlotRequests.h"

namespace fuzz {

// Among the seeds are a comma as decimal sign, exponents, a leading space, a ticked row with
// letters, and a chart whose lowest and highest temperature are both 40.
std::vector<std::string> PropertyPlotDialogSeeds() {
  return {
      "TS Air\n1 100\n1 1000\n0\n0\n0\n0\n1 0.9\n0\n0\n0\n0\n0\n\n\n\n",
      "PH R134a\n1 -10\n1 20\n1 50\n0\n0\n0\n1 1.75\n1 1,8\n0\n0\n0\n1 2.0e0\n\n\n\n",
      "PSY AirH2O\n1 15\n1 20\n0\n0\n0\n0\n1 0.8\n1 0.825\n1 0.85\n0\n0\n0\n101.3\n10\n40\n",
      "TV Steam_IAPWS\n1 1E3\n1  50\n0\n0\n0\n0\n1 6.5\n0\n0\n0\n0\n1 7\n\n\n\n",
      "HS Nitrogen\n1 abc\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n\n",
      "PSY AirH2O\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n101.3\n40\n40\n",
  };
}

namespace {

std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  // Without this return a text of blanks alone would reach substr with npos, which throws.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The value a text of the macro line stands for, or NaN.
long double ValueOf(const std::string& text) {
  // NaN stands for unreadable text, so the callers' range and isfinite tests refuse it with no
  // flag to check.
  bool ok = false;
  const Extended v = TextToValue(text, ok);
  return ok ? v : NAN;
}

}  // namespace

Result PropertyPlotDialogTarget(const std::string& bytes) {
  // A static local is initialised once, so the tables are built on the first input and shared by
  // all later ones.
  static const bool tables = [] {
    BuildPropertyTables();
    return true;
  }();
  (void)tables;
  std::vector<std::string> lines;
  std::stringstream in(bytes);
  for (std::string l; std::getline(in, l) && lines.size() < 20;) lines.push_back(l.substr(0, 200));
  lines.resize(16);

  FixedCurveSubstance fluid;
  // Thirty points, rising from (1, 10) to (30, 97). The model and later the host get this fluid by
  // pointer; it is declared before both and so outlives them.
  for (int i = 0; i < 30; ++i) fluid.Points.push_back({1.0L + i, 10.0L + 3 * i});
  // The kept settings and units are global and are reset before the model is made, so nothing
  // carries over from an earlier input.
  PropPlotMemory = PropertyPlotMemory{};
  ActiveUnitInfo = UnitInfoRec{};
  PropertyPlotModel m(&fluid);
  m.Activate();
  const std::string head = lines[0];
  const std::string name = head.find(' ') == std::string::npos ? "" : Trimmed(head.substr(head.find(' ') + 1));
  // A name that matches no substance, or none at all, leaves the model's own choice in place.
  for (std::size_t i = 0; i < m.Substances.size(); ++i)
    if (m.Substances[i].Name == name) m.SelectSubstance(static_cast<Integer>(i));
  static const char* const kinds[] = {"TS", "TV", "PV", "PH", "PSY", "HS", "TH"};
  // The position in kinds is cast to the plot type, so the table must keep the order of that
  // enumeration. PSY, at 4, is skipped and not set from the head line.
  for (int k = 0; k < 7; ++k)
    if (head.rfind(kinds[k], 0) == 0 && k != 4) m.SetPlotType(static_cast<PropertyPlotType>(k));
  for (int i = 0; i < 12; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(1 + i)];
    PropertyPlotRow& row = i < 6 ? m.Group1[static_cast<std::size_t>(i)] : m.Group2[static_cast<std::size_t>(i - 6)];
    row.Checked = !l.empty() && l[0] == '1';
    row.Text = l.size() > 2 ? l.substr(2) : "";
  }
  m.PressureText = lines[13];
  m.TLowText = lines[14];
  m.THighText = lines[15];

  PropertyPlotValues v;
  // A marker value: if it is gone after a refusal, ReadFields wrote to the values before it had
  // checked the fields.
  v.Info[1] = 12345;
  const PropertyPlotRejection bad = m.ReadFields(v);
  const bool chart = m.PlotType == PropertyPlotType::Psy;
  if (bad) {
    const Integer f = bad.Field;
    // Fields 1 to 6 are the first group's rows and 11 to 16 the second's. Fields 21 to 23 may be
    // named only for the chart.
    const bool known = (f >= 1 && f <= 6) || (f >= 11 && f <= 16) || (chart && f >= 21 && f <= 23);
    if (!known || bad.Message.empty()) return NonFinite("refused field " + std::to_string(f));
    if (v.Info[1] != 12345) return NonFinite("a refusal changed the values");
  } else {
    for (int i = 1; i <= 10; ++i)
      if (!std::isfinite(v.Info[i]) || !std::isfinite(v.InfoS[i])) return NonFinite("value " + std::to_string(i));
    if (v.NS < 0 || v.NS > 6) return NonFinite("NS " + std::to_string(v.NS));
    for (Integer k = 2; k <= v.NS; ++k)
      if (v.SIndex[static_cast<std::size_t>(k)] <= v.SIndex[static_cast<std::size_t>(k - 1)])
        return NonFinite("boxes out of order");
    // Equal temperatures are refused too, and the negated test also catches NaN.
    if (chart && !(v.Info[9] > v.Info[8])) return NonFinite("temperature range accepted upside down");
    // The line's counts match its numbers and each number is the value read.
    std::vector<std::string> words;
    const std::string text = m.MacroLine(v);
    std::stringstream line(text);
    for (std::string w; std::getline(line, w, ' ');) words.push_back(w);
    // The first three words are passed over; then each group is a count followed by that many
    // numbers. With "2 100 1000 1 0.9" from word 3 on, the first group takes words 3 to 5 and the
    // second words 6 and 7.
    std::size_t p = 3;
    for (int group = 1; group <= 2; ++group) {
      if (p >= words.size()) return NonFinite("line ends early");
      const long double n = ValueOf(words[p++]);
      if (!(n >= 0 && n <= 6)) return NonFinite("count in the line: " + text);
      for (int k = 0; k < static_cast<int>(n); ++k, ++p) {
        if (p >= words.size() || !std::isfinite(ValueOf(words[p]))) return NonFinite("field in the line: " + text);
      }
    }
    const std::size_t before = PlotList.size();
    PropertyPlotBuildHost host;
    host.Lent = &fluid;
    const PropertyPlotOkResult ok = PropertyPlotOk(m, host);
    const bool made = ok.Build.Made;
    // The plots are global, so any that were made are disposed of before the next input runs.
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    if (made && PropPlotMemory.LastFluid != m.SubstanceIndex) return NonFinite("settings not kept");
    if (!made && before != 0) return NonFinite("plots left");
  }
  // The reset must follow the check of LastFluid above, which reads these kept settings.
  PropPlotMemory = PropertyPlotMemory{};
  ClearErrorState();
  return bad ? Refused(bad.Message) : Accepted();
}

}  // namespace fuzz
