// The diagram section of a model document: the main window's background
// picture, then the item stream (window headers, text items with their
// drop-down lines and sliders, hot areas with their child windows and
// pictures, buttons), kept in the diagram's lists (diagram/records/DiagramItems.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;
struct DiagramTextRec;
struct HotAreaRec;
struct TPlotButton;
struct DiagramRecord;

// Reads the section under DocumentVersion into DiagramLists. Damage sets
// error 801 and gives false (the lists keep what was read before it).
Boolean ReadDiagramSection(BinaryReader& r);
// Writes the section of DiagramLists.
void WriteDiagramSection(BinaryWriter& w);

// One stored record with what follows it (its drop-down lines, which raise
// counter, and a child picture's block), acted on: a text item goes to
// keptOut when given, else to TextList; hot areas, child windows and
// buttons go to their lists. currentHotArea is the hot area the child
// window records belong to. False on damage.
Boolean ReadDiagramItem(BinaryReader& r, Integer& counter,
                        std::vector<std::unique_ptr<DiagramTextRec>>* keptOut,
                        HotAreaRec*& currentHotArea);
// A text item's record and its drop-down string records.
void WriteTextItem(BinaryWriter& w, const DiagramTextRec& item);

// Packing of a button into its record and back (nil: no button is made).
DiagramRecord ButtonRecord(const TPlotButton& b);
std::unique_ptr<TPlotButton> ButtonOfRecord(const DiagramRecord& rec, const std::string& text,
                                             Boolean headerRecord);

// After a document is read: every background picture becomes a picture
// object at the end of the object list.
void ConvertBackgroundPictures();
