/*
 * Moves one variable between memory and a binary stream as a flat run of fields without tags. The
 * reader takes the fields in exactly the order and widths the writer puts them, so a change to one
 * function needs the same change in the other.
 */
#include "documents/VariableRecIO.h"

#include <cmath>

#include "core/BinaryStream.h"
#include "documents/SettingsIO.h"

void WriteVariableRecStored(BinaryWriter& w, const VariableRec& v) {
  w.WriteShortString(v.Name);
  w.WriteExtended(v.Value);
  w.WriteExtended(v.Guess);
  w.WriteExtended(v.Lower);
  w.WriteExtended(v.Upper);
  w.WriteBoolean(v.DidJCCalc);
  w.WriteSmallInt(v.InUse);
  w.WriteByte(v.DisplayF.Style);
  w.WriteSmallInt(v.DisplayF.Digits);
  w.WriteShortString(v.Units);
  w.WriteSmallInt(v.GuessVarNo);
  w.WriteSmallInt(v.LowerVarNo);
  w.WriteSmallInt(v.UpperVarNo);
  w.WriteSmallInt(v.Extras().KeyVarNo);
  w.WriteSmallInt(v.ArrayNo);
  w.WriteSmallInt(v.ColNo);
  w.WriteSmallInt(v.Extras().Show);
}

bool ReadVariableRecStored(BinaryReader& r, VariableRec& v) {
  // Reading goes into a copy, so a refused record leaves v unchanged and the fields outside the
  // image keep their values.
  VariableRec t = v;
  VariableString name;
  r.ReadShortString(name);
  t.RenameKeepingKey(name.view());  // the key is not part of the image
  t.Value = r.ReadExtended();
  t.Guess = r.ReadExtended();
  t.Lower = r.ReadExtended();
  t.Upper = r.ReadExtended();
  t.DidJCCalc = r.ReadBoolean();
  t.InUse = r.ReadSmallInt();
  t.DisplayF.Style = r.ReadByte();
  t.DisplayF.Digits = r.ReadSmallInt();
  ReadUnitsText(r, t.Units);
  t.GuessVarNo = r.ReadSmallInt();
  t.LowerVarNo = r.ReadSmallInt();
  t.UpperVarNo = r.ReadSmallInt();
  t.SetExtra(&VariableExtrasRec::KeyVarNo, r.ReadSmallInt());
  t.ArrayNo = r.ReadSmallInt();
  t.ColNo = r.ReadSmallInt();
  t.SetExtra(&VariableExtrasRec::Show, r.ReadSmallInt());
  // A short read is tested once, after the last field; whatever it left in t is dropped with the
  // copy.
  if (r.Failed() || std::isnan(t.Value) || !StoredVarInfoSound(t.Guess, t.Lower, t.Upper)) return false;
  v = t;
  return true;
}
