// The regression dialog's readers of typed rows and order, and the model on
// the table they choose: the input is the first row, the last row, the
// order, switches ("c" cross terms, a digit excludes that term), the
// dependent column, the independent columns, then the table, one row a line
// ("?" an empty cell). A refusal leaves the choices and the last fit as
// they were; a fit has finite coefficients and statistics.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/LinearRegression.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "diagram/records/PlotObjects.h"
#include "fuzz/FuzzCore.h"
#include "plots/PlotServices.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace fuzz {

namespace {

constexpr std::size_t MaxRows = 40, MaxCols = 6;

std::vector<std::string> InputLines(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') {
      if (lines.size() > MaxRows + 6) break;
      lines.emplace_back();
    } else if (lines.back().size() < 400) {
      lines.back() += c;
    }
  }
  lines.resize(std::max<std::size_t>(lines.size(), 6));
  return lines;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  std::string word;
  while (in >> word && t.size() < 16) t.push_back(word);
  return t;
}

Extended CellValue(const std::string& token) {
  char* end = nullptr;
  const long double v = std::strtold(token.c_str(), &end);
  return end == token.c_str() || *end != '\0' ? NotSetValue : v;
}

// A column index 0..n-1 from any typed word.
Integer ColumnIndex(const std::string& word, std::size_t n) {
  const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
  return static_cast<Integer>(v % n);
}

}  // namespace

std::vector<std::string> RegressionSeeds() {
  const std::string table = "0 0 1.01\n1 0 3.48\n2 1 6.865\n0 2 0\n1 1 3.04\n2 2 7.22\n3 1 11.635\n1 3 3.66\n";
  return {"1\n8\n2\nc\n2\n0 1\n" + table,
          "1\n8\n1\n\n2\n0\n" + table,
          "3\n8\n2\nc5\n2\n0 1\n" + table,
          "1\n3\n3\n\n2\n0\n" + table,
          "1\n8\n2\n\n2\n1\n0 0 1\n1 0 2\n2 0 3\n",
          "1\n5\n1\n\n1\n0\n1 2\n2 ?\n3 4\n4 5\n5 6\n",
          "7\n8\n2\n\n2\n0\n" + table,
          "1\nx\n2\n\n2\n0\n" + table,
          "1\n8\n9\n\n2\n0\n" + table,
          "1\n8\n6\nc\n2\n0 1\n" + table,
          "1\n4\n1\n\n1\n0\n1 1e4000\n2 -1e4000\n3 1e2000\n4 5\n"};
}

// A random table and choices in the target's input form: mostly sound
// inputs, so that the fit itself is reached; now and then an empty cell, a
// constant or huge column, or a range the readers refuse.
std::string GenerateRegression(Random& rnd) {
  const std::size_t rows = 1 + rnd.Below(MaxRows), cols = 1 + rnd.Below(MaxCols);
  const Integer first = static_cast<Integer>(1 + rnd.Below(rows)), last = static_cast<Integer>(1 + rnd.Below(rows));
  std::string text = std::to_string(rnd.OneIn(3) ? first : 1) + "\n" +
                     std::to_string(rnd.OneIn(3) ? last : static_cast<Integer>(rows)) + "\n" +
                     std::to_string(rnd.Below(8)) + "\n";
  if (rnd.OneIn(2)) text += 'c';
  for (int k = static_cast<int>(rnd.Below(3)); k > 0; --k) text += static_cast<char>('0' + rnd.Below(10));
  text += "\n" + std::to_string(rnd.Below(cols + 1)) + "\n";
  for (std::size_t k = 1 + rnd.Below(cols); k > 0; --k) text += std::to_string(rnd.Below(cols + 1)) + " ";
  text += "\n";
  const std::vector<std::string> odd = {"?", "0", "1e300", "-1e300", "1e4000", "1e-300", "5"};
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      if (rnd.OneIn(60))
        text += rnd.Pick(odd);
      else
        text += std::to_string(static_cast<long long>(rnd.Below(2001)) - 1000) + "." + std::to_string(rnd.Below(100));
      text += ' ';
    }
    text += '\n';
  }
  return text;
}

Result RegressionTarget(const std::string& bytes) {
  InstallPlotServices();
  const std::vector<std::string> lines = InputLines(bytes);
  CloseAllTableStores();
  ClearErrorState();
  std::vector<std::vector<Extended>> rows;
  std::size_t cols = 0;
  for (std::size_t i = 6; i < lines.size() && rows.size() < MaxRows; ++i) {
    std::vector<std::string> t = Tokens(lines[i]);
    if (t.empty()) continue;
    if (t.size() > MaxCols) t.resize(MaxCols);
    rows.emplace_back();
    for (const std::string& w : t) rows.back().push_back(CellValue(w));
    cols = std::max(cols, t.size());
  }
  if (rows.empty()) return Refused("no table");
  if (!MultipleTableSetup(TableKindLookup, "Lookup 1", static_cast<Integer>(rows.size()), static_cast<Integer>(cols)))
    return Refused("no table made");
  TTableStore* store = TableStores[TableKindLookup];
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      store->SetmyCell(0, 0, rows[r][c], static_cast<Integer>(r + 1), static_cast<Integer>(c + 1), 1);

  TLinearRegression m;
  for (std::size_t c = 0; c < cols + 1; ++c) m.ColumnNames.push_back("C" + std::to_string(c + 1));
  m.Cell = TableCellReader(TableKindLookup);
  m.TableName = "Lookup 1";
  const std::vector<std::string> dep = Tokens(lines[4]);
  m.DepVar = dep.empty() ? 0 : ColumnIndex(dep[0], cols + 1);
  for (const std::string& w : Tokens(lines[5])) m.IndepVar.push_back(ColumnIndex(w, cols + 1));
  if (m.IndepVar.empty()) m.IndepVar.push_back(0);

  Integer order = 2;
  std::string message;
  if (!ReadRegressionOrder(lines[2], order, message)) {
    if (order != 2 || message.empty()) return NonFinite("order refusal changed the order or said nothing");
    return Refused(message);
  }
  Integer first = -1, last = -1, field = -1;
  const Integer highest = static_cast<Integer>(rows.size());
  if (!ReadRegressionRows(lines[0], lines[1], 1, highest, first, last, field, message)) {
    if (first != -1 || last != -1 || message.empty() || (field != 0 && field != 1))
      return NonFinite("row refusal changed the rows or said nothing");
    return Refused(message);
  }
  if (first < 1 || last > highest || first > last - 2) return NonFinite("rows taken outside their range");
  m.PolyOrder = order;
  m.doCrossTerms = lines[3].find('c') != std::string::npos;
  m.FirstPt = first;
  m.LastPt = last;
  m.MakeEqn(false);
  if (m.NCoef < 0 || m.NCoef > RegressionMaxTerm) return NonFinite("term index " + std::to_string(m.NCoef));
  for (char ch : lines[3])
    if (ch >= '0' && ch <= '9' && ch - '0' <= m.NCoef) m.Exclude[ch - '0'] = true;
  m.A[0] = 7;  // a fit before, which a refusal keeps
  if (!m.DoFit()) {
    const std::string text = GetMessageText(ErrorNo);
    ClearErrorState();
    if (m.A[0] != 7 || text.empty()) return NonFinite("refused fit changed the coefficients or said nothing");
    return Refused(text);
  }
  for (Integer t = 0; t <= m.NCoef; ++t) {
    if (!Finite(m.A[t])) return NonFinite("a" + std::to_string(t));
    if (m.StdError[t] != NotSetValue && !Finite(m.StdError[t])) return NonFinite("error of a" + std::to_string(t));
  }
  if (!Finite(m.RMS) || !Finite(m.Bias) || (m.R2 != NotSetValue && !Finite(m.R2))) return NonFinite("statistics");
  m.MakeEqn(true);
  if (m.Buffer.find("nan") != std::string::npos || m.Buffer.find("NaN") != std::string::npos)
    return NonFinite(m.Buffer);
  // The plot: one finite scale holding every point.
  MultiplePlotRec plot;
  if (!AddRegressionPlot(plot, m, {"C", "[]"})) {
    ClearErrorState();
    return Refused("plot");
  }
  const PlotInfoRec& data = *plot.PlotWInfo.FirstPlotInfo;
  if (!Finite(data.MinV[0]) || !Finite(data.MaxV[0]) || data.MinV[0] > data.MaxV[0] || data.MinV[1] != data.MinV[0])
    return NonFinite("plot scale");
  // The ends come in to the data up to a rounding margin of the range.
  const Extended margin = 1e-9L * (data.MaxV[0] - data.MinV[0]);
  for (const auto& axis : data.XYData)
    for (Extended v : axis)
      if (v < data.MinV[0] - margin || v > data.MaxV[0] + margin) return NonFinite("point outside the scale");
  return Accepted();
}

}  // namespace fuzz
