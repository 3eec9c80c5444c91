/*
 * Checks the fixed-size binary image of a variable: where each field stands, which fields survive
 * a write and a read, and what makes a read fail. Records go into a BinaryWriter, whose bytes then
 * feed a BinaryReader, so fields have to be read in the order they were written. A failed read
 * must leave the target record as it was, which the tests show by giving it a name beforehand. The
 * units filter is checked on parameter and default-information records as well.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/BinaryStream.h"
#include "core/Globals.h"
#include "documents/ModelSections.h"
#include "documents/SettingsIO.h"
#include "documents/VariableRecIO.h"

namespace {

// Neighbouring fields get different values, so two swapped in the image would show. InUse, ArrayNo
// and Show are negative to prove that the sign survives.
VariableRec SampleVariable() {
  VariableRec v;
  v.Name = "T_in[3]";
  v.Value = 300.15L;
  v.Guess = NotSetValue;
  v.Lower = DefaultLowerBound;
  v.Upper = 1E+3999L;
  v.DidJCCalc = true;
  v.InUse = -4;
  v.DisplayF = DecForm{5, 7};
  v.Units = "K";
  v.GuessVarNo = 2;
  v.LowerVarNo = 3;
  v.UpperVarNo = 4;
  v.SetExtra(&VariableExtrasRec::KeyVarNo, 5);
  v.ArrayNo = -32766;
  v.ColNo = 6;
  v.SetExtra(&VariableExtrasRec::Show, -1231);
  return v;
}

// The offsets add up: a length byte and 30 characters for the name fill 0 to 30, four ten-byte
// numbers start at 31, 41, 51 and 61, and the single fields begin at 71. Moving any of them would
// make stored images unreadable.
TEST(VariableRecIO, WritesTheStoredPartIn122Bytes) {
  BinaryWriter w;
  VariableRec v = SampleVariable();
  WriteVariableRecStored(w, v);
  ASSERT_EQ(w.Size(), VariableRecStoredSize);
  ASSERT_EQ(w.Size(), 122u);
  const auto& b = w.Bytes();
  EXPECT_EQ(b[0], 7);                       // name length
  EXPECT_EQ(b[1], 'T');
  // 300.15 is about 1.17 * 2^8, so the biased exponent is 16383 + 8 = 0x4007. It stands low byte
  // first in the last two of the ten bytes.
  EXPECT_EQ(b[31 + 8], 0x07);               // Value 300.15: sign and exponent 0x4007
  EXPECT_EQ(b[31 + 9], 0x40);
  EXPECT_EQ(b[41 + 9], 0x73);               // Guess not set: 0x73E3
  EXPECT_EQ(b[51 + 9], 0xF3);               // Lower -1E+3999: 0xF3E3
  EXPECT_EQ(b[71], 1);                      // DidJCCalc
  // -4 is 0xFFFC in 16 bits, low byte first.
  EXPECT_EQ(b[72], 0xFC);                   // InUse -4
  EXPECT_EQ(b[73], 0xFF);
  EXPECT_EQ(b[74], 5);                      // DisplayF.Style
  EXPECT_EQ(b[75], 7);                      // DisplayF.Digits
  EXPECT_EQ(b[77], 1);                      // units length
  EXPECT_EQ(b[78], 'K');
  EXPECT_EQ(b[108], 2);                     // GuessVarNo
  EXPECT_EQ(b[116], 0x02);                  // ArrayNo -32766 = 0x8002
  EXPECT_EQ(b[117], 0x80);
  EXPECT_EQ(b[120] | (b[121] << 8), static_cast<uint16_t>(-1231));  // Show
}

TEST(VariableRecIO, RoundTripKeepsTheStoredFieldsOnly) {
  BinaryWriter w;
  VariableRec v = SampleVariable();
  v.SetKey("T_IN[3]");
  WriteVariableRecStored(w, v);

  VariableRec r;
  // Set before the read to show that a field outside the image keeps what the target held.
  r.HoldValue = 42;
  BinaryReader reader(w.Bytes());
  ASSERT_TRUE(ReadVariableRecStored(reader, r));
  // The read has used exactly the bytes written; a record following this one would otherwise start
  // at the wrong place.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(r.Name, v.Name);
  EXPECT_EQ(r.Value, v.Value);
  EXPECT_EQ(r.Guess, NotSetValue);
  EXPECT_EQ(r.Lower, DefaultLowerBound);
  EXPECT_EQ(r.Upper, v.Upper);
  EXPECT_EQ(r.DidJCCalc, true);
  EXPECT_EQ(r.InUse, -4);
  EXPECT_EQ(r.DisplayF, v.DisplayF);
  EXPECT_EQ(r.Units, "K");
  EXPECT_EQ(r.GuessVarNo, 2);
  EXPECT_EQ(r.LowerVarNo, 3);
  EXPECT_EQ(r.UpperVarNo, 4);
  EXPECT_EQ(r.Extras().KeyVarNo, 5);
  EXPECT_EQ(r.ArrayNo, -32766);
  EXPECT_EQ(r.ColNo, 6);
  EXPECT_EQ(r.Extras().Show, -1231);
  EXPECT_TRUE(r.Key().empty());   // not part of the stored image
  EXPECT_EQ(r.HoldValue, 42);
}

TEST(VariableRecIO, ShortImageLeavesTheVariableAlone) {
  BinaryWriter w;
  WriteVariableRecStored(w, SampleVariable());
  // One byte short, so only the last field, Show, is incomplete. The name, first in the image,
  // must still be untouched, which means nothing may be assigned until the whole image has been
  // read.
  std::vector<Byte> cut(w.Bytes().begin(), w.Bytes().begin() + 121);
  VariableRec r;
  r.Name = "keep";
  BinaryReader reader(cut);
  EXPECT_FALSE(ReadVariableRecStored(reader, r));
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(r.Name, "keep");
  EXPECT_EQ(r.Value, NotSetValue);
}

// A stored value that is NaN, or a guess or bound that is no number, is
// damage: the variable is left as it was.
TEST(VariableRecIO, NonFiniteFieldsLeaveTheVariableAlone) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double value, guess, lower, upper;
    bool read;
  };
  // The last case is the accepted one: infinite bounds are allowed, while an infinite guess is
  // refused.
  for (const Case& c : {Case{nan, 1, 0, 1, false}, Case{1, nan, 0, 1, false}, Case{1, -inf, 0, 1, false},
                        Case{1, 1, nan, 1, false}, Case{1, 1, 0, nan, false}, Case{1, 1, -inf, inf, true}}) {
    VariableRec stored = SampleVariable();
    stored.Value = c.value;
    stored.Guess = c.guess;
    stored.Lower = c.lower;
    stored.Upper = c.upper;
    BinaryWriter w;
    WriteVariableRecStored(w, stored);
    BinaryReader reader(w.Bytes());
    VariableRec r;
    r.Name = "keep";
    EXPECT_EQ(ReadVariableRecStored(reader, r), c.read);
    EXPECT_EQ(r.Name, c.read ? stored.Name : VariableString("keep"));
  }
}

// A units field read keeps printable text only: control characters, DEL,
// the bytes without a character and 0xFF are dropped, so the text reaches
// no window and saves and reads back the same.
TEST(VariableRecIO, UnitsReadHoldPrintableTextOnly) {
  struct Case {
    std::string stored, read;
  };
  // The explicit length 5 carries the zero bytes into the string. "\xb0" and "C" are separate
  // literals because C is a hex digit and would join the escape. Byte 0x80 stays, whereas 0x81 is
  // dropped.
  for (const Case& c : {Case{"kJ/kg-K", "kJ/kg-K"}, Case{std::string("kJ\0\0\xff", 5), "kJ"},
                        Case{"\xff\xff\xff", ""}, Case{"\x01m\t/s\x7f\x81", "m/s"},
                        Case{"\xb0" "C \xb5m \x80", "\xb0" "C \xb5m \x80"}}) {
    VariableRec stored = SampleVariable();
    stored.Units = c.stored;
    BinaryWriter w;
    WriteVariableRecStored(w, stored);
    // The three kinds of record share one stream, so each read must also end exactly where the
    // next record begins.
    ParRec p;
    p.Units = c.stored;
    WriteParRecStored(w, p);
    DefaultVarInfoRec d;
    d.Units = c.stored;
    WriteDefaultVarInfo(w, d);
    BinaryReader reader(w.Bytes());
    VariableRec v;
    ASSERT_TRUE(ReadVariableRecStored(reader, v));
    ParRec pr;
    ASSERT_TRUE(ReadParRecStored(reader, pr));
    DefaultVarInfoRec dr;
    ASSERT_TRUE(ReadDefaultVarInfo(reader, dr));
    EXPECT_EQ(v.Units.str(), c.read) << c.stored;
    EXPECT_EQ(pr.Units.str(), c.read) << c.stored;
    EXPECT_EQ(dr.Units.str(), c.read) << c.stored;
  }
}

}  // namespace
