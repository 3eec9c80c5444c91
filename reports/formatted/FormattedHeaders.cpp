#include "reports/formatted/FormattedHeaders.h"

#include "core/Separators.h"
#include "core/StringPool.h"

FunctionHeaderList FunctionHeaderParameters(const FunctionRec& f) {
  FunctionHeaderList list;
  const FunctionRefRec* call = f.CallRefHndl;
  const Integer shownParameters = f.NIns + f.NOuts;
  Integer k = 0;  // header parameter number, 0-based: the call record's argument slot
  for (const ParRec* p = f.FirstParHndl ? f.FirstParHndl->next : nullptr; p; p = p->next) {
    if (p->ParVarNo < 0) {
      list.Common.push_back(p->Name.str());
      continue;
    }
    if (k >= shownParameters) continue;  // a local of the body
    std::string name = p->Name.str();
    // The further values of an array range are hidden; its first one stands
    // for the range as written.
    if (call && k < call->NArgs && static_cast<std::size_t>(k) < call->ArgArray.size()) {
      const Integer key = call->ArgArray[static_cast<std::size_t>(k)];
      if (key < 0) name.clear();
      else if (key > 0) name = PooledString(key);
    }
    if (!name.empty()) (k < f.NIns ? list.Inputs : list.Outputs).push_back(name);
    ++k;
  }
  return list;
}

namespace {
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += std::string(1, ListSeparator) + " ";
    out += n;
  }
  return out;
}
}  // namespace

std::string FunctionHeaderListText(const FunctionHeaderList& list) {
  if (list.Inputs.empty() && list.Outputs.empty()) return {};
  std::string out = " (" + Joined(list.Inputs);
  if (!list.Outputs.empty()) out += " : " + Joined(list.Outputs);
  return out + ")";
}

std::string FunctionCommonLineText(const FunctionHeaderList& list) {
  if (list.Common.empty()) return {};
  return "$Common " + Joined(list.Common);
}
