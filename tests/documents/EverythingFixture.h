// A model holding one of everything a document keeps: the small fixture
// model (text, settings, variables, blocks, comments) and besides it tables
// of every kind (an empty lookup table among them), plots of every kind with
// texts, legends, objects and changed axes, a diagram with every kind of
// item, a child window and groups, the report, the uncertainty, min/max and
// integration settings, custom colours and window records. Built headless
// through the records a document is made of, in the call's DocumentTest
// state (used by the document tests and the fuzz seeds).
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

// How many of each a model holds: what a reopened document must not lose.
struct ModelCounts {
  std::vector<std::size_t> Tables;   // per kind 1..4
  std::size_t Rows = 0, Columns = 0;  // over every table
  std::size_t Plots = 0, Curves = 0, PlotTexts = 0, PlotObjects = 0;
  std::size_t DiagramTexts = 0, DropDownLines = 0, Buttons = 0, CheckBoxes = 0, RadioGroups = 0, HotAreas = 0,
              DiagramObjects = 0, GroupMembers = 0;
  std::size_t ReportBytes = 0, CustomColours = 0, MainVariables = 0, Blocks = 0, Comments = 0;
  friend bool operator==(const ModelCounts&, const ModelCounts&) = default;
};
std::ostream& operator<<(std::ostream& out, const ModelCounts& c);
ModelCounts CountModel();

// Builds the model.
void BuildEverythingModel();
