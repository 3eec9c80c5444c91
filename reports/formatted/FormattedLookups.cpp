/*
 * Reads names and values from the program's global lists for the formatted equations. An index or
 * name without an entry gives false or an empty string, so the caller decides what to show
 * instead.
 */
#include "reports/formatted/FormattedLookups.h"

#include <filesystem>

#include "core/PropertyObject.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "properties/framework/PropertyFactory.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"

namespace formatted {

bool UserConstant(Integer k, std::string& name, Extended& value, std::string& text) {
  // Checked before the outputs are written, so on false they keep their old contents. An entry
  // inside the list may also be null.
  if (k < 0 || k >= Integer(ConstantsList.size()) || !ConstantsList[std::size_t(k)]) return false;
  name = ConstantsList[std::size_t(k)]->Name.str();
  value = ConstantValueAt(k, text);
  // A string constant holds its text in the pool.
  if (!name.empty() && name.back() == '$') text = PooledString(static_cast<Integer>(value));
  return true;
}

bool StringVariableValue(std::string_view name, Integer openFunction, Extended& value) {
  if (openFunction > 0) return false;
  const Integer n = FindVariable(name);
  // Without a current block the main block is searched.
  VariableHndl v = n > 0 ? BlockVariableAt(CurrentBlock ? CurrentBlock : MainBlock, n) : nullptr;
  if (!v) return false;
  value = v->Value;
  return true;
}

std::string TableSubstanceName(const PropertyObject& object) {
  // The number counts from 1 here: 1 is the first fluid name.
  const Integer k = object.ExternalStrNo;
  if (object.SubstanceNo != SolidLiquidSubstanceNo || k < 1 || k > Integer(IncompressibleFluidNames.size()))
    return {};
  return IncompressibleFluidNames[std::size_t(k - 1)];
}

std::string TableName(Integer n) {
  if (n < 0) {
    TTableStore* store = TableStores[TableKindLookup];
    // Negative numbers count the Lookup window's tabs from 1, so -2 reads Tables[1]. Other numbers
    // are matched against the RefNo of the open files.
    const Integer p = -n;
    if (store && p >= 1 && p <= Integer(store->Tables.size()) && store->Tables[std::size_t(p - 1)])
      return store->Tables[std::size_t(p - 1)]->Name.str();
    return {};
  }
  for (LookupFileRec* f = LookupFileList; f; f = f->next)
    if (f->RefNo == n) return std::filesystem::path(f->theFileName.str()).filename().string();
  return {};
}

}  // namespace formatted
