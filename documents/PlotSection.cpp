/*
 * Writes the document's plots to a byte stream and reads them back, with each record's fields in
 * the fixed order the file layout demands. On writing, WritePlot stores a plot as a block count,
 * curve records with their arrays, text records, graphic objects and a window record. On reading,
 * ReadPlot walks the same sequence, decodes each record over a fresh one and lets rules keyed to
 * the document version fill or correct fields that older files lack. Both sides share PlotList,
 * the table stores and the document version, so the version, tables and variables must be in place
 * before plots are read.
 */
#include "documents/PlotSection.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "core/UiHost.h"
#include "diagram/records/PlotObjects.h"
#include "documents/ModelDocument.h"
#include "documents/SettingsIO.h"
#include "plots/records/PlotRecords.h"
#include "plots/records/PlotTextImage.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

constexpr Integer OldestPlotInfoRecSize = 509;  // files before 3.0
// A long text is split into pieces of this length, one record per piece; the first carries the
// text's place and the later ones are joined to it on reading.
constexpr Integer PieceLength = 80;
constexpr Integer MaxStoredPieces = 3;
// In LegendPlotNo this value marks the text record that carries the plot's caption instead of a
// text item, so ReadTexts must test for it before treating a record as text.
constexpr SmallInt CaptionRecordMark = -99;
// In ErrorBarButtonNo this value says the axis has no error bars: the writer clears that axis's
// uncertainties and the reader ignores its stored flag, so both count the same blocks.
constexpr SmallInt NoErrorBar = -9999;
constexpr TColor clBtnFace = PlotTabButtonFace;

// ---- record images -------------------------------------------------------------------------

void WritePointerFlag(BinaryWriter& w, bool held) { w.WriteCardinal(held ? 1 : 0); }

// The order and width of these writes are the file layout, and DecodeCurve must change in step
// with them. The flags for the data arrays come from p and not from c, so that
// WriteUncertaintyBlock can store a copy without arrays under the flags of the full curve.
void EncodeCurve(BinaryWriter& w, const PlotInfoRec& c, const StoredCurvePointers& p) {
  w.WriteSmallInt(c.NPts);
  for (int a = 0; a < 2; ++a) WritePointerFlag(w, p.XY[a]);
  w.WriteByte(c.PlotType);
  w.WriteByte(c.DoSpline);
  for (Byte v : c.LogLinear) w.WriteByte(v);
  for (Boolean v : c.GridLines) w.WriteBoolean(v);
  for (Extended v : c.MinV) w.WriteExtended(v);
  for (Extended v : c.MaxV) w.WriteExtended(v);
  w.WriteSmallInt(c.FirstRun);
  w.WriteSmallInt(c.LastRun);
  for (SmallInt v : c.AxisVar) w.WriteSmallInt(v);
  for (SmallInt v : c.MajorTicks) w.WriteSmallInt(v);
  for (const VariableString& s : c.AxisName) w.WriteShortString(s);
  w.WriteReal48(c.ConstValue);
  w.WriteByte(c.CanSmooth);
  for (Boolean v : c.Ticksat239) w.WriteBoolean(v);
  for (Boolean v : c.DoUncertainty) w.WriteBoolean(v);
  for (int a = 0; a < 2; ++a) WritePointerFlag(w, p.Unc[a]);
  w.WriteSmallInt(c.TableNo);
  w.WriteSmallInt(c.YScale);
  w.WriteSmallInt(c.PlotNo);
  for (SmallInt v : c.PlotDigits) w.WriteSmallInt(v);
  for (Byte v : c.Style) w.WriteByte(v);
  for (SmallInt v : c.MinorTicks) w.WriteSmallInt(v);
  w.WriteSmallInt(c.SymbolSize);
  w.WriteSmallInt(c.SymbolShowEvery);
  w.WriteSmallInt(c.LineNo);
  w.WriteSmallInt(c.SymbolNo);
  w.WriteSmallInt(c.ColorNo);
  w.WriteBoolean(c.HotWire);
  for (SmallInt v : c.ZeroLine) w.WriteSmallInt(v);
  // The slot of the chain link is kept as zero to hold the offsets of the fields behind it; the
  // chain is rebuilt by AppendCurve while reading.
  w.WriteCardinal(0);  // next
  w.WriteInteger(c.PlotTableID);
  w.WriteBoolean(c.PlotAllRowsinTable);
  w.WriteBoolean(c.IdenticalUpperandLowerUncertainty);
  w.WriteBytes(c.ExtraB, sizeof c.ExtraB);
  WritePointerFlag(w, c.MTRDataPtr != nullptr);
  w.WriteSmallInt(c.XScale);
  w.WriteSmallInt(c.ContourVarNo);
  for (Extended v : c.Interval) w.WriteExtended(v);
  w.WriteSmallInt(c.ContourColorVarNo);
  w.WriteSmallInt(c.AnimateOrder);
  for (SmallInt v : c.ErrorBarButtonNo) w.WriteSmallInt(v);
  for (int a = 0; a < 2; ++a) WritePointerFlag(w, p.MUnc[a]);
  for (SmallInt v : c.ErrorBarTableNo) w.WriteSmallInt(v);
  for (SmallInt v : c.ErrorBarColumnNo) w.WriteSmallInt(v);
  w.WriteShortString(c.ContourVarAxisName);
  w.WriteShortString(c.ContourColorVarName);
  for (Extended v : c.UncertValueConst) w.WriteExtended(v);
  for (SmallInt v : c.ErrorBarTableIDNo) w.WriteSmallInt(v);
  for (const UnitString& s : c.AxisUnits) w.WriteShortString(s);
  w.WriteBytes(c.XtraString, sizeof c.XtraString);
}

// Mirrors EncodeCurve field by field. Pointer slots become flags in p, while the arrays, the chain
// link and MTRDataPtr of c stay as they are, so a caller that needs the table link must set it
// itself.
void DecodeCurve(BinaryReader& r, PlotInfoRec& c, StoredCurvePointers& p) {
  c.NPts = r.ReadSmallInt();
  for (int a = 0; a < 2; ++a) p.XY[a] = r.ReadCardinal() != 0;
  c.PlotType = r.ReadByte();
  c.DoSpline = r.ReadByte();
  for (Byte& v : c.LogLinear) v = r.ReadByte();
  for (Boolean& v : c.GridLines) v = r.ReadBoolean();
  for (Extended& v : c.MinV) v = r.ReadExtended();
  for (Extended& v : c.MaxV) v = r.ReadExtended();
  c.FirstRun = r.ReadSmallInt();
  c.LastRun = r.ReadSmallInt();
  for (SmallInt& v : c.AxisVar) v = r.ReadSmallInt();
  for (SmallInt& v : c.MajorTicks) v = r.ReadSmallInt();
  for (VariableString& s : c.AxisName) r.ReadShortString(s);
  c.ConstValue = r.ReadReal48();
  c.CanSmooth = r.ReadByte();
  for (Boolean& v : c.Ticksat239) v = r.ReadBoolean();
  for (Boolean& v : c.DoUncertainty) v = r.ReadBoolean();
  for (int a = 0; a < 2; ++a) p.Unc[a] = r.ReadCardinal() != 0;
  c.TableNo = r.ReadSmallInt();
  c.YScale = r.ReadSmallInt();
  c.PlotNo = r.ReadSmallInt();
  for (SmallInt& v : c.PlotDigits) v = r.ReadSmallInt();
  for (Byte& v : c.Style) v = r.ReadByte();
  for (SmallInt& v : c.MinorTicks) v = r.ReadSmallInt();
  c.SymbolSize = r.ReadSmallInt();
  c.SymbolShowEvery = r.ReadSmallInt();
  c.LineNo = r.ReadSmallInt();
  c.SymbolNo = r.ReadSmallInt();
  c.ColorNo = r.ReadSmallInt();
  c.HotWire = r.ReadBoolean();
  for (SmallInt& v : c.ZeroLine) v = r.ReadSmallInt();
  // The value is dropped, but the four bytes must be consumed or all later fields would shift.
  r.ReadCardinal();  // next
  c.PlotTableID = r.ReadInteger();
  c.PlotAllRowsinTable = r.ReadBoolean();
  c.IdenticalUpperandLowerUncertainty = r.ReadBoolean();
  r.ReadBytes(c.ExtraB, sizeof c.ExtraB);
  r.ReadCardinal();  // MTRDataPtr: resolved by the reader's rules
  c.XScale = r.ReadSmallInt();
  c.ContourVarNo = r.ReadSmallInt();
  for (Extended& v : c.Interval) v = r.ReadExtended();
  c.ContourColorVarNo = r.ReadSmallInt();
  c.AnimateOrder = r.ReadSmallInt();
  for (SmallInt& v : c.ErrorBarButtonNo) v = r.ReadSmallInt();
  for (int a = 0; a < 2; ++a) p.MUnc[a] = r.ReadCardinal() != 0;
  for (SmallInt& v : c.ErrorBarTableNo) v = r.ReadSmallInt();
  for (SmallInt& v : c.ErrorBarColumnNo) v = r.ReadSmallInt();
  r.ReadShortString(c.ContourVarAxisName);
  r.ReadShortString(c.ContourColorVarName);
  for (Extended& v : c.UncertValueConst) v = r.ReadExtended();
  for (SmallInt& v : c.ErrorBarTableIDNo) v = r.ReadSmallInt();
  for (UnitString& s : c.AxisUnits) ReadUnitsText(r, s);
  r.ReadBytes(c.XtraString, sizeof c.XtraString);
}

// The pointer fields say which blocks follow: the lower uncertainties only
// with the upper ones.
StoredCurvePointers PointersOf(const PlotInfoRec& c) {
  StoredCurvePointers p;
  // One axis is enough to open the second block: with Uncertainty[0] filled, Uncertainty[1] empty
  // and MUncertainty[1] filled, Unc is {true, false} and MUnc[1] is true. HasSecondUncertainty
  // applies the same condition, which keeps the flags in step with the blocks written.
  const bool upper = !c.Uncertainty[0].empty() || !c.Uncertainty[1].empty();
  for (int a = 0; a < 2; ++a) {
    p.XY[a] = c.NPts > 0;
    p.Unc[a] = !c.Uncertainty[a].empty();
    p.MUnc[a] = upper && !c.MUncertainty[a].empty();
  }
  return p;
}

void EncodeText(BinaryWriter& w, const PlotTextRec& t) { WritePlotTextImage(w, t); }

// Fills theText80, the stored piece, and leaves theText alone; ReadTexts builds the full text from
// the pieces.
void DecodeText(BinaryReader& r, PlotTextRec& t) {
  r.ReadShortString(t.theText80);
  ReadPlotTextFields(r, t);
}

// The whole 447-byte image, MinMaxVarNo included.
void EncodeWindow(BinaryWriter& w, const PlotWInfoRec& p) {
  w.WriteSmallRect(p.PlotClipRect);
  w.WriteSmallInt(p.XDotsinInch);
  w.WriteSmallInt(p.YDotsinInch);
  w.WriteSmallInt(p.SubstanceNo);
  for (Boolean v : p.AutoAxisScaling) w.WriteBoolean(v);
  w.WriteSmallInt(p.PlotWindowBackgroundColor);
  for (SmallInt v : p.AxisColorNo) w.WriteSmallInt(v);
  for (SmallInt v : p.AxisStyleNo) w.WriteSmallInt(v);
  for (SmallInt v : p.AxisFontNo) w.WriteSmallInt(v);
  for (SmallInt v : p.AxisSizeNo) w.WriteSmallInt(v);
  w.WriteSmallInt(p.BorderColorNo);
  w.WriteBoolean(p.BorderPenThick);
  w.WriteSmallInt(p.TickWidth);
  w.WriteSmallInt(p.MajorTickSize);
  w.WriteSmallInt(p.MinorTickSize);
  w.WriteSmallInt(p.GridLineNo);
  w.WriteSmallInt(p.GridLineColorNo);
  w.WriteSmallInt(p.ToolBar_Left);
  w.WriteSmallInt(p.ToolBar_Top);
  w.WriteByte(p.UnitSettings);
  w.WriteBoolean(p.ShowDescriptionHint);
  w.WriteBoolean(p.PrintDescription);
  w.WriteBoolean(p.UnUsed);
  WritePointerFlag(w, p.FirstPlotInfo != nullptr);
  w.WriteBoolean(p.BandedLegend);
  w.WriteBoolean(p.ShowToolBar);
  w.WriteBoolean(p.PrintSelected);
  w.WriteBoolean(p.HoldPrintSelected);
  w.WriteShortString(p.Description);
  w.WriteInteger(p.ID);
  w.WriteBytes(p.ExtraB, sizeof p.ExtraB);
  for (Boolean v : p.ReverseScale) w.WriteBoolean(v);
  w.WriteByte(p.Animate);
  w.WriteSmallInt(p.PlotWindowHeight);
  w.WriteSmallInt(p.PlotWindowWidth);
  for (SmallInt v : p.ShiftAxis) w.WriteSmallInt(v);
  for (Integer v : p.ExtraInt) w.WriteInteger(v);
  for (SmallInt v : p.ScaleAxisBy) w.WriteSmallInt(v);
  for (SmallInt v : p.Angle) w.WriteSmallInt(v);
  w.WriteSmallInt(p.AnimateInterval);
  w.WriteSmallInt(p.AnimatePanelLeft);
  w.WriteSmallInt(p.AnimatePanelTop);
  w.WriteInteger(p.TabColor);
  for (SmallInt v : p.MinMaxVarNo) w.WriteSmallInt(v);
}

// Mirrors EncodeWindow, so a field added to one must be added at the same place in the other.
void DecodeWindow(BinaryReader& r, PlotWInfoRec& p) {
  p.PlotClipRect = r.ReadSmallRect();
  p.XDotsinInch = r.ReadSmallInt();
  p.YDotsinInch = r.ReadSmallInt();
  p.SubstanceNo = r.ReadSmallInt();
  for (Boolean& v : p.AutoAxisScaling) v = r.ReadBoolean();
  p.PlotWindowBackgroundColor = r.ReadSmallInt();
  for (SmallInt& v : p.AxisColorNo) v = r.ReadSmallInt();
  for (SmallInt& v : p.AxisStyleNo) v = r.ReadSmallInt();
  for (SmallInt& v : p.AxisFontNo) v = r.ReadSmallInt();
  for (SmallInt& v : p.AxisSizeNo) v = r.ReadSmallInt();
  p.BorderColorNo = r.ReadSmallInt();
  p.BorderPenThick = r.ReadBoolean();
  p.TickWidth = r.ReadSmallInt();
  p.MajorTickSize = r.ReadSmallInt();
  p.MinorTickSize = r.ReadSmallInt();
  p.GridLineNo = r.ReadSmallInt();
  p.GridLineColorNo = r.ReadSmallInt();
  p.ToolBar_Left = r.ReadSmallInt();
  p.ToolBar_Top = r.ReadSmallInt();
  p.UnitSettings = r.ReadByte();
  p.ShowDescriptionHint = r.ReadBoolean();
  p.PrintDescription = r.ReadBoolean();
  p.UnUsed = r.ReadBoolean();
  r.ReadCardinal();  // FirstPlotInfo: the caller keeps its chain
  p.BandedLegend = r.ReadBoolean();
  p.ShowToolBar = r.ReadBoolean();
  p.PrintSelected = r.ReadBoolean();
  p.HoldPrintSelected = r.ReadBoolean();
  r.ReadShortString(p.Description);
  p.ID = r.ReadInteger();
  r.ReadBytes(p.ExtraB, sizeof p.ExtraB);
  for (Boolean& v : p.ReverseScale) v = r.ReadBoolean();
  p.Animate = r.ReadByte();
  p.PlotWindowHeight = r.ReadSmallInt();
  p.PlotWindowWidth = r.ReadSmallInt();
  for (SmallInt& v : p.ShiftAxis) v = r.ReadSmallInt();
  for (Integer& v : p.ExtraInt) v = r.ReadInteger();
  for (SmallInt& v : p.ScaleAxisBy) v = r.ReadSmallInt();
  for (SmallInt& v : p.Angle) v = r.ReadSmallInt();
  p.AnimateInterval = r.ReadSmallInt();
  p.AnimatePanelLeft = r.ReadSmallInt();
  p.AnimatePanelTop = r.ReadSmallInt();
  p.TabColor = r.ReadInteger();
  for (SmallInt& v : p.MinMaxVarNo) v = r.ReadSmallInt();
}

// Reads size bytes of the file over the image of rec (encode, overlay, decode),
// so that the fields beyond size keep their values.
template <typename Encode, typename Decode>
bool ReadOver(BinaryReader& r, Integer size, Integer capacity, Encode encode, Decode decode) {
  // The size may come straight from the file, so it is checked against both the record and the
  // remaining bytes before it is used; on failure here nothing has been consumed.
  if (size < 0 || size > capacity || static_cast<std::size_t>(size) > r.Remaining()) return false;
  BinaryWriter image;
  encode(image);
  // The current record is encoded first and the file's bytes are laid over its front. If size is
  // 100, bytes 0 to 99 come from the file and the rest still hold the record's own values, or
  // zeros past the end of its image, when decode runs.
  std::vector<Byte> bytes = image.Bytes();
  bytes.resize(static_cast<std::size_t>(capacity), 0);
  if (!r.ReadBytes(bytes.data(), static_cast<std::size_t>(size))) return false;
  BinaryReader rr(bytes);
  decode(rr);
  return !rr.Failed();
}

// ---- reading helpers ------------------------------------------------------------------------

MultipleTableRec* TableOfKind(SmallInt kind, Integer id) {
  // Kinds count from 1 and index TableStores directly, so the range test must come before the
  // lookup. A kind without a store gives null, which callers take as no link.
  if (kind < 1 || kind > NTableKinds || !TableStores[kind]) return nullptr;
  return TableStores[kind]->Table(id);
}

// NPts values: Extended, or (old) 6-byte reals each followed later by NPts
// skipped 4-byte values. The caller has checked that the bytes are there.
void ReadPointArray(BinaryReader& r, std::vector<Extended>& out, SmallInt nPts, bool oldReals) {
  // Both forms take 10 bytes a value: 100 old reals are 600 bytes followed by 400 skipped ones,
  // the same 1000 bytes as 100 Extended values. That is why ReadCurves can check the space with
  // one formula for all versions.
  out.assign(static_cast<std::size_t>(nPts), 0);
  for (Extended& v : out) v = oldReals ? r.ReadReal48() : r.ReadExtended();
  if (oldReals) r.Skip(static_cast<std::size_t>(nPts) * 4);
}

// Takes the byte count in 64 bits so that a count multiplied by a record size can be tested
// without overflow; a negative product, from a negative count, does not fit.
bool Fits(const BinaryReader& r, std::int64_t bytes) {
  return bytes >= 0 && static_cast<std::uint64_t>(bytes) <= r.Remaining();
}

void ApplyCurveRules(PlotInfoRec& c, bool first, const StoredCurvePointers& stored,
                     StoredCurvePointers& p) {
  // p starts as the flags from the file and loses those that the document's version could not have
  // meant. This must happen between decoding the record and reading what follows it, since
  // ReadCurves uses p to decide which uncertainty blocks to expect.
  p = stored;
  if (!DocumentFrom(4.896L)) {
    c.SymbolSize = 6;
    c.SymbolShowEvery = 1;
  }
  if (!DocumentFrom(5.5L)) {
    c.PlotTableID = 0;
    c.MTRDataPtr = nullptr;
    // Before 5.5 a curve had no stored table position, so kinds 1 and 2 are linked to the first
    // table of their store, which is position 1. Other kinds, or an empty store, stay without a
    // link.
    if ((c.TableNo == 1 || c.TableNo == 2) && TableStores[c.TableNo] &&
        !TableStores[c.TableNo]->Tables.empty()) {
      c.MTRDataPtr = TableStores[c.TableNo]->Tables.front();
      c.PlotTableID = 1;
    }
    c.ContourVarAxisName = "";
    c.XScale = 1;
    c.ContourVarNo = 0;
    c.PlotAllRowsinTable = false;
    c.IdenticalUpperandLowerUncertainty = true;
    std::memset(c.ExtraB, 0, sizeof c.ExtraB);
  }
  if (!DocumentFrom(6.572L)) {
    // With these flags cleared ReadCurves does not look for a second uncertainty block in files
    // before 6.572.
    p.MUnc[0] = p.MUnc[1] = false;
    c.IdenticalUpperandLowerUncertainty = true;
    for (int e = 0; e < 4; ++e) {
      c.ErrorBarButtonNo[e] = c.ErrorBarTableNo[e] = c.ErrorBarColumnNo[e] = c.ErrorBarTableIDNo[e] = 0;
      c.UncertValueConst[e] = 0;
    }
  }
  if (!DocumentFrom(8.665L)) c.AxisUnits[0] = c.AxisUnits[1] = "";
  // Done for files of any version, so bytes stored in this field do not survive loading.
  std::memset(c.XtraString, 0, sizeof c.XtraString);
  // The interval is derived from the range and the tick count: from 0 to 100 with 5 major ticks it
  // becomes 20. A tick count of zero gives 1 and avoids the division.
  if (!DocumentFrom(6.04L)) {
    c.XScale = 1;
    c.ContourVarNo = 0;
    for (int a = 0; a < 2; ++a)
      c.Interval[a] = c.MajorTicks[a] == 0 ? 1 : (c.MaxV[a] - c.MinV[a]) / c.MajorTicks[a];
  }
  // Stored table pointers are never trusted: from 5.5 the link is the
  // position kept in PlotTableID.
  if (DocumentFrom(5.5L)) {
    c.MTRDataPtr = TableOfKind(c.TableNo, c.PlotTableID);
    // A position that names no table is reset too, so that the pair always says the same thing:
    // either both a table and its position, or neither.
    if (!c.MTRDataPtr) c.PlotTableID = 0;
  }
  // Before 3.41 the order of the curves stood for the Y scale: the first curve goes on scale 1 and
  // later ones on scale 2.
  if (!DocumentFrom(3.41L)) c.YScale = first ? 1 : 2;
  // Before 3.2 the axis names are taken from the variables of MainBlock by the index in AxisVar.
  // An index outside 1 to NVars, or an unset variable, leaves the name that was decoded.
  if (!DocumentFrom(3.2L)) {
    c.TableNo = 1;
    for (int a = 0; a < 2; ++a) {
      const SmallInt n = c.AxisVar[a];
      if (MainBlock && n >= 1 && n <= MainBlock->NVars && MainBlock->Variable[n])
        c.AxisName[a] = MainBlock->Variable[n]->Name;
    }
  }
  if (!DocumentFrom(4.04L)) c.ConstValue = -999.9L;
  if (!DocumentFrom(4.64L)) {
    // No uncertainty block is expected in files before 4.64, whatever the decoded flags say.
    p.Unc[0] = p.Unc[1] = false;
    c.DoUncertainty[0] = c.DoUncertainty[1] = false;
  }
}

// recordNo is the 1-based place of the record in the file, counting caption and appended records
// as well. It matters for files without a valid header, where it decides the position of the text.
void ApplyTextRules(PlotTextRec& t, Integer recordNo) {
  if (!DocumentFrom(6.527L)) t.isAppend = false;
  if (!DocumentFrom(5.5L)) {
    t.IsAxisTitle = t.HoldWidth = t.AnimateOrder = t.PointNo = 0;
    t.PointOffsetX = t.PointOffsetY = 0;
    t.ExtraI[0] = t.ExtraI[1] = 0;
    t.isAppend = t.isPolarLabel = t.PolarMoved = false;
    t.ExtraBPT[0] = t.ExtraBPT[1] = false;
  }
  if (!DocumentFrom(6.005L)) {
    t.VarNo = 0;
    t.ShowVarName = t.ShowVarUnits = true;
    t.AutoVarUpdate = false;
  }
  // Without a valid header the place and look are made up from the record number. The first three
  // texts get fixed places; later ones step down diagonally, so record 4 lands at Left 4 * 25 +
  // 100 = 200 and Top 4 * 25 + 60 = 160.
  if (!DocumentHeaderValid) {
    t.SizeNo = 12;
    t.ColorNo = 1;
    t.StyleNo = 1;
    t.theRect.Right = t.theRect.Bottom = 999;
    static constexpr SmallInt firstPlaces[3][2] = {{240, 280}, {40, 140}, {440, 140}};
    if (recordNo <= 3) {
      t.theRect.Left = firstPlaces[recordNo - 1][0];
      t.theRect.Top = firstPlaces[recordNo - 1][1];
    } else {
      t.theRect.Left = static_cast<SmallInt>(recordNo * 25 + 100);
      t.theRect.Top = static_cast<SmallInt>(recordNo * 25 + 60);
    }
  }
  // Older coordinates did not count the tab control's height. The shift comes last so that it also
  // moves places set just above, where both rules apply.
  if (!DocumentFrom(5.507L)) {
    t.theRect.Top = static_cast<SmallInt>(t.theRect.Top + PlotTabControlHeight);
    t.theRect.Bottom = static_cast<SmallInt>(t.theRect.Bottom + PlotTabControlHeight);
  }
}

void ApplyObjectRules(PlotObjectRec& o) {
  // A line needs a curvature from 1 to 10, and 3 replaces anything else. A line whose two ends
  // coincide is made 10 units wide, so it does not collapse to a point.
  if (o.ObjectType == PLine) {
    if (!DocumentFrom(5.014L)) {
      o.Curvature = 3;
      o.SingleArrow = true;
    } else if (o.Curvature < 1 || o.Curvature > 10) {
      o.Curvature = 3;
    }
    if (o.theRect.Right == o.theRect.Left && o.theRect.Bottom == o.theRect.Top)
      o.theRect.Right = static_cast<SmallInt>(o.theRect.Left + 10);
  }
  // The order matters: Angle and oldColorNo hold colour indexes in these files and must be
  // converted before they are cleared. If Angle were left as it was, the index would afterwards be
  // taken for a rotation.
  if (!DocumentFrom(5.042L)) {
    o.FillColor = ColorOfIndex(o.Angle);  // the old fill colour index
    o.LineColor = ColorOfIndex(o.oldColorNo);
    o.Angle = 0;
    o.oldColorNo = 0;
  }
  if (!DocumentFrom(5.5L)) {
    o.NormalizeH = o.NormalizeV = o.isTransparent = o.AutoSizeRTF = o.AnimateSkip = false;
    o.HideVarNo = 0;
    o.Hide = false;
    for (SmallInt& v : o.VarNo) v = 0;
    o.AnimateOrder = 0;
    o.IsZoomPlotObj = o.Smooth = false;
    o.AspectRatio = 1.0f;
    o.RichEdImage = 0;
    o.HasGroupList = false;
  }
  // Clearing IsZoomPlotObj here also affects ReadObjects, which afterwards lets a zoom object keep
  // a negative Bottom but drops other objects that have one.
  if (!DocumentFrom(7.613L)) o.IsZoomPlotObj = o.Smooth = false;
  if (!DocumentFrom(5.507L)) {
    o.theRect.Top = static_cast<SmallInt>(o.theRect.Top + PlotTabControlHeight);
    o.theRect.Bottom = static_cast<SmallInt>(o.theRect.Bottom + PlotTabControlHeight);
  }
}

// The rules overlap, and a later one overrides an earlier one, so they cannot be reordered freely.
// AnimateInterval shows it: a 6.0 file ends with 50, while a 5.0 file first gets 50 and then 0
// from the 5.5 rule.
void ApplyWindowRules(PlotWInfoRec& p) {
  if (!DocumentFrom(6.807L)) {
    p.Animate = 0;
    p.AnimatePanelLeft = p.AnimatePanelTop = 0;
    p.AnimateInterval = 50;
  }
  if (!DocumentFrom(7.765L)) std::fill(std::begin(p.ReverseScale), std::end(p.ReverseScale), false);
  if (!DocumentFrom(7.448L)) std::fill(std::begin(p.Angle), std::end(p.Angle), SmallInt{0});
  if (!DocumentFrom(6.516L)) p.TabColor = clBtnFace;
  if (!DocumentFrom(6.511L)) p.Description = "";
  if (!DocumentFrom(6.04L)) p.PlotWindowBackgroundColor = p.AxisColorNo[0];
  // Before 4.882 the tool bar is placed 50 units to the right of the plot area and level with its
  // top. It uses the stored top, since the shift for the tab control comes further down.
  if (!DocumentFrom(4.882L)) {
    p.ShowToolBar = true;
    p.ToolBar_Left = static_cast<SmallInt>(p.PlotClipRect.Right + 50);
    p.ToolBar_Top = p.PlotClipRect.Top;
  }
  if (!DocumentFrom(5.182L)) std::fill(std::begin(p.AutoAxisScaling), std::end(p.AutoAxisScaling), false);
  if (!DocumentFrom(8.865L)) std::fill(std::begin(p.ScaleAxisBy), std::end(p.ScaleAxisBy), SmallInt{0});
  if (!DocumentFrom(5.5L)) {
    p.PrintSelected = p.HoldPrintSelected = false;
    p.ID = 0;
    std::fill(std::begin(p.ShiftAxis), std::end(p.ShiftAxis), SmallInt{0});
    std::memset(p.ExtraB, 0, sizeof p.ExtraB);
    std::fill(std::begin(p.ReverseScale), std::end(p.ReverseScale), false);
    std::fill(std::begin(p.ExtraInt), std::end(p.ExtraInt), 0);
    std::fill(std::begin(p.Angle), std::end(p.Angle), SmallInt{0});
    p.AnimateInterval = p.AnimatePanelLeft = p.AnimatePanelTop = 0;
    p.PlotWindowWidth = 400;
    p.PlotWindowHeight = 300;
  }
  if (!DocumentFrom(5.507L)) {
    p.PlotClipRect.Top = static_cast<SmallInt>(p.PlotClipRect.Top + PlotTabControlHeight);
    p.PlotClipRect.Bottom = static_cast<SmallInt>(p.PlotClipRect.Bottom + PlotTabControlHeight);
  }
}

// The first curve on each X (Y) scale sets its range, interval and labels for
// the later curves on that scale.
void AlignAxes(MultiplePlotRec& plot) {
  // Up to four curves can own a range, one for each axis and scale. With X scales 1, 1, 1 and Y
  // scales 1, 2, 1, the first curve owns X scale 1 and Y scale 1, the second owns Y scale 2 but
  // copies X, and the third copies both axes from the first.
  const PlotInfoRec* owner[2][2] = {};  // [axis][scale - 1]
  for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    // A scale outside 1 to 2 is changed in the curve itself, since it is used as an index into
    // owner just below.
    if (c->XScale < 1 || c->XScale > 2) c->XScale = 1;
    if (c->YScale < 1 || c->YScale > 2) c->YScale = 1;
    const SmallInt scale[2] = {c->XScale, c->YScale};
    for (int a = 0; a < 2; ++a) {
      const PlotInfoRec*& o = owner[a][scale[a] - 1];
      if (!o) {
        o = c;
        continue;
      }
      c->MinV[a] = o->MinV[a];
      c->MaxV[a] = o->MaxV[a];
      c->Interval[a] = o->Interval[a];
      c->PlotDigits[a] = o->PlotDigits[a];
      c->Style[a] = o->Style[a];
    }
  }
}

// ---- writing helpers ------------------------------------------------------------------------

void LinkCurveTable(PlotInfoRec& c) {
  if (c.MTRDataPtr && c.TableNo >= 1 && c.TableNo <= NTableKinds && TableStores[c.TableNo]) {
    // A table made anew (the Arrays table at each solve) is found again as
    // the plot finds it; a link to a table that is gone is stored as none,
    // as the reader would make it.
    Integer position = 0;
    c.MTRDataPtr = CurveTable(c, *TableStores[c.TableNo], position);
    c.PlotTableID = position;
  } else if (c.TableNo == 4) {
    // The Integral window's tabs are its table store's tables.
    const Integer tabs = TableStores[4] ? static_cast<Integer>(TableStores[4]->Tables.size()) : -1;
    // Without a store tabs is -1 and the position becomes 0. Otherwise 0 up to the number of tabs
    // is kept, and anything beyond is reset.
    if (tabs < 0 || c.PlotTableID < 0 || c.PlotTableID > tabs) c.PlotTableID = 0;
  } else {
    c.PlotTableID = 0;
  }
}

// Must run before blocks are counted or pointer flags are made, because both look at whether the
// arrays are empty. If this empties the uncertainties of both axes, the second uncertainties are
// not stored either.
void ClearDroppedUncertainty(PlotInfoRec& c) {
  for (int a = 0; a < 2; ++a)
    if (c.ErrorBarButtonNo[a] == NoErrorBar) c.Uncertainty[a].clear();
}

bool HasFirstUncertainty(const PlotInfoRec& c) { return !c.Uncertainty[0].empty() || !c.Uncertainty[1].empty(); }
// The second block depends on the first because the reader looks for it only after it has read a
// first one.
bool HasSecondUncertainty(const PlotInfoRec& c) {
  return HasFirstUncertainty(c) && (!c.MUncertainty[0].empty() || !c.MUncertainty[1].empty());
}

// Writes exactly nPts values, with zeros for those a shorter or empty array lacks. The reader
// finds the next block by the point count alone, so a shorter array would displace everything
// after it.
void WriteArray(BinaryWriter& w, const std::vector<Extended>& a, SmallInt nPts) {
  for (SmallInt i = 0; i < nPts; ++i)
    w.WriteExtended(static_cast<std::size_t>(i) < a.size() ? a[static_cast<std::size_t>(i)] : 0);
}

// The block opens with a copy of the curve's record, told apart by line and symbol 0 and a negated
// number: plot number 3 is stored as -3. Both arrays follow even if one axis has none, in which
// case zeros are written.
void WriteUncertaintyBlock(BinaryWriter& w, const PlotInfoRec& c, const std::vector<Extended> (&arrays)[2]) {
  PlotInfoRec copy;
  // Only the stored fields matter: copy them through the image.
  BinaryWriter image;
  // The flags are taken from the original curve. The copy has no arrays, so PointersOf on it would
  // report no uncertainties.
  const StoredCurvePointers p = PointersOf(c);
  EncodeCurve(image, c, p);
  BinaryReader rr(image.Bytes());
  StoredCurvePointers ignored;
  DecodeCurve(rr, copy, ignored);
  // DecodeCurve leaves this pointer unset, so it is carried over to make the copied record store
  // the same flag as the curve.
  copy.MTRDataPtr = c.MTRDataPtr;
  copy.LineNo = 0;
  copy.SymbolNo = 0;
  copy.PlotNo = static_cast<SmallInt>(-c.PlotNo);
  EncodeCurve(w, copy, p);
  WriteArray(w, arrays[0], c.NPts);
  WriteArray(w, arrays[1], c.NPts);
}

// The stored pieces of a text item: at most three of 80 characters.
Integer PieceCount(const PlotTextRec& t) {
  // An item without text, or whose rectangle has no width or no height, takes no record and is not
  // stored. Otherwise the length is rounded up: 200 characters give 279 / 80 = 3 pieces, while 300
  // would give 4 and are held to 3, storing the first 240.
  if (t.theText.empty() || t.theRect.Right == t.theRect.Left || t.theRect.Bottom == t.theRect.Top) return 0;
  const Integer len = static_cast<Integer>(t.theText.size());
  return std::min(MaxStoredPieces, (len + PieceLength - 1) / PieceLength);
}

}  // namespace

// ---- record images ---------------------------------------------------------------------------

void WritePlotInfoRecord(BinaryWriter& w, const PlotInfoRec& c) { EncodeCurve(w, c, PointersOf(c)); }
void WritePlotTextRecord(BinaryWriter& w, const PlotTextRec& t) { EncodeText(w, t); }
// The image is built in full and then cut to the size used in files. MinMaxVarNo stands last in
// the image, and WritePlot stores its values separately in the caption record.
void WritePlotWInfoRecord(BinaryWriter& w, const PlotWInfoRec& p) {
  BinaryWriter full;
  EncodeWindow(full, p);
  w.WriteBytes(full.Bytes().data(), static_cast<std::size_t>(PlotWInfoRecFileSize));
}

Boolean ReadPlotInfoRecord(BinaryReader& r, PlotInfoRec& c, Integer size, StoredCurvePointers& p) {
  // Taking the larger size as capacity lets the 509 bytes of the oldest records pass the size
  // check in ReadOver even if the current record is shorter.
  const Integer capacity = std::max(PlotInfoRecSize, OldestPlotInfoRecSize);
  return ReadOver(
      r, size, capacity, [&](BinaryWriter& w) { EncodeCurve(w, c, PointersOf(c)); },
      [&](BinaryReader& rr) { DecodeCurve(rr, c, p); });
}

Boolean ReadPlotTextRecord(BinaryReader& r, PlotTextRec& t, Integer size) {
  return ReadOver(
      r, size, PlotTextRecFileSize, [&](BinaryWriter& w) { EncodeText(w, t); },
      [&](BinaryReader& rr) { DecodeText(rr, t); });
}

Boolean ReadPlotWInfoRecord(BinaryReader& r, PlotWInfoRec& p, Integer size) {
  // The curves are read before the window record, so the chain already hangs on p and has to
  // outlast the decoding.
  PlotInfoRec* chain = p.FirstPlotInfo;
  const Boolean ok = ReadOver(
      r, size, PlotWInfoRecSize, [&](BinaryWriter& w) { EncodeWindow(w, p); },
      [&](BinaryReader& rr) { DecodeWindow(rr, p); });
  p.FirstPlotInfo = chain;
  return ok;
}

// ---- writing ---------------------------------------------------------------------------------

void WritePlot(BinaryWriter& w, Integer n) {
  MultiplePlotRec& plot = *PlotList[static_cast<std::size_t>(n - 1)];
  // Stored as the reader will align them (drawing reads only each scale's
  // first curve), so a reopened plot saves the same bytes.
  AlignAxes(plot);
  // This first pass counts blocks, not curves: a curve with first and second uncertainties counts
  // as 3. Dropped uncertainties are cleared here so that the count matches what the second pass
  // writes, as the reader stops by this number.
  Integer blocks = 0;
  for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    if (c->NPts < 1) continue;
    ClearDroppedUncertainty(*c);
    blocks += 1 + (HasFirstUncertainty(*c) ? 1 : 0) + (HasSecondUncertainty(*c) ? 1 : 0);
  }
  w.WriteSmallInt(static_cast<SmallInt>(blocks));
  if (blocks == 0) return;

  for (PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next) {
    if (c->NPts < 1) continue;
    // Must come before the record is written, because it sets the table position and pointer that
    // the record stores.
    LinkCurveTable(*c);
    w.WriteInteger(PlotInfoRecSize);
    WritePlotInfoRecord(w, *c);
    WriteArray(w, c->XYData[0], c->NPts);
    WriteArray(w, c->XYData[1], c->NPts);
    if (!HasFirstUncertainty(*c)) continue;
    // For table kind 1 the first uncertainty block has no size of its own and the reader assumes
    // the curve's size. The second block carries a size for all kinds.
    if (c->TableNo != 1) w.WriteInteger(PlotInfoRecSize);
    WriteUncertaintyBlock(w, *c, c->Uncertainty);
    if (!HasSecondUncertainty(*c)) continue;
    w.WriteInteger(PlotInfoRecSize);
    WriteUncertaintyBlock(w, *c, c->MUncertainty);
  }

  Integer pieces = 0;
  for (const auto& t : plot.PlotTextList) pieces += PieceCount(*t);
  // The caption record is counted too, so the number is at least 1 even without texts, and
  // ReadTexts treats a smaller count as damage.
  w.WriteSmallInt(static_cast<SmallInt>(1 + pieces));
  for (const auto& t : plot.PlotTextList) {
    const Integer count = PieceCount(*t);
    for (Integer k = 0; k < count; ++k) {
      // Each piece repeats the whole item and differs in its text and isAppend. For 200 characters
      // the pieces hold characters 0 to 79, 80 to 159 and 160 to 199, and the last two are marked
      // for appending.
      PlotTextRec piece = *t;
      piece.theText80 = t->theText.view().substr(static_cast<std::size_t>(k * PieceLength), PieceLength);
      piece.isAppend = k > 0;
      EncodeText(w, piece);
    }
  }
  // The caption borrows a text record, and its spare fields carry the twelve MinMaxVarNo values: 0
  // to 3 in theRect, 4 to 7 in myCopyRect and 8 to 11 in colour, size, font and style. ReadTexts
  // unpacks them in this same order.
  PlotTextRec caption;
  caption.theText80 = plot.UserCaption.view();
  const SmallInt* m = plot.PlotWInfo.MinMaxVarNo;
  caption.theRect = SmallRect{m[0], m[1], m[2], m[3]};
  caption.myCopyRect = SmallRect{m[4], m[5], m[6], m[7]};
  caption.LegendPlotNo = CaptionRecordMark;
  caption.ColorNo = m[8];
  caption.SizeNo = m[9];
  caption.FontNo = m[10];
  caption.StyleNo = m[11];
  EncodeText(w, caption);

  w.WriteSmallInt(static_cast<SmallInt>(plot.PlotObjectList.size()));
  for (const auto& o : plot.PlotObjectList) {
    // A reference to a plot window that no longer exists is stored as 0; ReadObjects makes the
    // same correction.
    if (o->ObjectType == PMeta && o->DiagPlotWindowNo > static_cast<Integer>(PlotList.size()))
      o->DiagPlotWindowNo = 0;
    WritePlotObjectHead(w, *o);
    // Points or picture data follow the head directly without a length of their own, so the object
    // type alone tells the reader what comes next.
    if (o->ObjectType == PPolyLine) WritePolyLinePoints(w, *o);
    else if (o->ObjectType == PMeta) WriteObjectPicture(w, *o);
  }

  w.WriteInteger(PlotWInfoRecFileSize);
  WritePlotWInfoRecord(w, plot.PlotWInfo);
}

// One curve with at least one point is enough. WritePlot skips curves by the same test, so a plot
// counted here has at least one block.
Boolean PlotIsStored(const MultiplePlotRec& plot) {
  for (const PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo; c; c = c->next)
    if (c->NPts >= 1) return true;
  return false;
}

// Gives the number a plot will have after reopening, since plots that are not stored leave no gap.
// If plot 2 of 4 has no points, plot 4 becomes 3 and plot 2 gives 0.
Integer StoredPlotNumber(Integer n) {
  if (n < 1 || n > static_cast<Integer>(PlotList.size()) || !PlotIsStored(*PlotList[static_cast<std::size_t>(n - 1)]))
    return 0;
  Integer stored = 0;
  for (Integer i = 1; i <= n; ++i) stored += PlotIsStored(*PlotList[static_cast<std::size_t>(i - 1)]) ? 1 : 0;
  return stored;
}

// A plot without a curve of points reads back as no plot: it is not
// counted, so a reopened document saves the same bytes.
void WritePlotsSection(BinaryWriter& w) {
  Integer stored = 0;
  for (const auto& plot : PlotList) stored += PlotIsStored(*plot) ? 1 : 0;
  w.WriteSmallInt(static_cast<SmallInt>(stored));
  for (Integer n = 1; n <= static_cast<Integer>(PlotList.size()); ++n)
    if (PlotIsStored(*PlotList[static_cast<std::size_t>(n - 1)])) WritePlot(w, n);
}

// ---- reading ---------------------------------------------------------------------------------

namespace {

// Reads a curve's uncertainty block (after its optional size): the copied
// record, then the two arrays, kept where the stored pointer says so.
bool ReadUncertaintyBlock(BinaryReader& r, Integer copySize, SmallInt nPts, const bool (&held)[2],
                          std::vector<Extended> (&out)[2]) {
  // The bytes of the copied record and of both arrays are checked together before anything is
  // skipped or allocated.
  const std::int64_t arrayBytes = static_cast<std::int64_t>(nPts) * 10;
  if (copySize < 0 || copySize > PlotInfoRecSize || !Fits(r, copySize + 2 * arrayBytes)) return false;
  // The copied record is passed over because its curve has already been read.
  r.Skip(static_cast<std::size_t>(copySize));
  for (int a = 0; a < 2; ++a) {
    // An array that is not held still occupies its place in the file and has to be skipped to
    // reach the next block.
    if (held[a]) ReadPointArray(r, out[a], nPts, false);
    else r.Skip(static_cast<std::size_t>(arrayBytes));
  }
  return !r.Failed();
}

bool ReadCurves(BinaryReader& r, MultiplePlotRec& plot, SmallInt blockCount) {
  const bool v55 = DocumentFrom(5.5L);
  const bool oldest = !DocumentFrom(3.0L);
  const bool oldReals = !DocumentFrom(3.91L) || !DocumentHeaderValid;
  // The record size depends on the version: 509 before 3.0, this old size up to 5.5, and from 5.5
  // a size stored before each curve that must lie between the old and the current one.
  Integer blockSize = OldPlotInfoRecSize;
  bool first = true;
  // The stored count covers uncertainty blocks as well, so a pass through the loop advances it by
  // 1 to 3. A count of 4 may be one curve with both kinds of uncertainty and one plain curve.
  for (Integer blocks = 0; blocks < blockCount;) {
    if (oldest) {
      blockSize = OldestPlotInfoRecSize;
    } else if (v55) {
      if (r.Remaining() < 4) return false;
      blockSize = r.ReadInteger();
      if (blockSize < OldPlotInfoRecSize || blockSize > PlotInfoRecSize) return false;
    }
    auto c = std::make_unique<PlotInfoRec>();
    StoredCurvePointers stored, p;
    if (!ReadPlotInfoRecord(r, *c, blockSize, stored)) return false;
    if (c->NPts < 1) return false;
    ApplyCurveRules(*c, first, stored, p);
    const std::int64_t arrayBytes = static_cast<std::int64_t>(c->NPts) * 10;
    // Checked before the arrays are allocated, so a false point count cannot ask for more values
    // than the stream holds.
    if (!Fits(r, 2 * arrayBytes)) return false;
    ReadPointArray(r, c->XYData[0], c->NPts, oldReals);
    ReadPointArray(r, c->XYData[1], c->NPts, oldReals);
    ++blocks;
    // Before 6.572 only curves of table kind 1 can have uncertainty blocks; from then on curves of
    // any kind can.
    if (c->TableNo == 1 || DocumentFrom(6.572L)) {
      // Repeats the writer's rule for dropped error bars. If both axes lose their flag no block is
      // expected, just as none was written.
      for (int a = 0; a < 2; ++a)
        if (c->ErrorBarButtonNo[a] == NoErrorBar) p.Unc[a] = false;
      if (p.Unc[0] || p.Unc[1]) {
        Integer copySize = blockSize;
        if (c->TableNo != 1) {
          if (r.Remaining() < 4) return false;
          copySize = r.ReadInteger();
        }
        if (!ReadUncertaintyBlock(r, copySize, c->NPts, p.Unc, c->Uncertainty)) return false;
        ++blocks;
        if (p.MUnc[0] || p.MUnc[1]) {
          if (r.Remaining() < 4) return false;
          const Integer size = r.ReadInteger();
          if (!ReadUncertaintyBlock(r, size, c->NPts, p.MUnc, c->MUncertainty)) return false;
          ++blocks;
        }
      }
    }
    // In older banded plots the Y values at 11 to 15 of the first curve are replaced by these five
    // constants. The last index is 15, hence the demand for at least 16 points.
    if (first && !DocumentFrom(7.649L) && c->PlotType == BandedPlot && c->NPts >= 16) {
      static constexpr Extended legend[5] = {-5, 10, 60, 3, 1};
      for (int k = 0; k < 5; ++k) c->XYData[1][static_cast<std::size_t>(11 + k)] = legend[k];
    }
    // Releasing the pointer hands the curve to the plot's chain, in file order, which AlignAxes
    // later relies on to find the first curve of each scale.
    plot.AppendCurve(c.release());
    first = false;
  }
  return !r.Failed();
}

// Turns the stored records into text items: a caption record fills UserCaption and MinMaxVarNo, an
// appended piece extends the item before it, and any other record starts a new item. An appended
// piece with no item before it is dropped.
bool ReadTexts(BinaryReader& r, MultiplePlotRec& plot) {
  const Integer size = DocumentFrom(5.5L) ? PlotTextRecFileSize : OldPlotTextRecFileSize;
  if (r.Remaining() < 2) return false;
  const SmallInt count = r.ReadSmallInt();
  if (count < 1 || !Fits(r, static_cast<std::int64_t>(count) * size)) return false;
  const SmallInt defaultRight = DefaultPlotClipRect().Right;
  PlotTextRec* previous = nullptr;
  for (Integer k = 1; k <= count; ++k) {
    auto t = std::make_unique<PlotTextRec>();
    if (!ReadPlotTextRecord(r, *t, size)) return false;
    t->theText = t->theText80.view();
    // The flag has no meaning before 6.527 and must be cleared ahead of the test below;
    // ApplyTextRules would do so too late, after the record had been taken for a continuation.
    if (!DocumentFrom(6.527L)) t->isAppend = false;
    if (t->LegendPlotNo == CaptionRecordMark) {
      plot.UserCaption = t->theText.view();
      SmallInt* m = plot.PlotWInfo.MinMaxVarNo;
      const SmallInt values[12] = {t->theRect.Left,     t->theRect.Top,      t->theRect.Right,
                                   t->theRect.Bottom,   t->myCopyRect.Left,  t->myCopyRect.Top,
                                   t->myCopyRect.Right, t->myCopyRect.Bottom, t->ColorNo,
                                   t->SizeNo,           t->FontNo,           t->StyleNo};
      std::copy(std::begin(values), std::end(values), m);
    } else if (t->isAppend) {
      if (previous) previous->theText += t->theText80.view();
    } else {
      ApplyTextRules(*t, k);
      t->HF = 0;
      t->Selected = false;
      t->AlignB = false;
      // An older program's third text there had no background to keep; a
      // text of this version keeps the one its user gave it.
      if (k == 3 && t->theRect.Left > defaultRight && DocumentVersion < ProgramVersionNumber()) t->Opaque = false;
      // The plain pointer is taken before the item is moved into the list. It stays valid as the
      // list grows, because the list moves the owning pointers and not the items.
      previous = t.get();
      plot.PlotTextList.push_back(std::move(t));
    }
  }
  return true;
}

bool ReadObjects(BinaryReader& r, MultiplePlotRec& plot) {
  const Integer size = DocumentFrom(5.5L) ? PlotObjectRecFileSize() : PlotObjectRecOldFileSize;
  if (r.Remaining() < 2) return false;
  const SmallInt count = r.ReadSmallInt();
  if (count < 0 || !Fits(r, static_cast<std::int64_t>(count) * size)) return false;
  for (SmallInt k = 0; k < count; ++k) {
    auto o = std::make_unique<PlotObjectRec>();
    if (!ReadPlotObjectHead(r, *o, size)) return false;
    o->Selected = false;
    o->HasGroupList = false;
    if (o->ObjectType == PPolyLine) {
      if (!ReadPolyLinePoints(r, *o)) return false;
    } else if (o->ObjectType == PMeta) {
      if (!ReadObjectPicture(r, *o)) return false;
      if (o->DiagPlotWindowNo > static_cast<Integer>(PlotList.size())) o->DiagPlotWindowNo = 0;
    }
    // The rules come before the test below because they may move the rectangle and clear
    // IsZoomPlotObj, and both decide whether the object is kept.
    ApplyObjectRules(*o);
    // An object lying wholly left of or above the origin is left out. Its points or picture have
    // been read by now, so the next object starts at the right place.
    if (o->theRect.Right < 0 || (o->theRect.Bottom < 0 && !o->IsZoomPlotObj)) continue;
    plot.PlotObjectList.push_back(std::move(o));
  }
  return true;
}

// Makes a caption for files before 5.5 that have none. With a table, axis names T for X and P for
// Y give "P vs T"; otherwise a valid substance number gives the substance's name and "property
// plot".
void DefaultCaption(MultiplePlotRec& plot) {
  if (DocumentFrom(5.5L) || !plot.UserCaption.empty()) return;
  const PlotInfoRec* c = plot.PlotWInfo.FirstPlotInfo;
  const SmallInt substance = plot.PlotWInfo.SubstanceNo;
  if (c && c->TableNo > 0) {
    plot.UserCaption = std::string(c->AxisName[1].view()) + " vs " + std::string(c->AxisName[0].view());
  } else if (substance > 0 && substance <= NSubstances && static_cast<std::size_t>(substance) < SubstanceTable.size()) {
    plot.UserCaption = std::string(SubstanceTable[static_cast<std::size_t>(substance)].Name.view()) + " property plot";
  }
}

}  // namespace

Boolean ReadPlot(BinaryReader& r, Integer i) {
  if (r.Remaining() < 2) return DocumentDamaged();
  const SmallInt blockCount = r.ReadSmallInt();
  // A count of zero is the whole of a plot without points: no plot is made and reading succeeds.
  if (blockCount == 0) return true;
  if (blockCount < 0) return DocumentDamaged();
  // The plot is created before its contents are known to be good, so after a failure it may be
  // left half filled; ReadPlotsSection then cuts PlotList back.
  MultiplePlotRec& plot = *CreateMPRPtr();
  if (!ReadCurves(r, plot, blockCount)) return DocumentDamaged();
  // For these files reading ends after the curves, with a message. The error is cleared afterwards
  // because ReadPlotsSection would otherwise see ErrorNo set and drop the plot.
  if (!DocumentFrom(3.0L)) {
    SetError(398);
    ShowAlert(GetMessageText(398), 0, true);
    ClearErrorState();
    return true;
  }
  if (!ReadTexts(r, plot)) return DocumentDamaged();
  if (DocumentFrom(4.015L) && !ReadObjects(r, plot)) return DocumentDamaged();
  Integer windowSize = OldPlotWInfoRecFileSize;
  if (DocumentFrom(5.5L)) {
    if (r.Remaining() < 4) return DocumentDamaged();
    windowSize = r.ReadInteger();
  }
  if (!ReadPlotWInfoRecord(r, plot.PlotWInfo, windowSize)) return DocumentDamaged();
  ApplyWindowRules(plot.PlotWInfo);
  DefaultCaption(plot);
  // Must follow DefaultCaption, which still needs the substance number to name the plot.
  if (!DocumentFrom(4.04L)) plot.PlotWInfo.SubstanceNo = -1;
  // The undo copy is taken once the version rules are done, so undoing returns to corrected
  // values. Its chain pointer is cleared because the curves belong to the plot itself.
  plot.UndoPlotWInfo = plot.PlotWInfo;
  plot.UndoPlotWInfo.FirstPlotInfo = nullptr;
  AlignAxes(plot);
  return true;
}

Boolean ReadPlotsSection(BinaryReader& r) {
  DisposeAllPlotRecords();
  // Files before 3.9, or without a valid header, hold one plot and no count, so nothing is read
  // for n.
  const bool single = !DocumentHeaderValid || !DocumentFrom(3.9L);
  SmallInt n = 1;
  if (!single) {
    if (r.Remaining() < 2) return DocumentDamaged();
    n = r.ReadSmallInt();
    if (n < 0) return DocumentDamaged();
  }
  for (SmallInt i = 1; i <= n; ++i) {
    // An error left from earlier would make a good plot look damaged, as the test below also looks
    // at ErrorNo.
    ClearErrorState();
    const std::size_t before = PlotList.size();
    if (ReadPlot(r, i) && ErrorNo == 0) continue;
    // Drop the damaged plot; the plots read before it stay.
    if (PlotList.size() > before) PlotList.resize(before);
    SetError(368, {"", "plot " + std::to_string(i) + " in " + DocumentFileName});
    ShowAlert(GetMessageText(368), -4, true);
    // Without Shift the section is given up and the error stays set for the caller. With Shift
    // held the error is cleared and the loop goes on to the next plot from where the reader
    // stands.
    if (!Ui().ShiftKeyDown()) return false;
    ClearErrorState();
  }
  return true;
}
