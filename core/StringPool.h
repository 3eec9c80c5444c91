// The string pool: texts used by equations (string constants, string variable
// values, unit texts) kept once and referred to by a 1-based index that stays
// valid for the life of the program. Entry 1 is "??".
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

// Indices above this limit are still handed out, with error 454, until the
// slot table is full.
constexpr Integer StringPoolLimit = 32766;
// Slots 1..StringPoolSlots of the hash table (slot 0 unused).
constexpr Integer StringPoolSlots = 65532;

// Empties the pool to its one entry "??" and zeroes the slot table. The pool
// also comes into being on first use.
void CreateStringPool();
// Number of entries, "??" included.
Integer StringPoolCount();

// The index of s (cut to 255 characters), added as given when new. Above
// StringPoolLimit entries: error 454, the new index is still returned. With
// the slot table full: error 454 and index 1 ("??"), nothing added.
Integer InternString(std::string_view s);

// The text of entry n; "??" for an index out of range.
std::string PooledString(Integer n);

// The home slot of s (1..StringPoolSlots), before probing.
Integer StringPoolHomeSlot(std::string_view s);
// The slot that holds s (compared without regard to the case of a..z) or the
// first empty slot of its probe; 0 when every slot holds another text.
Integer StringPoolHashSlot(std::string_view s);
