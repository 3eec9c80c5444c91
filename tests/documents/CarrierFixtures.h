// Sections of the carried kinds built from their layouts, for the carrier
// tests and the damaged-document test: plots with curves, uncertainty
// blocks, texts and objects; a diagram with a drop-down list, a hot area with
// its child picture and a button; objects with a group, a nested list ending
// in diagram records, a polyline, the report, a check box and a radio group.
#pragma once

#include <string>

#include "core/BinaryStream.h"
#include "core/Types.h"

namespace carrier_fixtures {

void Rect(BinaryWriter& w, SmallInt l, SmallInt t, SmallInt r, SmallInt b);
// A diagram record: 75 bytes and Len + 1 text bytes.
void DiagramRecord(BinaryWriter& w, Byte textType, SmallInt windowNo, const std::string& text,
                   Integer dropDown = 0, SmallInt nDropDown = 0);
// A drop-down string record: Len = L + 1, then L + 2 bytes.
void DropDownString(BinaryWriter& w, const std::string& line);
// Flag 16, the four int16, the size and size bytes.
void PictureBlock(BinaryWriter& w, Integer size);
// An object record of 115 bytes.
void ObjectRecord(BinaryWriter& w, Byte kind, SmallInt windowNo = 0, Cardinal groupList = 0);
// int32 size and the bytes.
void SizedBytes(BinaryWriter& w, const std::string& bytes);
// A 524-byte curve record with the fields the walk looks at.
void CurveRecord(BinaryWriter& w, SmallInt nPts, SmallInt tableNo, bool uncX, bool uncY, bool mUnc,
                 SmallInt errorBarX = 0, SmallInt plotNo = 1);
// nPts Extended values.
void Points(BinaryWriter& w, SmallInt nPts);

// Whole sections in the current layout (documents of this version).
BinaryWriter PlotsFixture();
BinaryWriter DiagramFixture();
BinaryWriter ObjectsFixture();

}  // namespace carrier_fixtures
