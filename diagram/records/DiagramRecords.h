// The stored form of the diagram's items: every text item, hot area, child
// window and button is one record of a fixed head and a text; background
// pictures are picture blocks. These are the records as stored; the diagram
// section turns them into the diagram's items and back.
#pragma once

#include <memory>
#include <string>

#include "core/DisplayNames.h"
#include "core/Types.h"

class BinaryWriter;
class BinaryReader;
struct DiagramPicture;

inline constexpr Integer DiagramRecordHeadSize = 75;
// A picture block's Flag when a picture follows.
inline constexpr Integer PictureBlockFlag = 16;
// WindowNo of the records that describe hot areas and their child windows.
inline constexpr SmallInt HotAreaRecordWindowNo = -1;
inline constexpr SmallInt ChildPictureRecordWindowNo = -2;
inline constexpr SmallInt ChildButtonsRecordWindowNo = -3;
// DropDownIndex of an item with a slider (integers only: the negative).
inline constexpr SmallInt SliderMark = 99;

struct DiagramRecord {
  Byte TextType = 0;
  SmallInt VarNo = 0;
  SmallInt DropDownIndex = 0;
  Cardinal DropDown = 0;         // nonzero: a drop-down list
  Extended Value = 0;
  SmallRect theRect;
  SmallRect CopyRect;
  SmallInt VarNo_Left = 0, VarNo_Top = 0;
  SmallInt ColorVarNo = 0, SizeNo = 0, FontNo = 0, StyleNo = 0, Justification = 0;
  Boolean Opaque = false, Box = false, SliderShowValue = false, WithUnits = false, ShowVar = false;
  Byte Orientation = 0;
  SmallInt VarNameWidth = 0, UnitsWidth = 0, Angle = 0, WindowNo = 0, AlignID = 0;
  SmallInt NDropDownStrings = 0;
  Boolean Hidden = false, Selected = false;
  SmallInt FileNo = 0;
  SmallInt HideVarNo = 0;
  SmallInt Len = 0;
  std::string TextBytes;         // the Len + 1 bytes after the head
};

// Head and Len + 1 text bytes; false on a negative Len or too few bytes.
Boolean ReadDiagramRecord(BinaryReader& r, DiagramRecord& rec);
// Head, then exactly Len + 1 bytes of TextBytes (zero-padded).
void WriteDiagramRecord(BinaryWriter& w, const DiagramRecord& rec);

// The text of a record stored as a short string (length byte, characters),
// cut to the bytes present.
std::string RecordShortText(const DiagramRecord& rec);
// The text of a record of an old document: up to the first NUL.
std::string RecordNulText(const DiagramRecord& rec);
// Sets TextBytes to the short string of text (cut to 255) and Len to its length.
void SetRecordText(DiagramRecord& rec, const std::string& text);

// A picture block into pic (nil when Flag is below 1); false when damaged.
Boolean ReadPictureBlock(BinaryReader& r, std::unique_ptr<DiagramPicture>& pic);
void WritePictureBlock(BinaryWriter& w, const DiagramPicture* pic);
