// The sections of a model document that carry the model's own settings and
// variables: unit system, stop criteria, variable defaults, the variables of
// a block, the blocks, the settings of function and procedure variables, the
// comments of the main program's variables and the variable-information
// equations of the blocks. Readers gate on DocumentVersion (ModelDocument.h)
// and apply the fix-ups of older documents.
//
// Readers never read past their data: a count or size larger than the bytes
// that remain, or a short record, is damage (error 801) and the reader
// returns false. Writers append to an in-memory writer and cannot fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Globals.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t UnitInfoRecSizeBefore6418 = 15;
inline constexpr std::size_t VariableRecStoredSizeBefore32 = 124;
inline constexpr std::size_t BlockRecStoredSize = 133;
inline constexpr std::size_t ParRecStoredSize = 170;
inline constexpr std::size_t VarInfoBlockNameSize = 256;  // shortstring[255]
// Variable slots of a block.
inline constexpr Integer MaxVariables = MaxVarsLimit;

// ---- sections 3 to 5 -----------------------------------------------------------------------

// The active UnitInfoRec (32 bytes).
void WriteUnitSystemSection(BinaryWriter& w);
// 15 bytes below 6.418 (EUnits := kJoule, ExtraU := 0), else 32; RDConv from
// Trig; the default-units list of the unit system when that feature is on.
Boolean ReadUnitSystemSection(BinaryReader& r);
// The active StopCriteriaRec with logMaxConditionNumber := ConditionNumberMaxExp.
void WriteStopCriteriaSection(BinaryWriter& w);
// From 7.474 a positive logMaxConditionNumber goes to ConditionNumberMaxExp;
// negative Iterations become 1000.
Boolean ReadStopCriteriaSection(BinaryReader& r);
// The 26 active DefaultVarInfoRec, "A" to "Z".
void WriteDefaultVarInfoSection(BinaryWriter& w);
// Below 4.323 Style 3; below 4.72 bounds beyond +-9E+98 become +-1E+3999.
Boolean ReadDefaultVarInfoSection(BinaryReader& r);

// ---- variables and blocks (sections 6 and 14) -------------------------------------------------

// The variables of CurrentBlock: int16 count, 122 bytes each (Value -9999
// stored as HoldValue, units set automatically stored empty); DebugUse := i.
void WriteBlockVariables(BinaryWriter& w);
// Reads the variables of CurrentBlock with every rule of the reader (name
// separators, hash, string variables, resets, version fix-ups). A count
// above MaxVariables shows message 397 and refuses the document (false, the
// error 397 set, the block's variables as they were).
Boolean ReadBlockVariables(BinaryReader& r);
// The 133 stored bytes of a BlockRec (the reserves as laid out in memory).
void WriteBlockRecStored(BinaryWriter& w, const BlockRec& b);
// Reads the 133 bytes; name, HasColon, AppendtoMain, isSubProgram, isPrivate
// and the reserves go into b, the other fields are left to the next compile.
Boolean ReadBlockRecStored(BinaryReader& r, BlockRec& b);
// Section 14: the blocks after the main one with inEqnWindow set and
// isExternal clear, each with its variables. CurrentBlock is restored.
void WriteBlocksSection(BinaryWriter& w);
// FindOrAddBlock per stored block, then its variables; then the Integral
// table columns are linked again. CurrentBlock is the main block afterwards.
Boolean ReadBlocksSection(BinaryReader& r);

// ---- sections 17 to 19 ----------------------------------------------------------------------

// The 170 stored bytes of a ParRec; UCName as given (the owner's name in a file).
void WriteParRecStored(BinaryWriter& w, const ParRec& p);
Boolean ReadParRecStored(BinaryReader& r, ParRec& p);
// Section 17: user-set units of the variables of compiled, non-library
// functions and procedures (UCName := the owner's name).
void WriteFunctionUnitsSection(BinaryWriter& w);
// Replaces FunctionUnitsList (core/ModelLifecycle.h) by the records read.
Boolean ReadFunctionUnitsSection(BinaryReader& r);
// Section 18: VariableComments of the main program, then the int32 1.
void WriteVariableCommentsSection(BinaryWriter& w);
// Resets VariableComments to NVars + 1 empty lines of the main program, then
// reads them when the stored count matches; marker := the closing int32 (1:
// section 19 follows), 0 when the section was not read. With no bytes left
// it only resets (a document without the section).
Boolean ReadVariableCommentsSection(BinaryReader& r, Integer& marker);
// Section 19: VarInfoEqnList of every block that has lines, main first, int32 0.
void WriteVarInfoEqnSection(BinaryWriter& w);
// An unknown block name beeps and ends the section (not an error).
Boolean ReadVarInfoEqnSection(BinaryReader& r);

// ---- helpers ---------------------------------------------------------------------------------

// A name's argument separators in the user's notation: "," -> ";" for
// decimal-comma users, ";" -> "," for decimal-point users, when the
// document's decimal separator differs from the user's.
std::string ConvertNameSeparators(std::string_view name);
