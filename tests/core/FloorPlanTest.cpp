// The floor plan. A file includes only its own floor and the floors below it
// (cmake/floors.txt): the engine's floors first, the user interface's (app/,
// uikit/ and every ui/ folder) above them, and Qt only there. uikit/ stands
// below every window, and forms reach the main window through the window
// host, not app/TZOV_D.h.
// A shared name lives with its lowest user, not its first writer: move it
// down before a lower folder would include a higher one. A lower floor that
// must trigger a higher one takes a function the higher one registers (as
// SetEvalCodeHandler and the document reset steps do); it never includes up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// cmake/floors.txt, lowest first: the floor of each folder key.
const std::map<std::string, int>& Floors() {
  static const std::map<std::string, int> floors = [] {
    std::map<std::string, int> result;
    std::ifstream in(fs::path(ZOV_SOURCE_DIR) / "cmake" / "floors.txt");
    std::string line;
    int floor = 0;
    while (std::getline(in, line)) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string key;
      bool any = false;
      while (words >> key) {
        result[key] = floor;
        any = true;
      }
      if (any) ++floor;
    }
    return result;
  }();
  return floors;
}

// The longest key naming a folder the file lies in; empty when none.
std::string FloorKey(const std::string& relative) {
  std::string best;
  for (const auto& [key, floor] : Floors())
    if (relative.starts_with(key + "/") && key.size() > best.size()) best = key;
  return best;
}

struct IncludeLine {
  std::string File;  // relative to the source root
  int Line = 0;
  std::string Target;  // what stands between the quotes or brackets
  bool Angle = false;
};

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".cpp" || ext == ".h";
}

std::string TopFolder(const std::string& relative) { return relative.substr(0, relative.find('/')); }

bool InUiFolder(const std::string& relative) {
  const std::string top = TopFolder(relative);
  return top == "app" || top == "uikit" || relative.find("/ui/") != std::string::npos;
}

std::vector<IncludeLine> ReadIncludes(const fs::path& root) {
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  static const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  std::vector<IncludeLine> result;
  std::set<std::string> folders = {"app", "uikit"};
  for (const auto& [key, floor] : Floors()) folders.insert(TopFolder(key));
  for (const std::string& folder : folders) {
    const fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      std::smatch m;
      while (std::getline(in, line)) {
        ++number;
        if (line.find("include") == std::string::npos) continue;
        if (std::regex_search(line, m, quoted)) {
          result.push_back({relative, number, m[1].str(), false});
        } else if (std::regex_search(line, m, angled)) {
          result.push_back({relative, number, m[1].str(), true});
        }
      }
    }
  }
  return result;
}

bool IsQtHeader(const std::string& target) {
  return target.starts_with("Q") || target.starts_with("qt") || target.starts_with("Qt");
}

// Empty when the include is allowed; else why not.
std::string Violation(const IncludeLine& inc) {
  const std::string from = TopFolder(inc.File);
  if (inc.Angle) {
    if (IsQtHeader(inc.Target) && !InUiFolder(inc.File)) return "Qt outside the user interface";
    return {};
  }
  if (inc.Target.find('/') == std::string::npos) return {};  // same folder
  const std::string to = TopFolder(inc.Target);
  const bool targetUi = to == "app" || to == "uikit" || inc.Target.find("/ui/") != std::string::npos;
  if (!InUiFolder(inc.File) && targetUi) return "the engine includes the user interface";
  // Forms reach the main window through the window host only.
  if (from != "app" && inc.Target == "app/TZOV_D.h") return "a form includes the main window";
  const std::string fromKey = FloorKey(inc.File), toKey = FloorKey(inc.Target);
  if (toKey.empty()) return "unknown folder " + to;
  if (fromKey.empty()) return "unknown folder " + from;
  const int f = Floors().at(fromKey), t = Floors().at(toKey);
  if (t > f) return "upward: " + fromKey + " is below " + toKey;
  if (t == f && toKey != fromKey) return fromKey + " and " + toKey + " share a floor";
  return {};
}

TEST(FloorPlan, EveryIncludeGoesToItsOwnFloorOrBelow) {
  const auto includes = ReadIncludes(ZOV_SOURCE_DIR);
  bool sawCore = false;
  for (const auto& inc : includes) sawCore = sawCore || inc.File == "core/Types.h";
  ASSERT_TRUE(sawCore) << "no sources found under " << ZOV_SOURCE_DIR;
  std::string report;
  for (const auto& inc : includes) {
    const std::string why = Violation(inc);
    if (!why.empty()) report += inc.File + ":" + std::to_string(inc.Line) + ": " + inc.Target + " (" + why + ")\n";
  }
  EXPECT_TRUE(report.empty()) << report;
}

TEST(FloorPlan, TheRulesCatchWhatTheyForbid) {
  struct Case {
    IncludeLine Inc;
    bool Allowed;
  };
  const Case cases[] = {
      {{"core/Warnings.cpp", 1, "core/Globals.h"}, true},
      {{"solver/Newton.cpp", 1, "compiler/CompilerState.h"}, true},
      {{"compiler/LineCompiler.cpp", 1, "solver/SolvePasses.h"}, false},
      {{"plots/PlotRecords.cpp", 1, "diagram/PlotObjects.h"}, true},
      {{"diagram/PlotObjects.cpp", 1, "plots/PlotRecords.h"}, false},
      {{"platform/FileIO.h", 1, "core/Types.h"}, false},
      {{"properties/classic/PSYCH.cpp", 1, "properties/framework/PropertyFactory.h"}, true},
      {{"tables/TableStore.cpp", 1, "tables/ui/TTableForm.h"}, false},
      {{"core/Types.h", 1, "QString", true}, false},
      {{"windows/ui/TDebugForm.cpp", 1, "QWidget", true}, true},
      {{"windows/ui/TDebugForm.cpp", 1, "app/TZOV_D.h"}, false},
      {{"app/TZOV_DFile.cpp", 1, "app/TZOV_D.h"}, true},
      {{"uikit/TGForm.cpp", 1, "windows/ui/TEquationForm.h"}, false},
      {{"shell/Startup.cpp", 1, "documents/DefaultsFile.h"}, true},
      {{"units/UnitsList.cpp", 1, "mystery/Thing.h"}, false},
      // A records folder stands below the rest of its subsystem.
      {{"plots/PlotUndo.cpp", 1, "plots/records/PlotRecords.h"}, true},
      {{"plots/records/PlotRecords.h", 1, "plots/PlotWindowState.h"}, false},
      {{"diagram/records/DiagramItems.cpp", 1, "diagram/DiagramButtons.h"}, false},
      {{"plots/records/PlotRecords.h", 1, "diagram/records/PlotObjects.h"}, true},
      {{"diagram/records/PlotObjects.cpp", 1, "plots/records/PlotRecords.h"}, false},
      {{"reports/records/PrintEngine.cpp", 1, "units/UnitsList.h"}, false},
      {{"units/UnitsList.cpp", 1, "reports/records/PrintEngine.h"}, true},
      {{"tables/ColumnFormat.cpp", 1, "plots/records/PlotRecords.h"}, true},
      {{"tables/ColumnFormat.cpp", 1, "plots/PlotWindowState.h"}, false},
      {{"plots/PlotServices.cpp", 1, "analysis/LinearRegression.h"}, true},
      {{"windows/VarInfoModel.cpp", 1, "diagram/records/DiagramItems.h"}, true},
      {{"windows/VarInfoModel.cpp", 1, "diagram/DiagramButtons.h"}, false},
      {{"plots/PlotSetup.cpp", 1, "windows/SolutionLayout.h"}, true},
      {{"platform/DynamicLibrary.cpp", 1, "include/ZovLibrary.h"}, false},  // one floor, two folders
      // The user interface: the kit stands on the engine, the windows on the
      // kit, and no two window folders include each other.
      {{"uikit/PrintEngine.cpp", 1, "reports/records/PrintEngine.h"}, true},
      {{"windows/ui/TSolutionForm.cpp", 1, "uikit/PrintEngine.h"}, true},
      {{"reports/ui/TReportForm.cpp", 1, "macro/MacroRun.h"}, true},
      {{"plots/ui/TPlotForm.cpp", 1, "diagram/ui/DiagramButtonActions.h"}, true},
      {{"diagram/ui/DiagramButtonActions.cpp", 1, "plots/ui/TPlotForm.h"}, false},
      {{"windows/ui/TDebugForm.cpp", 1, "reports/ui/TFormattedForm.h"}, false},
      {{"windows/ui/TEquationForm.cpp", 1, "plots/ui/TPlotForm.h"}, false},
      {{"solver/ui/TProgressDlg.cpp", 1, "app/QtUiHost.h"}, false},
      {{"tables/ui/TTableForm.cpp", 1, "macro/ui/TMacroForm.h"}, false},  // one floor, two folders
      {{"app/TZOV_DCalc.cpp", 1, "analysis/ui/TMinMaxDlg.h"}, true},
      {{"properties/ui/TFluidDlg.cpp", 1, "uikit/TGForm.h"}, false},  // a ui folder needs a row of its own
      // Only a whole folder name matches a key.
      {{"plots/recordsold/Old.cpp", 1, "plots/PlotUndo.h"}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violation(c.Inc).empty(), c.Allowed) << c.Inc.File << " -> " << c.Inc.Target;
  }
}

}  // namespace
