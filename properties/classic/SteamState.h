// Resolution of a state of water substance under the classic steam model from
// any two of T, P, h, u, s, v and x, and the last-state record every steam
// object shares.
#pragma once

#include <string_view>

#include "core/Types.h"

// Entries 1..12 ([0] unused): 1..7 T, P, h, u, s, v, x in the user's units
// and basis; 10 negative while valid; 11 the isIce flag of the resolution;
// 12 the pool index of the phase text.
constexpr int SteamStateCacheSize = 12;
extern Extended SteamStateCache[SteamStateCacheSize + 1];

constexpr Extended SteamMolarMass = 18.015268L;

// Resolves the state of the pair (Code1, Val1), (Code2, Val2) (codes 1..7 for
// T, P, h, u, s, v, x; values in user units) for the property OutCode.
// ErrorNo tells the outcome; on success SteamStateCache holds the state. A
// state that is not finite is an error naming the substance.
void SolveSteamState(Boolean Checking, Boolean isIce, Integer NIndVar, Integer OutCode, Integer Code1, Integer Code2,
                     Extended Val1, Extended Val2, std::string_view substance = "Steam");

// A property value that is not a finite number becomes error 100 naming the
// substance and the property; -999 is returned in its place.
Extended FiniteSteamResult(Extended value, std::string_view substance, std::string_view property);

// Marks the record invalid: a new document, a discarded compiled model or a
// change of unit system must not answer from a state of before.
void ResetSteamStateCache();
// Connects the reset to the model lifecycle, the document reset and the
// unit-system change.
void InstallSteamStateCacheResets();
