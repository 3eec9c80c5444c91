/*
 * Turns a requested window name into its matching form and finds the caption it selects.
 * ResolveShowWindowName comes first: its upper-case result is what the matchers expect, since they
 * upper-case the captions but not the name. The matchers return an index from 0, or -1.
 */
#include "shell/ShowWindowRules.h"

#include <cmath>

#include "core/Globals.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompilePass.h"

std::string ResolveShowWindowName(Integer windowNo) {
  if (windowNo < 1 || windowNo > MaxWindowNo) return std::string();
  std::string& entry = ShowWindowNames[windowNo - 1];
  std::string name = entry;
  if (!name.empty() && name.back() == '$' && MainBlock != nullptr) {
    Integer varNo = 0;
    {
      CurrentBlockScope scope(MainBlock);
      varNo = FindVariable(name);
    }
    if (varNo > 0 && varNo <= MainBlock->NVars && MainBlock->Variable[varNo] != nullptr) {
      // A string variable's Value holds the number that PooledString turns into text. NaN or
      // infinity cannot be rounded to one, so the name then stays as written.
      const Extended value = MainBlock->Variable[varNo]->Value;
      if (std::isfinite(static_cast<double>(value)))
        name = PooledString(static_cast<Integer>(std::lround(static_cast<double>(value))));
    }
  }
  String255 text;
  text = AsciiUpperText(name);
  RemoveQuotesShort(text);
  entry = std::string(text.view());
  return entry;
}

namespace {
Boolean BeginsWith(const std::string& caption, const std::string& name) {
  const std::string upper = AsciiUpperText(caption);
  return upper.compare(0, name.size(), name) == 0;
}
}  // namespace

Integer MatchTabByPrefix(const std::vector<std::string>& captions, const std::string& name) {
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (BeginsWith(captions[i], name)) return Integer(i);
  return -1;
}

Integer MatchPlotTab(const std::vector<std::string>& captions, const std::string& name) {
  // Both tests run tab by tab, so with captions "2D view" and "Map" the name "2" selects index 0
  // by prefix before the second tab's number is tried.
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (BeginsWith(captions[i], name) || std::to_string(i + 1) == name) return Integer(i);
  return -1;
}

Integer MatchChildCaption(const std::vector<std::string>& captions, const std::string& name) {
  Integer found = -1;
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (AsciiUpperText(captions[i]) == name) found = Integer(i);
  return found;
}
