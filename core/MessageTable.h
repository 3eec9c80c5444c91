// The program's numbered message table: message texts (ids 1..912), argument
// templates (1001..1051) and property descriptor rows (1101..1132). Texts are
// code page 1252 bytes, used exactly as stored; "%%1".."%%4" stand for the
// argument texts of the error state.
#pragma once

// The stored text of the id, or nullptr when the table holds none.
const char* MessageTableText(int id);

// Enumeration in increasing id order: index 0 .. MessageTableCount() - 1.
int MessageTableCount();
// The id at that index; 0 outside the range.
int MessageTableIdAt(int index);
