// The object section of a model document: the graphic objects of the
// diagram windows (with nested lists and group member lists), the check
// boxes and radio groups stored as objects of their own kinds, and the
// Report window's text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;
struct PlotObjectRec;

using PlotObjectList = std::vector<std::unique_ptr<PlotObjectRec>>;

// Reads the section under DocumentVersion into DiagramLists (ObjectList,
// CheckButtonList, RadioGroupList, ReportRtf). Damage sets 801, false.
Boolean ReadObjectSection(BinaryReader& r);
// Writes the section of DiagramLists.
void WriteObjectSection(BinaryWriter& w);

// One list (int16 count and entries); depth counts the nesting.
Boolean ReadObjectList(BinaryReader& r, PlotObjectList& list, Integer depth);
// One list; the top-level list adds the Report text, check boxes and radio groups.
void WriteObjectList(BinaryWriter& w, const PlotObjectList& list, Boolean topLevel);

// Replaces the member indexes of every group by the members they name.
void ResolveGroups();

// The lines of a command list as stored: lines that are not statements
// become empty, joined with CR LF.
std::string CommandListText(const std::vector<std::string>& lines);
