// Small readers and layouts the function, property and integral shapes
// share: the number an operand chain shows, the names of variables and
// locals, and an argument list joined with separators.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/formatted/FormattedBuilder.h"

namespace formatted {

// The text of the chain's first visible item, minus signs as "-".
std::string ChainLeadText(const SItemRec* chain);
// The integer an operand chain shows: its first visible item, or a negated
// number (header, minus sign, number); thousands separators are ignored.
// False when it is not an integer.
bool ChainNumber(const SItemRec* chain, Integer& value);

// Name of variable varNo of the block, or inside a function of its local
// varNo; "" when there is none.
std::string VariableOrLocalName(TFormatBuilder& b, Integer varNo);

// Lays out args (owned, none null) side by side with the separator texts
// between them (seps[i] stands before args[i + 1]; an empty text adds an
// empty item), every separator a break point. Returns the joined chain with
// a group header.
SItemRec* JoinArguments(TFormatBuilder& b, std::vector<SItemRec*> args, const std::vector<std::string>& seps);
// Puts the bold name (extra width added) in front of the bracketed or bare
// list, aligned to it.
SItemRec* PrefixName(TFormatBuilder& b, SItemRec* nameItem, SItemRec* list, Integer extraWidth);

// A new item of text in place of the chain (which is freed), at the size
// and style of its first visible item and at its place.
SItemRec* ReplaceChainByText(TFormatBuilder& b, SItemRec* chain, std::string_view text);

// Places text after the chain's right edge plus gap, aligned to it, and
// next (may be null) one unit after the text; links both after the chain.
SItemRec* Follow(TFormatBuilder& b, SItemRec* chain, SItemRec* text, SItemRec* next, Integer gap);

// The list separator and a blank.
std::string ListSeparatorText();

// Takes the chain at stack entry i (1 = bottom) out, closing the gap.
SItemRec* TakeEntry(TFormatBuilder& b, Integer i);

}  // namespace formatted
