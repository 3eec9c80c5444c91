// What the formatted-equation builder reads from the floors above it in the
// running program: user constants, string variables, table names and column titles.
#include <filesystem>
#include <string>

#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/ui/TFormattedForm.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"

const TFormatHooks& ProgramFormatHooks() {
  static const TFormatHooks hooks = [] {
    TFormatHooks h;
    h.UserConstant = [](Integer k, std::string& name, Extended& value, std::string& text) {
      if (k < 0 || k >= Integer(ConstantsList.size()) || !ConstantsList[std::size_t(k)]) return false;
      name = ConstantsList[std::size_t(k)]->Name.str();
      value = ConstantValueAt(k, text);
      // A string constant holds its text in the pool.
      if (!name.empty() && name.back() == '$') text = PooledString(static_cast<Integer>(value));
      return true;
    };
    h.StringVariableValue = [](std::string_view name, Integer openFunction, Extended& value) {
      // Locals of a function are not looked up here: that lookup may set an error.
      if (openFunction > 0) return false;
      const Integer n = FindVariable(name);
      VariableHndl v = n > 0 ? BlockVariableAt(CurrentBlock ? CurrentBlock : MainBlock, n) : nullptr;
      if (!v) return false;
      value = v->Value;
      return true;
    };
    h.TableName = [](Integer n) -> std::string {
      if (n < 0) {
        TTableStore* store = TableStores[TableKindLookup];
        const Integer p = -n;
        if (store && p >= 1 && p <= Integer(store->Tables.size()) && store->Tables[std::size_t(p - 1)])
          return store->Tables[std::size_t(p - 1)]->Name.str();
        return {};
      }
      for (LookupFileRec* f = LookupFileList; f; f = f->next)
        if (f->RefNo == n) return std::filesystem::path(f->theFileName.str()).filename().string();
      return {};
    };
    h.ColumnTitle = [](Integer table, Integer column) { return TableColumnTitle(table, column); };
    return h;
  }();
  return hooks;
}
