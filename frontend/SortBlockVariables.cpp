#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/Globals.h"
#include "frontend/Definitions.h"

namespace {

// The subscripts of an element name read as one number: each subscript in
// turn, key * 10000 + subscript. A subscript that is no number counts 0.
long double SubscriptKey(std::string_view name, std::size_t open) {
  long double key = 0;
  std::size_t pos = open + 1;
  while (pos < name.size()) {
    std::size_t end = name.find_first_of(",;]", pos);
    if (end == std::string_view::npos) end = name.size();
    std::string part(name.substr(pos, end - pos));
    char* stop = nullptr;
    long value = std::strtol(part.c_str(), &stop, 10);
    key = key * 10000 + static_cast<long double>(value);
    if (end >= name.size() || name[end] == ']') break;
    pos = end + 1;
  }
  return key;
}

struct SortEntry {
  SmallInt VarNo = 0;
  std::string_view Name;       // upper-case name
  std::size_t Open = std::string_view::npos;  // position of "[", npos without one
  long double Key = 0;
};

bool Before(const SortEntry& a, const SortEntry& b) {
  if (a.Open != std::string_view::npos && a.Open == b.Open &&
      a.Name.substr(0, a.Open) == b.Name.substr(0, b.Open))
    return a.Key < b.Key;
  return a.Name < b.Name;
}

}  // namespace

void SortBlockVariables(Integer first, Integer last) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  if (first < 1) first = 1;
  if (last >= static_cast<Integer>(block->AlphaVar.size()))
    last = static_cast<Integer>(block->AlphaVar.size()) - 1;
  if (last <= first) return;

  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(last - first + 1));
  std::vector<VariableString> keys;  // what the entries' names view; never moved
  keys.reserve(static_cast<std::size_t>(last - first + 1));
  for (Integer k = first; k <= last; ++k) {
    SortEntry entry;
    entry.VarNo = block->AlphaVar[k];
    if (entry.VarNo >= 1 && static_cast<std::size_t>(entry.VarNo) < block->Variable.size() &&
        block->Variable[entry.VarNo]) {
      entry.Name = keys.emplace_back(block->Variable[entry.VarNo]->Key()).view();
      entry.Open = entry.Name.find('[');
      if (entry.Open != std::string_view::npos) entry.Key = SubscriptKey(entry.Name, entry.Open);
    }
    entries.push_back(entry);
  }
  // A merge sort stays within bounds whatever odd names compare like.
  std::stable_sort(entries.begin(), entries.end(), Before);
  for (Integer k = first; k <= last; ++k) block->AlphaVar[k] = entries[k - first].VarNo;
}
