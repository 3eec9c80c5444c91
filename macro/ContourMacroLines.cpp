/*
 * Carries out a recorded NEWCONTOURPLOT macro line in two steps. The first only reads text: it
 * cuts the line into KEY=value pieces and checks them into a request, without looking at a table.
 * The second finds the named table and columns among the open table stores and sets the plot
 * setup's state and controls to match. Both return false with a short problem text, and the second
 * expects a request that the first has accepted.
 */
#include "macro/ContourMacroLines.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/Globals.h"
#include "tables/TableStore.h"

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// A key missing here is not seen as a key: its text becomes part of the value before it.
const char* const Keys[] = {"TABLE", "X",    "Y",    "Z",    "TYPE", "LEGEND", "RESOLUTION", "XMIN",
                            "XMAX",  "XINT", "YMIN", "YMAX", "YINT", "ZMIN",   "ZMAX",       "ZINT"};

// The key that starts at pos ("KEY="), or an empty view.
std::string_view KeyAt(std::string_view line, std::size_t pos) {
  for (const char* key : Keys) {
    const std::string_view k(key);
    // The "=" right after the name keeps "X" from matching "XMIN=". The length test must come
    // first, since it covers both the name and the "=" that is read.
    if (line.size() >= pos + k.size() + 1 && Upper(line.substr(pos, k.size())) == k && line[pos + k.size()] == '=')
      return k;
  }
  return {};
}

std::string Trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

// The request is reset first, so nothing of an earlier line remains; after a failure it may hold
// the pieces read so far. A key given twice takes its last value.
Boolean ReadContourMacroLine(std::string_view line, ContourMacroRequest& request, std::string& problem) {
  request = ContourMacroRequest{};
  line = line.substr(0, 1024);
  const std::string_view command = "NEWCONTOURPLOT";
  std::size_t pos = 0;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (Upper(line.substr(pos, command.size())) != command) {
    problem = "not a NEWCONTOURPLOT line";
    return false;
  }
  pos += command.size();
  // Pieces: "  KEY=value", the value running to the next blank-blank key.
  struct Piece {
    // Points at the text in Keys, not into the line; Start is where the key begins in the line.
    std::string_view Key;
    std::size_t Start;
  };
  std::vector<Piece> pieces;
  // Two blanks start a new piece only when a known key follows, so a table name such as 'My  Tab'
  // stays whole. A single blank never splits: "X=a Y=b" gives X the value "a Y=b".
  for (std::size_t i = pos; i + 2 < line.size(); ++i) {
    if (line[i] != ' ' || line[i + 1] != ' ') continue;
    std::size_t k = i;
    while (k < line.size() && line[k] == ' ') ++k;
    const std::string_view key = KeyAt(line, k);
    if (key.empty()) continue;
    pieces.push_back({key, k});
    // Leaves i on the "=", so the blanks straight after it are still examined and an empty value
    // does not hide the next key.
    i = k + key.size();
  }
  // Only blanks may stand between the command and the first key. This also catches a longer word:
  // "NEWCONTOURPLOTX" leaves "X" and is refused.
  const std::string rest = Trimmed(line.substr(pos, pieces.empty() ? std::string_view::npos : pieces[0].Start - pos));
  if (!rest.empty()) {
    problem = "unknown option " + rest.substr(0, 40);
    return false;
  }
  Boolean hasTable = false;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const std::size_t from = pieces[p].Start + pieces[p].Key.size() + 1;
    const std::size_t to = p + 1 < pieces.size() ? pieces[p + 1].Start : line.size();
    const std::string value = Trimmed(line.substr(from, to - from));
    const std::string key(pieces[p].Key);
    if (key == "TABLE") {
      std::string name = value;
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
      if (name.empty()) break;
      request.Table = name;
      hasTable = true;
    } else if (key == "X" || key == "Y" || key == "Z") {
      (key == "X" ? request.X : key == "Y" ? request.Y : request.Z) = value.substr(0, 255);
    } else if (key == "TYPE") {
      const std::string t = Upper(value);
      // An empty type is a 3-D surface, as lines recorded before the 3-D types.
      if (t == "ISOMETRIC")
        request.Kind = XYZPlotKind::Lines;
      else if (t == "COLORBANDS")
        request.Kind = XYZPlotKind::Bands;
      else if (t == "GRADIENT")
        request.Kind = XYZPlotKind::Gradient;
      else if (t == "SURFACE" || t.empty())
        request.Kind = XYZPlotKind::Surface;
      else if (t == "POINTS")
        request.Kind = XYZPlotKind::Points;
      else {
        problem = "TYPE=" + value.substr(0, 40);
        return false;
      }
    } else if (key == "LEGEND") {
      const std::string t = Upper(value);
      if (t != "YES" && t != "NO") {
        problem = "LEGEND=" + value.substr(0, 40);
        return false;
      }
      request.Legend = t == "YES";
    } else if (key == "RESOLUTION") {
      Integer n = -1;
      // At most three digits and nothing else, so std::stoi can neither throw nor overflow; an
      // empty or signed value leaves n at -1 and is refused.
      const Boolean digits = !value.empty() && value.size() <= 3 &&
                             std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      if (digits) n = std::stoi(value);
      if (n < 0 || n > XYZResolutionMax) {
        problem = "RESOLUTION=" + value.substr(0, 40);
        return false;
      }
      request.Resolution = n;
    } else {
      // Only the nine limit keys get here. "YMAX" gives axis 1 and what 1; an interval key gives
      // what 2. The limits are kept as text and not checked as numbers.
      const int axis = key[0] - 'X';
      const int what = key.substr(1) == "MIN" ? 0 : key.substr(1) == "MAX" ? 1 : 2;
      request.Limit[axis][what] = value.substr(0, 255);
      request.HasLimit[axis][what] = true;
    }
  }
  if (!hasTable) {
    problem = "no TABLE";
    return false;
  }
  return true;
}

// The first table whose name matches without regard to case is taken, going through the kinds in
// order. A column that is not found returns false after the table has already been selected, so s
// and c may then be partly changed.
Boolean ApplyContourMacroRequest(const ContourMacroRequest& r, ContourSetupState& s, ContourSetupControls& c,
                                 std::string& problem) {
  const std::string wanted = Upper(r.Table);
  Integer kind = 0, tab = -1;
  for (Integer k = 1; k <= NTableKinds && !kind; ++k) {
    const TTableStore* store = TableStores[k];
    if (!store) continue;
    for (std::size_t t = 0; t < store->Tables.size(); ++t)
      if (store->Tables[t] && Upper(store->Tables[t]->Name.str()) == wanted) {
        kind = k;
        tab = static_cast<Integer>(t);
        break;
      }
  }
  if (!kind) {
    problem = "no table named " + r.Table;
    return false;
  }
  s.TN = kind;
  // The kind and tab are set before find searches s.Columns for the names.
  s.SelectTab(tab);
  c.TableTab = tab;
  auto find = [&s](const std::string& name) -> Integer {
    const std::string u = Upper(name);
    for (std::size_t i = 0; i < s.Columns.size(); ++i)
      if (Upper(s.Columns[i].Name) == u) return static_cast<Integer>(i);
    return -1;
  };
  // Without a Z column the plot is two-dimensional, except for points, which need all three
  // columns.
  c.TwoD = r.Z.empty() && r.Kind != XYZPlotKind::Points;
  const std::string* names[3] = {&r.X, &r.Y, &r.Z};
  Integer* items[3] = {&c.XItem, &c.YItem, &c.ZItem};
  for (int a = 0; a < 3; ++a) {
    if (a == 2 && c.TwoD) continue;
    *items[a] = find(*names[a]);
    // In a two-dimensional plot an unknown X or Y name is no failure; its item stays at -1.
    if (*items[a] < 0 && !c.TwoD) {
      problem = "no column named " + *names[a];
      return false;
    }
  }
  c.Kind = r.Kind;
  c.Legend = r.Legend;
  c.Resolution = r.Resolution;
  std::string* limits[3][3] = {
      {&c.MinX, &c.MaxX, &c.IntervalX}, {&c.MinY, &c.MaxY, &c.IntervalY}, {&c.MinZ, &c.MaxZ, &c.IntervalZ}};
  // Indexed by limit first and axis second, the reverse of limits. "YMIN=5" is a = 1, w = 0: it
  // sets s.MinChanged[1] and writes c.MinY.
  Boolean* changed[3] = {s.MinChanged, s.MaxChanged, s.IntChanged};
  for (int a = 0; a < 3; ++a)
    for (int w = 0; w < 3; ++w) {
      // The flag is set either way, so a limit missing from the line is marked unchanged while its
      // control keeps the text it had.
      changed[w][a] = r.HasLimit[a][w];
      if (r.HasLimit[a][w]) *limits[a][w] = r.Limit[a][w];
    }
  s.MacroRunning = true;
  return true;
}
