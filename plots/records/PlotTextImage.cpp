/*
 * Converts a plot text to and from its packed image, one field after another with no padding and
 * no tags. The two functions must therefore name the same fields in the same order and widths; a
 * change in one without the other shifts everything that follows. The long text, theText, is not
 * part of the image and has to be stored separately.
 */
#include "plots/records/PlotTextImage.h"

#include "core/BinaryStream.h"

void WritePlotTextImage(BinaryWriter& w, const PlotTextRec& t) {
  // With 81 bytes for theText80 (length byte and 80 characters) the remaining fields come to 71,
  // which makes the 152 of PlotTextRecFileSize. A new field would change that size.
  w.WriteShortString(t.theText80);
  w.WriteSmallRect(t.theRect);
  w.WriteInteger(0);  // font handle: meaningless to a reader
  w.WriteSmallRect(t.myCopyRect);
  w.WriteSmallInt(t.LegendPlotNo);
  w.WriteSmallInt(t.ColorNo);
  w.WriteSmallInt(t.SizeNo);
  w.WriteSmallInt(t.FontNo);
  w.WriteSingle(t.MarkIt);
  w.WriteSmallInt(t.StyleNo);
  w.WriteBoolean(t.Opaque);
  w.WriteBoolean(t.Box);
  w.WriteByte(t.Orientation);
  w.WriteSmallInt(t.Angle);
  w.WriteBoolean(t.Selected);
  w.WriteBoolean(t.AlignB);
  w.WriteBoolean(t.isAppend);
  w.WriteBoolean(t.isPolarLabel);
  w.WriteBoolean(t.PolarMoved);
  for (Boolean v : t.ExtraBPT) w.WriteBoolean(v);
  w.WriteBoolean(t.ShowVarName);
  w.WriteBoolean(t.ShowVarUnits);
  w.WriteBoolean(t.AutoVarUpdate);
  w.WriteSmallInt(t.VarNo);
  w.WriteSmallInt(t.IsAxisTitle);
  w.WriteSmallInt(t.HoldWidth);
  w.WriteSmallInt(t.AnimateOrder);
  w.WriteSmallInt(t.PointNo);
  for (Integer v : t.ExtraI) w.WriteInteger(v);
  w.WriteSmallInt(t.PointOffsetX);
  w.WriteSmallInt(t.PointOffsetY);
}

void ReadPlotTextFields(BinaryReader& r, PlotTextRec& t) {
  t.theRect = r.ReadSmallRect();
  // The four bytes of the handle have to be consumed even though they mean nothing here, or
  // myCopyRect and the fields after it would be read from the wrong place.
  t.HF = r.ReadInteger();
  t.myCopyRect = r.ReadSmallRect();
  t.LegendPlotNo = r.ReadSmallInt();
  t.ColorNo = r.ReadSmallInt();
  t.SizeNo = r.ReadSmallInt();
  t.FontNo = r.ReadSmallInt();
  t.MarkIt = r.ReadSingle();
  t.StyleNo = r.ReadSmallInt();
  t.Opaque = r.ReadBoolean();
  t.Box = r.ReadBoolean();
  t.Orientation = r.ReadByte();
  t.Angle = r.ReadSmallInt();
  t.Selected = r.ReadBoolean();
  t.AlignB = r.ReadBoolean();
  t.isAppend = r.ReadBoolean();
  t.isPolarLabel = r.ReadBoolean();
  t.PolarMoved = r.ReadBoolean();
  for (Boolean& v : t.ExtraBPT) v = r.ReadBoolean();
  t.ShowVarName = r.ReadBoolean();
  t.ShowVarUnits = r.ReadBoolean();
  t.AutoVarUpdate = r.ReadBoolean();
  t.VarNo = r.ReadSmallInt();
  t.IsAxisTitle = r.ReadSmallInt();
  t.HoldWidth = r.ReadSmallInt();
  t.AnimateOrder = r.ReadSmallInt();
  t.PointNo = r.ReadSmallInt();
  for (Integer& v : t.ExtraI) v = r.ReadInteger();
  t.PointOffsetX = r.ReadSmallInt();
  t.PointOffsetY = r.ReadSmallInt();
}
