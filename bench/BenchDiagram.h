// The diagram of the diagram benches: 200 text items with units, half of
// them outputs, each on a variable of the main block, and 300 graphic
// objects (lines with heads, boxes, ellipses, polylines, some turned); and
// the line that reports a bench's rounds.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"

// Fills a diagram with a fixed, repeatable set of items and prints a bench's timings. Build
// appends to the caller's lists, and for each text item AddVariable puts a new variable into
// MainBlock, whose number the item keeps as its link. MainBlock must therefore exist first.
// Variable numbers start at 1, so the array is kept one longer than the count.
inline Integer AddVariable(const std::string& name, const char* units, Extended value) {
  auto* v = new VariableRec;
  v->Name = name;
  v->SetKey(name);
  v->Units = units;
  v->DisplayF = DecForm{1, 2};
  v->Value = value;
  v->InUse = 1;
  const Integer n = MainBlock->NVars + 1;
  if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
  MainBlock->Variable[static_cast<std::size_t>(n)] = v;
  MainBlock->NVars = static_cast<SmallInt>(n);
  return n;
}

inline void Build(TDiagramLists& lists) {
  const char* units[] = {"m2/s", "kJ/kg-K", "C", "kPa", "m3/kg"};
  for (int i = 0; i < 200; ++i) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = i % 2 ? outputvar : inputvar;
    t->VarNo = static_cast<SmallInt>(AddVariable("T_" + std::to_string(i), units[i % 5], 20.5L + i));
    t->theText = "25.3";
    t->WithUnits = true;
    t->ShowVar = i % 4 == 0;
    t->SizeNo = 12;
    // Eight columns, filled row by row: item 9 lands at x 20 + 190 = 210, y 20 + 38 = 58.
    t->theRect = SmallRect{SmallInt(20 + (i % 8) * 190), SmallInt(20 + (i / 8) * 38), 9999, 9999};
    lists.TextList.push_back(std::move(t));
  }
  for (int i = 0; i < 300; ++i) {
    auto o = std::make_unique<PlotObjectRec>();
    const int x = 10 + (i % 20) * 78, y = 10 + (i / 20) * 64;
    o->ObjectType = i % 5 == 0 ? PLine : i % 5 == 1 ? PCircle : i % 5 == 4 ? PPolyLine : PBox;
    o->theRect = SmallRect{SmallInt(x), SmallInt(y), SmallInt(x + 60), SmallInt(y + 40)};
    o->LineNo = static_cast<SmallInt>(1 + i % 8);
    o->LineColor = 0x0000FF * (i % 3) + 0x8000 * (i % 2);
    o->FillColor = 0x00FFFF;
    o->FillStyleNo = static_cast<SmallInt>(i % 8);
    o->ArrowHead = ArrowHeadType::Filled;
    o->Curvature = 4;
    // Every such i (7, 37, 67...) leaves 2 when divided by 5, so only boxes are turned.
    if (i % 30 == 7) o->Angle = 30;
    if (o->ObjectType == PPolyLine) {
      // The array gets its full length though just seven points are used; NPts marks where they
      // end. The zigzag spans exactly theRect.
      o->Pts.assign(PolyLinePointCount, TPoint{});
      for (int k = 0; k < 7; ++k) o->Pts[static_cast<std::size_t>(k)] = TPoint{x + k * 10, y + (k % 2) * 40};
      o->NPts = 7;
      o->SingleArrow = i % 2;
      o->Smooth = i % 4 == 0;
    }
    lists.ObjectList.push_back(std::move(o));
  }
}

// Needs at least one round. Sorting works on a copy; with an even count the upper middle is the
// median, the third of four.
inline void Report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s min %8.2f ms   median %8.2f ms   (%zu rounds)\n", name, ms.front(), ms[ms.size() / 2],
              ms.size());
}
