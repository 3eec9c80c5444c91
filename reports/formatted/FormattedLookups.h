// What the formatted equations read from the program's own lists: the user
// constants, the values of string variables, the names of table substances
// and of tables. Routine names come from core/ExternalRoutines.h, column
// titles from tables/LookupFiles.h.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

class PropertyObject;

namespace formatted {

// User constant entry k (0-based): its name, value and text (units, or the
// string value of a string constant) in the current unit system; false when
// there is no such entry.
bool UserConstant(Integer k, std::string& name, Extended& value, std::string& text);
// The value of the string variable of that name in the current block; false
// when there is none. Locals of a function or procedure (openFunction above
// 0) are not looked up: that lookup may set an error.
bool StringVariableValue(std::string_view name, Integer openFunction, Extended& value);
// The solid or liquid of a table file the object stands for; "" for any
// other object.
std::string TableSubstanceName(const PropertyObject& object);
// The name of Lookup table -n (a tab of the Lookup window) or the file name
// of lookup file n; "" when there is none.
std::string TableName(Integer tableNo);

}  // namespace formatted
