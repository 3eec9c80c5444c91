// Graphic objects of the Diagram window, its child windows and the plots:
// lines, boxes, circles, pictures, rich texts, polylines, groups. The same
// record head is stored by the diagram's object section and by the plots
// section; each kind then adds its own data (points, picture, rich text,
// group members). The readers and writers here handle one object's pieces;
// the sections decide which pieces follow a head.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Types.h"

class BinaryWriter;
class BinaryReader;
struct DiagramTextRec;
struct TPlotButton;
struct TmyCheckBox;
struct TmyRadioGroup;

// The kind of list the reference item of a selection is in (plots and
// diagrams select alike).
enum PSelectType : Byte { pNone = 0, PText = 1, PObject = 2, PButton = 3, PCB = 4, PRG = 5 };

// Kinds of graphic objects.
enum PlotObjecttype : Byte {
  PLine = 0, PBox = 1, PCircle = 2, PMeta = 3, TextSeparator = 4, PRTF = 5,
  pNULL = 6, PCheckBox = 7, PRadioGroup = 8, PPolyLine = 9, PPolyBox = 10, PGroup = 11
};

// Bytes of a stored object head: the current size and that of documents
// before 5.5.
inline constexpr Integer PlotObjectRecOldFileSize = 67;
// A polyline's point array: 500 points of two int32 each.
inline constexpr Integer PolyLinePointCount = 500;
inline constexpr Integer PolyLinePointBytes = PolyLinePointCount * 8;
// A group's member list separates its sections (objects, texts, buttons,
// check boxes, radio groups) by this entry.
inline constexpr Integer GroupSectionMarker = 88;
// A member at index 88 cannot be stored as 88 (that is the marker): it is
// stored as this negative entry, which older readers skip as "not found".
inline constexpr Integer GroupMember88Entry = -88;
// WindowNo of the object that carries the Report window's text.
inline constexpr SmallInt ReportObjectWindowNo = -999;

struct PlotObjectRec;

// One entry of a group's member list.
struct GroupMemberEntry {
  enum Kind : Byte { Marker, Member };
  Kind EntryKind = Member;
  Integer Index = 0;    // as read: index into its section's list, negative = not found
  // After ResolveGroups, exactly one of these names the member.
  PlotObjectRec* Object = nullptr;
  DiagramTextRec* Text = nullptr;
  TPlotButton* Button = nullptr;
  TmyCheckBox* CheckBox = nullptr;
  TmyRadioGroup* RadioGroup = nullptr;
};

struct PlotObjectRec {
  PlotObjectRec();
  ~PlotObjectRec();
  PlotObjectRec(const PlotObjectRec&) = delete;
  PlotObjectRec& operator=(const PlotObjectRec&) = delete;

  // ---- the stored head ----
  PlotObjecttype ObjectType = PLine;
  SmallInt LineNo = 0;
  SmallInt oldColorNo = 0;
  SmallRect theRect;
  TColor LineColor = 0;
  TColor FillColor = 0;
  SmallInt LineColorVarNo = 0;
  SmallInt FillColorVarNo = 0;
  SmallInt Angle = 0;
  SmallInt AngleVarNo = 0;
  SmallInt NPts = 0;
  SmallInt SelectedPt = 0;
  Cardinal PtsImage = 0;        // pointer image of the file, kept so a re-save is identical
  SmallInt LineVarNo = 0;
  SmallInt TransparentVarNo = 0;
  Boolean FlipHoriz = false;
  Boolean FlipVert = false;
  SmallInt ExtraPORSI[4] = {0, 0, 0, 0};
  SmallInt DiagPlotWindowNo = 0;
  ArrowHeadType ArrowHead = ArrowHeadType::none;
  Boolean Selected = false;
  Boolean Locked = false;
  Boolean SingleArrow = false;
  SmallInt WindowNo = 0;
  SmallInt Curvature = 0;
  SmallInt AlignID = 0;
  SmallInt FillStyleVarNo = 0;
  SmallInt FillStyleNo = 0;
  SmallRect myCopyRect;
  Boolean NormalizeH = false;
  Boolean NormalizeV = false;
  Boolean isTransparent = false;
  Boolean AutoSizeRTF = false;
  Boolean AnimateSkip = false;
  SmallInt HideVarNo = 0;        // hide property variable
  Boolean Hide = false;          // hidden in run mode
  SmallInt VarNo[4] = {0, 0, 0, 0};  // [0..3] = the stored [1] to [4]
  SmallInt AnimateOrder = 0;
  Boolean IsZoomPlotObj = false;
  Boolean Smooth = false;
  Single AspectRatio = 0;
  Cardinal RichEdImage = 0;      // pointer images, kept like PtsImage
  Cardinal GroupListImage = 0;   // nonzero: a member list or nested list follows
  Integer aMetaSize = 0;
  Cardinal MetaImage = 0;

  // ---- the data of its kind ----
  std::vector<TPoint> Pts;           // polyline: PolyLinePointCount points, empty = none
  std::vector<Byte> Picture;         // PMeta: the stored picture bytes
  std::string RichText;              // PRTF: the RTF bytes
  Boolean HasGroupList = false;      // PGroup: GroupMembers; PMeta: NestedObjects
  std::vector<GroupMemberEntry> GroupMembers;
  std::vector<std::unique_ptr<PlotObjectRec>> NestedObjects;
  // TextSeparator: the diagram records that follow it in its list.
  std::vector<std::unique_ptr<DiagramTextRec>> SeparatorTexts;

  // ---- not stored ----
  PlotObjectRec* InGroup = nullptr;  // the group holding it, nil = none
  // The window's formatted-text control of a PRTF object; shared with the
  // undo copy so that it lives while either side holds it.
  std::shared_ptr<void> RichEdit;
  Boolean HoldLocked = false;
  Boolean HoldHidden = false;
};

// The stored head of recordSize bytes (PlotObjectRecFileSize() or
// PlotObjectRecOldFileSize); fields beyond a short head keep their values.
// False (nothing changed beyond what was read) when the bytes run out.
Boolean ReadPlotObjectHead(BinaryReader& r, PlotObjectRec& o, Integer recordSize);
// The full head. GroupList is written nonzero exactly when o.HasGroupList.
void WritePlotObjectHead(BinaryWriter& w, const PlotObjectRec& o);

// Polyline points: int32 size (0..4000), then size bytes; o.Pts becomes the
// full 500-point array. A size outside 0..4000 gives false.
Boolean ReadPolyLinePoints(BinaryReader& r, PlotObjectRec& o);
// int32 4000 and the 500 points (zero where o.Pts has fewer).
void WritePolyLinePoints(BinaryWriter& w, const PlotObjectRec& o);

// Sized bytes: int32 size, then size bytes. A size below 1 reads nothing
// and leaves out empty (true); a size beyond the bytes left gives false.
Boolean ReadSizedBytes(BinaryReader& r, std::vector<Byte>& out);
Boolean ReadSizedBytes(BinaryReader& r, std::string& out);
void WriteSizedBytes(BinaryWriter& w, const void* p, std::size_t n);

// Picture of a PMeta object: sized bytes; aMetaSize := their number. A size
// below 1 makes the object pNULL (its caller drops it).
Boolean ReadObjectPicture(BinaryReader& r, PlotObjectRec& o);
void WriteObjectPicture(BinaryWriter& w, const PlotObjectRec& o);
