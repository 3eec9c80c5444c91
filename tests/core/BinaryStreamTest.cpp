#include <gtest/gtest.h>

#include <vector>

#include "core/BinaryStream.h"

TEST(BinaryStream, WritesLittleEndianFieldsAndReadsThemBack) {
  BinaryWriter w;
  w.WriteByte(0xAB);
  w.WriteSmallInt(-2);
  w.WriteInteger(0x01020304);
  w.WriteExtended(9.99E+3998L);
  w.WriteShortString(VariableString("Temp"));
  w.WriteDouble(1.5);
  ASSERT_EQ(w.Size(), 1u + 2 + 4 + 10 + 31 + 8);
  const auto& b = w.Bytes();
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(b[3], 0x04);
  EXPECT_EQ(b[6], 0x01);
  // sign/exponent of the not-set marker in the last two bytes of the extended
  EXPECT_EQ(b[7 + 8], 0xE3);
  EXPECT_EQ(b[7 + 9], 0x73);
  EXPECT_EQ(b[17], 4);  // length byte
  EXPECT_EQ(b[18], 'T');

  BinaryReader r(b);
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadSmallInt(), -2);
  EXPECT_EQ(r.ReadInteger(), 0x01020304);
  EXPECT_EQ(r.ReadExtended(), 9.99E+3998L);
  EXPECT_EQ(r.ReadShortString(30), "Temp");
  EXPECT_EQ(r.ReadDouble(), 1.5);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());
}

TEST(BinaryStream, ReadingPastTheEndFailsWithZeros) {
  const Byte data[] = {5, 'a', 'b'};
  BinaryReader r(data, sizeof data);
  // a length byte above the stored text and a record cut short
  EXPECT_EQ(r.ReadShortString(30), std::string("ab\0\0\0", 5));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.ReadInteger(), 0);
}

// An empty buffer and an empty target both have a null pointer; reading no
// bytes from either is an ordinary read (the sanitizer build checks the copy).
TEST(BinaryStream, ZeroByteReadsFromAnEmptyBufferSucceed) {
  const std::vector<Byte> empty;
  BinaryReader r(empty);
  std::vector<Byte> none;
  EXPECT_TRUE(r.ReadBytes(none.data(), 0));
  EXPECT_FALSE(r.Failed());
  Byte one = 7;
  EXPECT_FALSE(r.ReadBytes(&one, 1));
  EXPECT_EQ(one, 0);

  const Byte data[] = {1, 2};
  BinaryReader atEnd(data, sizeof data);
  atEnd.Skip(2);
  EXPECT_TRUE(atEnd.ReadBytes(nullptr, 0));
  Byte two[2] = {9, 9};
  EXPECT_FALSE(atEnd.ReadBytes(two, 2));
  EXPECT_EQ(two[0] + two[1], 0);
}

TEST(ShortString, CutsLongTextOnAssignmentAndAppend) {
  VariableString s(std::string(40, 'x'));
  EXPECT_EQ(s.size(), 30u);
  s = "abc";
  s += std::string(40, 'y');
  EXPECT_EQ(s.size(), 30u);
  EXPECT_EQ(s.view().substr(0, 4), "abcy");
}
