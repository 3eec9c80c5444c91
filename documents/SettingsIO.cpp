/*
 * Turns the settings records into a packed byte image and back, field by field, so the layout is
 * fixed by the order of the calls here and not by how the structs lie in memory. Several records
 * share an internal field reader that checks no bounds; the public reader asks HasRecord first, so
 * short data is refused before the target changes. Records whose values can be refused are read
 * into a copy and assigned at the end. The prefix functions pair a writer with a field reader to
 * lay a shorter stored record over current values. A record's writer, reader and size constant
 * must change together.
 */
#include "documents/SettingsIO.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/BinaryStream.h"

namespace {

// A record is read only when all its bytes are there; otherwise the reader is
// moved to its end and marked failed.
bool HasRecord(BinaryReader& r, std::size_t size) {
  // Has to run before the first field is read, since the field readers below do no check of their
  // own and write straight into the record.
  if (r.Remaining() >= size) return true;
  r.Skip(size);
  return false;
}

// An enumeration byte beyond the last member reads as the default.
template <typename E>
E ReadEnum(BinaryReader& r, Byte last, E fallback) {
  // The byte is consumed whether or not it is in range, so the fields after it stay aligned. With
  // last = 3, a stored 3 is kept and a 4 gives the fallback.
  Byte b = r.ReadByte();
  return b <= last ? static_cast<E>(b) : fallback;
}

// No count is stored in front of the elements; N comes from the record's type, so changing an
// array's length there shifts whatever is stored after it.
template <std::size_t N>
void WriteSmallInts(BinaryWriter& w, const std::array<SmallInt, N>& a) {
  for (SmallInt v : a) w.WriteSmallInt(v);
}

template <std::size_t N>
void ReadSmallInts(BinaryReader& r, std::array<SmallInt, N>& a) {
  for (SmallInt& v : a) v = r.ReadSmallInt();
}

// Styles 0 to 6 are kept and anything above becomes 3; Digits is taken as stored.
void ReadDecFormFields(BinaryReader& r, DecForm& d) {
  Byte style = r.ReadByte();
  d.Style = style <= 6 ? style : 3;
  d.Digits = r.ReadSmallInt();
}

// Mirrors WriteUnitInfo. The limits given to ReadEnum must be raised when a member is added, or
// the new member reads back as the fallback.
void ReadUnitInfoFields(BinaryReader& r, UnitInfoRec& u) {
  u.Units = ReadEnum(r, 1, UnitType::SI);
  u.Specific = ReadEnum(r, 1, SpecificType::Mass);
  u.TUnits = ReadEnum(r, 1, TUnitType::CF);
  u.PUnits = ReadEnum(r, 3, PUnitType::kP);
  u.Trig = ReadEnum(r, 1, TrigType::Degrees);
  u.EUnits = ReadEnum(r, 1, EnergyType::kJoule);
  u.RDConv = r.ReadExtended();
  ReadSmallInts(r, u.ExtraU);
}

}  // namespace

std::string PrintableUnitsText(std::string_view units) {
  std::string out;
  out.reserve(units.size());
  for (char c : units) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fail both ranges
    // below.
    const unsigned char b = static_cast<unsigned char>(c);
    // The bytes 6B 81 67 give "kg": 0x81 is dropped and the text closes up, with no blank in its
    // place.
    const bool printable = (b >= 0x20 && b < 0x7F) ||
                           (b >= 0x80 && b < 0xFF && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D);
    if (printable) out += c;
  }
  return out;
}

void ReadUnitsText(BinaryReader& r, UnitString& units) {
  // The stored bytes are filtered: a 0x81 among them is dropped, as it has no character.
  units = PrintableUnitsText(r.ReadShortStringBytes(UnitString::Capacity));
}

namespace {

// Passes no judgement on the numbers; the callers test guess and bounds with StoredVarInfoSound
// before they keep the result.
void ReadDefaultVarInfoFields(BinaryReader& r, DefaultVarInfoRec& d) {
  d.Guess = r.ReadExtended();
  d.Lower = r.ReadExtended();
  d.Upper = r.ReadExtended();
  ReadDecFormFields(r, d.DisplayF);
  ReadUnitsText(r, d.Units);
}

// Must match WriteFormatInfo in order and width, as the data holds no field tags: one Byte read as
// a SmallInt would shift all that follows. ReadFormatInfoPrefix uses it too, but hands it a
// full-length image, so no case for shorter records is needed.
void ReadFormatInfoFields(BinaryReader& r, FormatInfoRec& f) {
  f.HiliteTable = r.ReadByte();
  f.HiliteComments = r.ReadByte();
  f.BoldFunctions = r.ReadByte();
  f.SameCase = r.ReadBoolean();
  f.PrintExactly = r.ReadByte();
  f.AllowEqual = r.ReadBoolean();
  f.BoldKeywords = r.ReadByte();
  f.HideSolution = r.ReadBoolean();
  f.PFontNo = r.ReadSmallInt();
  f.PFontSizeNo = r.ReadSmallInt();
  f.LineSpaceInd = r.ReadSmallInt();
  f.UseArrayWindow = r.ReadBoolean();
  f.ShowLocal = r.ReadBoolean();
  f.ShowSum = r.ReadBoolean();
  f.ShowSubscripts = r.ReadBoolean();
  f.RichardsonExtrap = r.ReadBoolean();
  f.ShowWarnings = r.ReadBoolean();
  f.WordWrap = r.ReadBoolean();
  f.ShowLineBreaks = r.ReadBoolean();
  f.PrintIndentEquations = r.ReadBoolean();
  f.DoAutoSetUnits = r.ReadBoolean();
  f.DoThousandsSeparator = r.ReadBoolean();
  f.SFontNo = r.ReadSmallInt();
  f.SFontSizeNo = r.ReadSmallInt();
  f.TabWidthUnit = r.ReadByte();
  f.PlotWidthUnit = r.ReadByte();
  f.NFileList = r.ReadSmallInt();
  f.PlotWidth = r.ReadSmallInt();
  f.PlotHeight = r.ReadSmallInt();
  f.PlotLeft = r.ReadSmallInt();
  f.PlotTop = r.ReadSmallInt();
  ReadSmallInts(r, f.AxisColorNo);
  ReadSmallInts(r, f.AxisStyleNo);
  ReadSmallInts(r, f.AxisFontNo);
  ReadSmallInts(r, f.AxisSizeNo);
  f.BorderColorNo = r.ReadSmallInt();
  f.BorderPenThick = r.ReadBoolean();
  f.GridLineNo = r.ReadSmallInt();
  f.GridLineColorNo = r.ReadSmallInt();
  f.MajorTickSize = r.ReadSmallInt();
  f.MinorTickSize = r.ReadSmallInt();
  f.IntegralMinStep = r.ReadExtended();
  f.IntegralMaxStep = r.ReadExtended();
  f.IntegralHalve = r.ReadExtended();
  f.IntegralDouble = r.ReadExtended();
  ReadSmallInts(r, f.CommentColorNo);
  ReadSmallInts(r, f.CommentStyleNo);
  ReadSmallInts(r, f.PrintCommentStyleNo);
  ReadSmallInts(r, f.HiliteTableColorNo);
  ReadSmallInts(r, f.HiliteTableStyleNo);
  f.PrintColor = r.ReadBoolean();
  f.HideSpeedbar = r.ReadBoolean();
  f.doComplex = r.ReadBoolean();
  f.Usingj = r.ReadBoolean();
  f.ReservedFlag = r.ReadBoolean();
  f.CopyPlotInColor = r.ReadBoolean();
  f.doBitmapPlotCopy = r.ReadByte();
  f.doPlotCopyPrompt = r.ReadBoolean();
  f.AutoCheckUnits = r.ReadBoolean();
  f.DontEnhanceConvergence = r.ReadBoolean();
  ReadSmallInts(r, f.PrintHiliteTable);
  f.PlotCopyRes = r.ReadSmallInt();
  f.IntegralCutEveryNSteps = r.ReadSmallInt();
  f.AutoSaveMinutes = r.ReadSmallInt();
  f.ExtraIF = r.ReadSmallInt();
  f.ConditionNumberMaxExp = r.ReadSmallInt();
  f.KeyVarColorNo = r.ReadSmallInt();
  f.KeyVarStyleNo = r.ReadSmallInt();
  f.ReservedCount = r.ReadSmallInt();
  f.IntegralFixedStep = r.ReadExtended();
  for (Integer& v : f.TabWidth) v = r.ReadInteger();
  ReadSmallInts(r, f.Sounds);
  for (Extended& v : f.ExtraE) v = r.ReadExtended();
}

}  // namespace

void WriteDecForm(BinaryWriter& w, const DecForm& d) {
  w.WriteByte(d.Style);
  w.WriteSmallInt(d.Digits);
}

bool ReadDecForm(BinaryReader& r, DecForm& d) {
  if (!HasRecord(r, DecFormSize)) return false;
  ReadDecFormFields(r, d);
  return true;
}

void WriteUnitInfo(BinaryWriter& w, const UnitInfoRec& u) {
  // Enumerations are stored as their numeric values, so reordering the members of one would change
  // the meaning of existing files.
  w.WriteByte(static_cast<Byte>(u.Units));
  w.WriteByte(static_cast<Byte>(u.Specific));
  w.WriteByte(static_cast<Byte>(u.TUnits));
  w.WriteByte(static_cast<Byte>(u.PUnits));
  w.WriteByte(static_cast<Byte>(u.Trig));
  w.WriteByte(static_cast<Byte>(u.EUnits));
  w.WriteExtended(u.RDConv);
  WriteSmallInts(w, u.ExtraU);
}

bool ReadUnitInfo(BinaryReader& r, UnitInfoRec& u) {
  if (!HasRecord(r, UnitInfoRecSize)) return false;
  ReadUnitInfoFields(r, u);
  return true;
}

void WriteStopCriteria(BinaryWriter& w, const StopCriteriaRec& s) {
  w.WriteExtended(s.ResidTol);
  w.WriteExtended(s.VarChangeTol);
  w.WriteSmallInt(s.Iterations);
  w.WriteSmallInt(s.logMaxConditionNumber);
  w.WriteInteger(s.Time);
}

bool ReadStopCriteria(BinaryReader& r, StopCriteriaRec& s) {
  if (!HasRecord(r, StopCriteriaRecSize)) return false;
  // Read into a local, because a record can still be refused for its tolerances after its 28 bytes
  // have been consumed.
  StopCriteriaRec t;
  t.ResidTol = r.ReadExtended();
  t.VarChangeTol = r.ReadExtended();
  t.Iterations = r.ReadSmallInt();
  t.logMaxConditionNumber = r.ReadSmallInt();
  t.Time = r.ReadInteger();
  // A tolerance that is no number stops no iteration: damage, not a setting.
  if (!std::isfinite(t.ResidTol) || !std::isfinite(t.VarChangeTol)) return false;
  s = t;
  return true;
}

void WriteDefaultVarInfo(BinaryWriter& w, const DefaultVarInfoRec& d) {
  w.WriteExtended(d.Guess);
  w.WriteExtended(d.Lower);
  w.WriteExtended(d.Upper);
  WriteDecForm(w, d.DisplayF);
  w.WriteShortString(d.Units);
}

// A guess of 1 with bounds of minus and plus infinity passes; the same guess with a NaN bound does
// not, nor does an infinite guess.
bool StoredVarInfoSound(Extended guess, Extended lower, Extended upper) {
  return std::isfinite(guess) && !std::isnan(lower) && !std::isnan(upper);
}

bool ReadDefaultVarInfo(BinaryReader& r, DefaultVarInfoRec& d) {
  if (!HasRecord(r, DefaultVarInfoRecSize)) return false;
  // Works on a copy, since a refusal comes after the fields have been parsed. Such a refusal shows
  // in the result and not in the reader's state, so callers must test the result.
  DefaultVarInfoRec t = d;
  ReadDefaultVarInfoFields(r, t);
  if (!StoredVarInfoSound(t.Guess, t.Lower, t.Upper)) return false;
  d = t;
  return true;
}

void WriteDefaultVarInfoBlock(BinaryWriter& w, const DefaultVarArray& a) {
  for (const DefaultVarInfoRec& d : a) WriteDefaultVarInfo(w, d);
}

bool ReadDefaultVarInfoBlock(BinaryReader& r, DefaultVarArray& a) {
  // One size test covers all 26 records of 64 bytes, so the loop below needs none.
  if (!HasRecord(r, DefaultVarInfoBlockSize)) return false;
  DefaultVarArray t = a;
  for (DefaultVarInfoRec& d : t) {
    ReadDefaultVarInfoFields(r, d);
    // One unsound record drops the whole block: if the last letter's is bad, the 25 good ones
    // before it are discarded with t.
    if (!StoredVarInfoSound(d.Guess, d.Lower, d.Upper)) return false;
  }
  a = t;
  return true;
}

// Fields may not be moved or inserted, as prefixes of this image are stored as well and are
// matched by byte position.
void WriteFormatInfo(BinaryWriter& w, const FormatInfoRec& f) {
  w.WriteByte(f.HiliteTable);
  w.WriteByte(f.HiliteComments);
  w.WriteByte(f.BoldFunctions);
  w.WriteBoolean(f.SameCase);
  w.WriteByte(f.PrintExactly);
  w.WriteBoolean(f.AllowEqual);
  w.WriteByte(f.BoldKeywords);
  w.WriteBoolean(f.HideSolution);
  w.WriteSmallInt(f.PFontNo);
  w.WriteSmallInt(f.PFontSizeNo);
  w.WriteSmallInt(f.LineSpaceInd);
  w.WriteBoolean(f.UseArrayWindow);
  w.WriteBoolean(f.ShowLocal);
  w.WriteBoolean(f.ShowSum);
  w.WriteBoolean(f.ShowSubscripts);
  w.WriteBoolean(f.RichardsonExtrap);
  w.WriteBoolean(f.ShowWarnings);
  w.WriteBoolean(f.WordWrap);
  w.WriteBoolean(f.ShowLineBreaks);
  w.WriteBoolean(f.PrintIndentEquations);
  w.WriteBoolean(f.DoAutoSetUnits);
  w.WriteBoolean(f.DoThousandsSeparator);
  w.WriteSmallInt(f.SFontNo);
  w.WriteSmallInt(f.SFontSizeNo);
  w.WriteByte(f.TabWidthUnit);
  w.WriteByte(f.PlotWidthUnit);
  w.WriteSmallInt(f.NFileList);
  w.WriteSmallInt(f.PlotWidth);
  w.WriteSmallInt(f.PlotHeight);
  w.WriteSmallInt(f.PlotLeft);
  w.WriteSmallInt(f.PlotTop);
  WriteSmallInts(w, f.AxisColorNo);
  WriteSmallInts(w, f.AxisStyleNo);
  WriteSmallInts(w, f.AxisFontNo);
  WriteSmallInts(w, f.AxisSizeNo);
  w.WriteSmallInt(f.BorderColorNo);
  w.WriteBoolean(f.BorderPenThick);
  w.WriteSmallInt(f.GridLineNo);
  w.WriteSmallInt(f.GridLineColorNo);
  w.WriteSmallInt(f.MajorTickSize);
  w.WriteSmallInt(f.MinorTickSize);
  w.WriteExtended(f.IntegralMinStep);
  w.WriteExtended(f.IntegralMaxStep);
  w.WriteExtended(f.IntegralHalve);
  w.WriteExtended(f.IntegralDouble);
  WriteSmallInts(w, f.CommentColorNo);
  WriteSmallInts(w, f.CommentStyleNo);
  WriteSmallInts(w, f.PrintCommentStyleNo);
  WriteSmallInts(w, f.HiliteTableColorNo);
  WriteSmallInts(w, f.HiliteTableStyleNo);
  w.WriteBoolean(f.PrintColor);
  w.WriteBoolean(f.HideSpeedbar);
  w.WriteBoolean(f.doComplex);
  w.WriteBoolean(f.Usingj);
  w.WriteBoolean(f.ReservedFlag);
  w.WriteBoolean(f.CopyPlotInColor);
  w.WriteByte(f.doBitmapPlotCopy);
  w.WriteBoolean(f.doPlotCopyPrompt);
  w.WriteBoolean(f.AutoCheckUnits);
  w.WriteBoolean(f.DontEnhanceConvergence);
  WriteSmallInts(w, f.PrintHiliteTable);
  w.WriteSmallInt(f.PlotCopyRes);
  w.WriteSmallInt(f.IntegralCutEveryNSteps);
  w.WriteSmallInt(f.AutoSaveMinutes);
  w.WriteSmallInt(f.ExtraIF);
  w.WriteSmallInt(f.ConditionNumberMaxExp);
  w.WriteSmallInt(f.KeyVarColorNo);
  w.WriteSmallInt(f.KeyVarStyleNo);
  w.WriteSmallInt(f.ReservedCount);
  w.WriteExtended(f.IntegralFixedStep);
  for (Integer v : f.TabWidth) w.WriteInteger(v);
  WriteSmallInts(w, f.Sounds);
  for (Extended v : f.ExtraE) w.WriteExtended(v);
}

// The record can be filled in place: after the size test nothing here refuses a value.
bool ReadFormatInfo(BinaryReader& r, FormatInfoRec& f) {
  if (!HasRecord(r, FormatInfoRecSize)) return false;
  ReadFormatInfoFields(r, f);
  return true;
}

// The widths add up to CurveFitInfoRecSize: 8 for two integers, 2 for the flags, 4 for a slot, 8
// for two integers, 10 for Tol, 4 for a slot and 8 for two integers make 44.
void WriteCurveFitInfo(BinaryWriter& w, const CurveFitInfoRec& c) {
  w.WriteInteger(c.Button);
  w.WriteInteger(c.PolyOrder);
  w.WriteBoolean(c.doLegend);
  w.WriteBoolean(c.CopyToClip);
  w.WriteZeros(4);  // UserEqn
  w.WriteInteger(c.MaxIt);
  w.WriteInteger(c.Iters);
  w.WriteExtended(c.Tol);
  w.WriteZeros(4);  // UserEqnHndl
  w.WriteInteger(c.Extra1);
  w.WriteInteger(c.Extra2);
}

bool ReadCurveFitInfo(BinaryReader& r, CurveFitInfoRec& c) {
  if (!HasRecord(r, CurveFitInfoRecSize)) return false;
  c.Button = r.ReadInteger();
  c.PolyOrder = r.ReadInteger();
  c.doLegend = r.ReadBoolean();
  c.CopyToClip = r.ReadBoolean();
  // Passed over unread, which leaves the target's own reference alone and brings the reader to
  // MaxIt.
  r.Skip(4);
  c.MaxIt = r.ReadInteger();
  c.Iters = r.ReadInteger();
  c.Tol = r.ReadExtended();
  r.Skip(4);
  c.Extra1 = r.ReadInteger();
  c.Extra2 = r.ReadInteger();
  return true;
}

namespace {

// The first n bytes of the packed form of rec.
template <typename R>
void WritePrefix(BinaryWriter& w, const R& rec, std::size_t n, void (*write)(BinaryWriter&, const R&)) {
  // The record is packed into a writer of its own first, so the cut may fall at any byte, even
  // inside a field. An n beyond the record's size writes the whole record with no padding.
  BinaryWriter full;
  write(full, rec);
  w.WriteBytes(full.Bytes().data(), std::min(n, full.Size()));
}

// Lays the first n bytes from the reader over the packed form of rec and
// reads the record back from it.
template <typename R>
bool ReadPrefix(BinaryReader& r, R& rec, std::size_t n, void (*write)(BinaryWriter&, const R&),
                void (*readFields)(BinaryReader&, R&)) {
  // The present values are packed first and supply the bytes the file lacks. For a UnitInfoRec
  // with n = 16, the six enumeration bytes and the 10-byte RDConv come from the file, while ExtraU
  // keeps its values.
  BinaryWriter full;
  write(full, rec);
  std::vector<Byte> image = full.Bytes();
  // Cut before the size test: n = 300 for the 254-byte format record asks for and consumes 254
  // bytes, so a caller that must get past all 300 has to skip the other 46 itself.
  n = std::min(n, image.size());
  if (!HasRecord(r, n)) return false;
  r.ReadBytes(image.data(), n);
  // Parsing the image instead of r gives the field reader a full record, which its unchecked reads
  // rely on.
  BinaryReader ir(image);
  readFields(ir, rec);
  return true;
}

}  // namespace

void WriteUnitInfoPrefix(BinaryWriter& w, const UnitInfoRec& u, std::size_t n) {
  WritePrefix(w, u, n, WriteUnitInfo);
}

bool ReadUnitInfoPrefix(BinaryReader& r, UnitInfoRec& u, std::size_t n) {
  return ReadPrefix(r, u, n, WriteUnitInfo, ReadUnitInfoFields);
}

void WriteFormatInfoPrefix(BinaryWriter& w, const FormatInfoRec& f, std::size_t n) {
  WritePrefix(w, f, n, WriteFormatInfo);
}

bool ReadFormatInfoPrefix(BinaryReader& r, FormatInfoRec& f, std::size_t n) {
  return ReadPrefix(r, f, n, WriteFormatInfo, ReadFormatInfoFields);
}
