/*
 * Fills the global model with one example of many kinds of content, and reduces such a model to
 * counts that can be compared and printed. BuildEverythingModel starts from the basic fixture,
 * adds variables, and then builds tables, plots, diagram and settings in that order. The order
 * matters: table columns refer to variables by number, curves look up their tables, and inputs on
 * the diagram show variable values. CountModel only reads the same globals, so it can be called on
 * a model however it came about.
 */
#include "EverythingFixture.h"

#include <memory>
#include <string>

#include "DocumentFixtures.h"
#include "compiler/BlockVariables.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramRecords.h"
#include "diagram/records/PlotObjects.h"
#include "documents/StateSections.h"
#include "documents/TableSection.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace everything_fixture {

// ---- tables --------------------------------------------------------------------------------

void Fill(TDataLink* l, std::initializer_list<Extended> values, Byte entered) {
  // Rows are filled from 0 up and the same entered flag goes to each. There is no bounds check, so
  // the column must have at least as many rows as there are values; rows beyond the list keep what
  // they had.
  std::size_t r = 0;
  for (Extended v : values) {
    l->Data[r] = v;
    l->TableConst[r] = entered;
    ++r;
  }
}

// stringVar is the number of the string variable F$. The function also relies on t and h being the
// last two variables of the main block.
void BuildTables(Integer stringVar) {
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* runs = p->AddTable("Table 1", 3, 0);
  Fill(p->AppendColumn(runs, "X", 1), {1, 2, 3}, 1);
  // NotSetValue stands for an empty cell, so this column has a gap in its last row.
  Fill(p->AppendColumn(runs, "Y", 2), {2, 3, NotSetValue}, 0);
  // A cell holds only a number, so a string cell stores what InternString returns for its text.
  // The last one is the empty string, which is not the same as a cell that is not set.
  TDataLink* names = p->AppendColumn(runs, "F$", stringVar);
  Fill(names, {static_cast<Extended>(InternString("water")), static_cast<Extended>(InternString("air")),
               static_cast<Extended>(InternString(""))},
       1);
  runs->Description = "the runs";
  runs->PrintDescription = true;
  runs->TabColor = 0x00FF80;
  runs->LeftCol = 1;
  runs->TopRow = 2;
  // Runs 2 to 3 of the three rows; BuildSettings gives the same range to the window record of the
  // Parametric table.
  runs->FirstR = 2;
  runs->LastR = 3;
  // One entry for each of the three rows.
  runs->RowInfo = {{0, 0, -1}, {1, 0, 5}, {0, 0, 12}};
  p->SelectTable(1);
  MultipleTableRec* second = p->AddTable("Second runs", 2, 0);
  Fill(p->AppendColumn(second, "X", 1), {10, 20}, 1);
  // Selected again after the second table was added, so the first one is current whatever AddTable
  // did to the selection.
  p->SelectTable(1);

  TTableStore* l = OpenTableStore(TableKindLookup);
  // Here the table is created with its three columns, which are then reached through FirstLink and
  // Next. The Parametric tables start with none and get theirs from AppendColumn.
  MultipleTableRec* metals = l->AddTable("Metals", 3, 3);
  TDataLink* t = metals->FirstLink;
  // A CR parts the name from the unit in a column heading.
  t->Title = "T\r[C]";
  t->ColWidth = 120;
  t->BackColorIndex = 3;
  t->LForm = DecForm{1, 4};
  Fill(t, {20, 100, 300}, 1);
  t->Next->Title = "k\r[W/m-K]";
  Fill(t->Next, {401, 393, NotSetValue}, 1);
  TDataLink* metal = t->Next->Next;
  metal->Title = "Metal";
  metal->LForm = DecForm{4, 0};
  Fill(metal, {static_cast<Extended>(InternString("copper")), static_cast<Extended>(InternString("gold")),
               static_cast<Extended>(InternString("tin"))},
       1);
  metals->Description = "conductivities";
  metals->DateTime = 45000.25;
  // A lookup file whose count line said 0 rows and 2 columns.
  MultipleTableRec* empty = l->AddTable("No rows", 0, 2);
  empty->FirstLink->Title = "A";
  empty->FirstLink->Next->Title = "B\r[m]";
  l->SelectTable(1);

  TTableStore* a = OpenTableStore(TableKindArrays);
  MultipleTableRec* main = a->AddTable("Main", 2, 2);
  main->FirstLink->Title = "T[i]";
  Fill(main->FirstLink, {-1.25L, 7}, 0);
  main->FirstLink->Next->Title = "U[i]";
  Fill(main->FirstLink->Next, {3, NotSetValue}, 0);
  a->SelectTable(1);

  TTableStore* g = OpenTableStore(TableKindIntegral);
  MultipleTableRec* integral = g->AddTable("Main", 3, 2);
  integral->FirstLink->Title = "t";
  // The columns are tied to t and h by counting back from the last variable. With 6 variables they
  // would be 5 and 6. A variable added after h would make both columns point to the wrong ones.
  integral->FirstLink->VarNo = MainBlock->NVars - 1;
  integral->FirstLink->Next->VarNo = MainBlock->NVars;
  Fill(integral->FirstLink, {0, 0.5L, 1}, 0);
  integral->FirstLink->Next->Title = "h\r[m]";
  Fill(integral->FirstLink->Next, {0, 0.125L, 0.5L}, 0);
  g->SelectTable(1);
}

// ---- plots ---------------------------------------------------------------------------------

PlotInfoRec* Curve(MultiplePlotRec& plot, Byte type, SmallInt tableNo, Integer tableId, int points,
                   Extended slope) {
  // Makes a curve with plausible values in its fields and returns it, so the caller can change
  // what should differ. The plot gets the pointer through AppendCurve, and nothing here deletes
  // it.
  auto* c = new PlotInfoRec;
  c->NPts = static_cast<SmallInt>(points);
  // The points lie on the line y = slope * x + 1 with x counting from 0: three points with slope 2
  // give y = 1, 3, 5.
  for (int i = 0; i < points; ++i) {
    c->XYData[0].push_back(i);
    c->XYData[1].push_back(slope * i + 1);
  }
  c->PlotType = type;
  c->TableNo = tableNo;
  c->PlotTableID = tableId;
  // Only a table kind in range with an open store is looked up, which is why the tables are built
  // before the plots. Kind 0, used by the property plot, leaves the pointer as the record was
  // created.
  if (tableNo >= 1 && tableNo <= NTableKinds && TableStores[tableNo]) c->MTRDataPtr = TableStores[tableNo]->Table(tableId);
  c->FirstRun = 1;
  c->LastRun = static_cast<SmallInt>(points);
  c->MinV[0] = 0;
  c->MaxV[0] = 20;  // curves on one scale share its range
  c->MinV[1] = -5;
  c->MaxV[1] = 50;
  c->Interval[0] = 1;
  c->Interval[1] = 5;
  c->MajorTicks[0] = static_cast<SmallInt>(points);
  // The Y range from -5 to 50 divided by the interval of 5 gives 11.
  c->MajorTicks[1] = 11;
  c->MinorTicks[0] = 2;
  c->MinorTicks[1] = 4;
  c->AxisName[0] = "X";
  c->AxisName[1] = "Y";
  c->AxisUnits[0] = "m";
  c->AxisUnits[1] = "kPa";
  c->AxisVar[0] = 1;
  c->AxisVar[1] = 2;
  c->PlotDigits[0] = 2;
  c->PlotDigits[1] = 3;
  c->Style[0] = 1;
  c->Style[1] = 2;
  c->XScale = 1;
  c->YScale = 1;
  // Taken before the curve is appended, so the first curve of a plot gets number 1.
  c->PlotNo = static_cast<SmallInt>(plot.CurveCount() + 1);
  c->LineNo = 2;
  c->SymbolNo = 3;
  c->ColorNo = 4;
  c->SymbolSize = 8;
  c->SymbolShowEvery = 1;
  c->ConstValue = -999.9L;
  c->GridLines[1] = true;
  for (SmallInt& e : c->ErrorBarTableIDNo) e = 0;
  plot.AppendCurve(c);
  return c;
}

PlotTextRec& Text(MultiplePlotRec& plot, const std::string& text, SmallInt left, SmallInt top) {
  // The full text goes to theText and its first 80 characters to theText80. The list holds
  // pointers, so the returned reference stays good when more texts are added.
  auto t = std::make_unique<PlotTextRec>();
  t->theText = text;
  t->theText80 = text.substr(0, 80);
  t->theRect = SmallRect{left, top, static_cast<SmallInt>(left + 120), static_cast<SmallInt>(top + 16)};
  t->ColorNo = 2;
  t->SizeNo = 12;
  t->FontNo = 1;
  t->StyleNo = 1;
  t->Opaque = true;
  t->Box = true;
  plot.PlotTextList.push_back(std::move(t));
  return *plot.PlotTextList.back();
}

PlotObjectRec& Object(std::vector<std::unique_ptr<PlotObjectRec>>& list, PlotObjecttype kind, SmallRect rect) {
  // Serves the plots and the diagram alike, as the caller names the list. Both rectangles start
  // out equal. The list owns the record, and the reference remains valid when the vector grows,
  // since only the pointers move.
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = kind;
  o->theRect = rect;
  o->myCopyRect = rect;
  o->LineNo = 1;
  o->LineColor = 0x0000FF;
  o->FillColor = 0x00FFFF;
  o->AspectRatio = 1.0f;
  o->Curvature = 3;
  list.push_back(std::move(o));
  return *list.back();
}

void BuildPlots() {
  // An X-Y plot of two curves from the Parametric table, one on the right
  // scale with error bars, with a legend, a long text, an axis title and objects.
  MultiplePlotRec& xy = *CreateMPRPtr();
  xy.UserCaption = "Pressures";
  PlotInfoRec* first = Curve(xy, Both, TableKindParametric, 1, 3, 2);
  // One value for each of the three points. The second set below is half of the first, in keeping
  // with the flag that says the upper and lower ones are not identical.
  first->Uncertainty[1] = {0.1L, 0.2L, 0.3L};
  first->DoUncertainty[1] = true;
  first->MUncertainty[1] = {0.05L, 0.1L, 0.15L};
  first->IdenticalUpperandLowerUncertainty = false;
  first->UncertValueConst[1] = 0.5L;
  PlotInfoRec* second = Curve(xy, Lines, TableKindParametric, 1, 3, -1);
  second->YScale = 2;
  // The right scale has a range of its own; the curve's values 1, 0 and -1 lie well inside it.
  second->MinV[1] = -10;
  second->MaxV[1] = 10;
  second->Interval[1] = 2;
  second->LineNo = 3;
  second->ColorNo = 6;
  PlotTextRec& legend = Text(xy, "Y vs X", 300, 40);
  legend.LegendPlotNo = 1;
  // 44 + 150 = 194 characters, more than twice what theText80 takes, so the whole text is found
  // only in theText.
  Text(xy, std::string("A note long enough for three stored pieces: ") + std::string(150, 'n'), 80, 200).Angle = 45;
  PlotTextRec& title = Text(xy, "Pressure [kPa]", 10, 100);
  title.IsAxisTitle = 3;
  title.Orientation = Vertical;
  title.Angle = 90;
  PlotTextRec& live = Text(xy, "X = 2.5", 200, 250);
  live.VarNo = 1;
  live.ShowVarName = live.ShowVarUnits = live.AutoVarUpdate = true;
  PlotObjectRec& arrow = Object(xy.PlotObjectList, PLine, SmallRect{100, 100, 180, 140});
  arrow.ArrowHead = ArrowHeadType::Filled;
  arrow.SingleArrow = true;
  Object(xy.PlotObjectList, PBox, SmallRect{40, 60, 90, 90}).FillStyleNo = 2;
  PlotObjectRec& poly = Object(xy.PlotObjectList, PPolyLine, SmallRect{10, 10, 60, 60});
  poly.NPts = 3;
  // The point array always gets its full size, while NPts says how many points count. The rest are
  // zero.
  poly.Pts.assign(PolyLinePointCount, TPoint{0, 0});
  poly.Pts[0] = {10, 10};
  poly.Pts[1] = {60, 10};
  poly.Pts[2] = {35, 60};
  PlotObjectRec& picture = Object(xy.PlotObjectList, PMeta, SmallRect{250, 150, 330, 210});
  picture.Picture = {'P', 'I', 'C', 1, 2, 3};
  // Has to equal the number of picture bytes, here six.
  picture.aMetaSize = 6;
  PlotWInfoRec& axes = xy.PlotWInfo;
  axes.AutoAxisScaling[1] = true;
  axes.AxisColorNo[2] = 5;
  axes.AxisSizeNo[2] = 14;
  axes.ReverseScale[3] = true;
  axes.ShiftAxis[1] = 12;
  axes.ScaleAxisBy[2] = 3;
  axes.Angle[0] = 30;
  axes.GridLineNo = 2;
  axes.Description = "two pressures";
  axes.PrintDescription = true;
  axes.TabColor = 0x80FF00;
  axes.UnitSettings = PlotUnitsDefined | SIPlot | kPPlot;
  // Twelve different numbers, so two entries that changed places would be noticed.
  for (int i = 0; i < 12; ++i) axes.MinMaxVarNo[i] = static_cast<SmallInt>(i + 1);

  // Contour, 3-D and banded plots of the lookup table.
  MultiplePlotRec& contour = *CreateMPRPtr();
  contour.UserCaption = "Isotherms";
  PlotInfoRec* iso = Curve(contour, ContourPlot, TableKindLookup, 1, 9, 3);
  iso->ContourVarNo = 2;
  iso->ContourVarAxisName = "k";
  iso->ContourColorVarName = "T";
  Text(contour, "k [W/m-K]", 320, 30).LegendPlotNo = 1;
  MultiplePlotRec& surface = *CreateMPRPtr();
  surface.UserCaption = "Surface";
  Curve(surface, Plot3D, TableKindLookup, 1, 9, 0.5L)->ContourVarNo = 2;
  surface.PlotWInfo.PlotWindowWidth = 500;
  surface.PlotWInfo.PlotWindowHeight = 400;
  MultiplePlotRec& bands = *CreateMPRPtr();
  bands.UserCaption = "Bands";
  Curve(bands, BandedPlot, TableKindLookup, 1, 16, 1);
  bands.PlotWInfo.BandedLegend = true;

  // A property plot of a substance with an overlay from the Arrays table.
  MultiplePlotRec& property = *CreateMPRPtr();
  property.UserCaption = "Water T-s";
  property.PlotWInfo.SubstanceNo = 1;
  // Table kind 0 means that the points belong to no table; only the third curve, the overlay, is
  // tied to one.
  Curve(property, Lines, 0, 0, 20, 4);
  Curve(property, Lines, 0, 0, 20, 5);
  Curve(property, Symbols, TableKindArrays, 1, 2, 1)->SymbolNo = 5;

  // A bar plot of the Integral table and a polar plot.
  MultiplePlotRec& bars = *CreateMPRPtr();
  bars.UserCaption = "Bars";
  Curve(bars, Bars, TableKindIntegral, 1, 3, 2);
  MultiplePlotRec& polar = *CreateMPRPtr(true);
  polar.UserCaption = "Polar";
  // Refers to the second Parametric table, whose two rows match the two points.
  Curve(polar, PolarPlot, TableKindParametric, 2, 2, 1);
}

// ---- diagram -------------------------------------------------------------------------------

DiagramTextRec& DiagramText(DiagTextType type, SmallInt varNo, const std::string& text, SmallInt left,
                            SmallInt windowNo = 0) {
  // Adds a text item and returns it for further changes. Window 0 is the default; items for
  // another diagram window pass its number.
  auto item = std::make_unique<DiagramTextRec>();
  item->TextType = type;
  item->VarNo = varNo;
  item->theText = text;
  item->theRect = SmallRect{left, 30, 9999, 9999};  // the extent is measured when drawn
  item->WindowNo = windowNo;
  // An input shows its variable's value as the variable's format gives it.
  if (type == inputvar && varNo >= 1 && varNo <= MainBlock->NVars) {
    const VariableRec& v = *MainBlock->Variable[static_cast<std::size_t>(varNo)];
    // For a numeric input this replaces the text passed in. The slider below is given an empty
    // text and still shows the value of variable 2. Only a string variable or another type of item
    // keeps its text. Variables are numbered from 1, hence the range test.
    if (!v.isStringVar) item->theText = FormatValue(v.DisplayF, v.Value);
  }
  item->SizeNo = 10;
  item->FontNo = 1;
  item->TextColor = 0x112233;
  item->FillColor = clWhite;
  DiagramLists.TextList.push_back(std::move(item));
  return *DiagramLists.TextList.back();
}

void BuildDiagram() {
  TDiagramLists& d = DiagramLists;
  d.Main.Window.GridSpacingX = 12;
  d.Main.Window.GridSpacingY = 8;
  d.Main.Window.DrawGrid = true;
  d.Main.Window.ToolBarLeft = 30;
  d.Main.Window.ToolBarTop = 40;

  DiagramText(justtext, 0, "Pump station", 10).Box = true;
  DiagramText(inputvar, 1, "2.5", 100).ShowVar = true;
  // The drop-down and the slider that follows are both inputs for variable 2.
  DiagramTextRec& choice = DiagramText(inputvar, 2, "1", 200);
  choice.DropDown = std::make_unique<TDropDown>();
  choice.DropDown->Items = {"3.5", "7", "x//1.5"};
  choice.DropDown->ItemIndex = 1;
  choice.FillColor = 0xFF0000;
  DiagramTextRec& slider = DiagramText(inputvar, 2, "", 300);
  slider.HasSlider = true;
  slider.IntegersOnly = true;
  slider.SliderWidth = 150;
  slider.SliderShowValue = true;
  DiagramTextRec& out = DiagramText(outputvar, 3, "5", 400);
  out.WithUnits = true;
  out.Justification = 1;
  // Belongs to window 1, the number given to the hot area below.
  DiagramText(outputvar, 1, "2.5", 20, 1);

  auto area = std::make_unique<HotAreaRec>();
  area->Name = "Pump";
  area->theRect = SmallRect{50, 60, 150, 120};
  // The text item above and the rich text note further down carry this number too.
  area->WindowNo = 1;
  area->Left = 30;
  area->Top = 40;
  area->Width = 500;
  area->Height = 350;
  area->GotoCaption = "Details";
  area->UpaLevelCaption = "Back";
  area->GotoDRect = SmallRect{5, 5, 80, 25};
  area->UpaLevelRect = SmallRect{90, 5, 160, 25};
  area->Window.ToolBarLeft = 20;
  area->Window.ToolBarTop = 25;
  d.HotAreaList.push_back(std::move(area));

  const TButtonType kinds[] = {PlotBButton, LinkBButton, PrintBButton, MovieBButton,
                               CalcBButton, HelpBButton, SaveBButton,  LoadBButton};
  // The buttons stand in a row: 70 wide at steps of 80, from 10 to 570, with gaps of 10.
  Integer left = 10;
  for (TButtonType kind : kinds) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = kind;
    b->Caption = kind == MovieBButton ? "" : "Go " + std::to_string(kind);
    // Only the link, help, save and load buttons name a file; the others leave it empty.
    b->LinkButtonFileName = kind == LinkBButton || kind == HelpBButton || kind == SaveBButton || kind == LoadBButton
                                ? "other.zov"
                                : "";
    b->Left = b->HoldLeft = left;
    b->Top = b->HoldTop = 300;
    b->Width = 70;
    b->Height = 24;
    b->Tag = kind == PlotBButton ? 1 : kind == PrintBButton ? 5 : 0;
    b->LinkButtonNo = kind == SaveBButton || kind == LoadBButton ? 6 : 0;
    left += 80;
    d.ButtonList.push_back(std::move(b));
  }

  auto box = std::make_unique<TmyCheckBox>();
  box->Caption = "Include losses";
  box->Checked = true;
  box->DoWhenChecked = {"Loss = 0.1", "CALL Leak(X : Z)"};
  box->DowhenNotChecked = {"Loss = 0"};
  box->ExecuteonChange = true;
  box->HoldLeft = 500;
  box->HoldTop = 20;
  box->Width = 120;
  box->Height = 20;
  box->FontSize = 9;
  box->FontStyle = FontStyleBold;
  box->Color = 0xEEEEEE;
  d.CheckButtonList.push_back(std::move(box));
  auto group = std::make_unique<TmyRadioGroup>();
  group->Caption = "Fluid";
  group->Items = {"Water", "Air", "Steam"};
  // One list of equations for each item, in the same order as Items, so the two must grow
  // together.
  group->DowhenChecked = {{"F$ = 'water'"}, {"F$ = 'air'"}, {"F$ = 'steam'"}};
  group->ItemIndex = 1;
  group->Columns = 2;
  group->HoldLeft = 500;
  group->HoldTop = 60;
  group->Width = 140;
  group->Height = 80;
  group->FontSize = 9;
  group->NativeColor = 0xDDDDDD;
  d.RadioGroupList.push_back(std::move(group));

  // The order of these objects matters: the group below picks the box and the circle by their
  // positions 1 and 2.
  PlotObjectRec& line = Object(d.ObjectList, PLine, SmallRect{10, 400, 200, 420});
  line.ArrowHead = ArrowHeadType::Open;
  line.LineNo = 2;
  Object(d.ObjectList, PBox, SmallRect{220, 400, 300, 460}).FillStyleNo = 1;
  Object(d.ObjectList, PCircle, SmallRect{320, 400, 380, 460});
  PlotObjectRec& picture = Object(d.ObjectList, PMeta, SmallRect{400, 400, 480, 460});
  picture.Picture = {'E', 'M', 'F', 0, 9};
  picture.aMetaSize = 5;
  PlotObjectRec& plotPicture = Object(d.ObjectList, PMeta, SmallRect{500, 400, 580, 460});
  plotPicture.Picture = {'P', 'L', 'O', 'T'};
  plotPicture.aMetaSize = 4;
  plotPicture.DiagPlotWindowNo = 2;
  PlotObjectRec& note = Object(d.ObjectList, PRTF, SmallRect{10, 480, 200, 540});
  note.RichText = "{\\rtf1\\ansi a note}";
  note.WindowNo = 1;
  // A closed polygon.
  PlotObjectRec& poly = Object(d.ObjectList, PPolyLine, SmallRect{220, 480, 300, 540});
  poly.SingleArrow = false;
  poly.NPts = 4;
  poly.Pts.assign(PolyLinePointCount, TPoint{0, 0});
  poly.Pts[0] = {220, 480};
  poly.Pts[1] = {300, 480};
  poly.Pts[2] = {300, 540};
  poly.Pts[3] = {220, 540};
  // A group of the box and the circle, the first text item and the check box;
  // its rectangle is measured from its members when drawn.
  PlotObjectRec& grouped = Object(d.ObjectList, PGroup, SmallRect{0, 0, 0, 0});
  grouped.HasGroupList = true;
  // Exactly one of the three pointers is given in each call; the other two are null. The entries
  // only refer to the records, which the diagram's lists own.
  auto member = [](PlotObjectRec* o, DiagramTextRec* t, TmyCheckBox* c) {
    GroupMemberEntry e;
    e.Object = o;
    e.Text = t;
    e.CheckBox = c;
    return e;
  };
  GroupMemberEntry marker;
  marker.EntryKind = GroupMemberEntry::Marker;
  // The markers divide the entries by kind: two objects, then one text item, then an empty part
  // between two adjacent markers, then the check box. Leaving out a marker would move the check
  // box into another part.
  grouped.GroupMembers = {member(d.ObjectList[1].get(), nullptr, nullptr),
                          member(d.ObjectList[2].get(), nullptr, nullptr),
                          marker,
                          member(nullptr, d.TextList[0].get(), nullptr),
                          marker,
                          marker,
                          member(nullptr, nullptr, d.CheckButtonList[0].get())};
  // Membership is kept on both sides, so each member gets a pointer back to its group. The null
  // tests let every entry go through the same three lines.
  for (const GroupMemberEntry& e : grouped.GroupMembers) {
    if (e.Object) e.Object->InGroup = &grouped;
    if (e.Text) e.Text->inGroup = &grouped;
    if (e.CheckBox) e.CheckBox->inGroup = &grouped;
  }
  d.ReportRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Report of the pump: X = ##01_1_2.5##99\\par}";
}

// ---- settings ------------------------------------------------------------------------------

void BuildSettings() {
  // Index 1 is the first variable; the same one is entered below as the first measured variable,
  // with the same uncertainty of 0.01.
  VariableRec& x = *MainBlock->Variable[1];
  x.SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
  x.SetExtra(&VariableExtrasRec::RelativeUC, true);
  x.SetExtra(&VariableExtrasRec::UncertaintyPos, 1);
  // The counts say how many entries of the arrays are in use. These are filled from index 1, so
  // two measured variables occupy 1 and 2.
  UncertaintySettings.NMeasured = 2;
  UncertaintySettings.NCalculated = 1;
  UncertaintySettings.MeasuredVarNos[1] = 1;
  UncertaintySettings.MeasuredVarNos[2] = 2;
  UncertaintySettings.CalculatedVarNos[1] = 3;
  UncertaintySettings.Values[1] = 0.01L;
  UncertaintySettings.Flags[1] = 1;
  IntegralStepInfo.IntegralCutEveryNSteps = 7;
  // The fixed step of 0.01 lies between the smallest and the largest step.
  IntegralStepInfo.IntegralMinStep = 0.001L;
  IntegralStepInfo.IntegralMaxStep = 0.5L;
  IntegralStepInfo.IntegralFixedStep = 0.01L;
  IntegralStepInfo.RichardsonExtrap = true;

  MinMaxSettings.Maximize = 1;
  MinMaxSettings.ObjectiveVar = 2;
  // The limit is held in two fields, and both get the same number here.
  MinMaxSettings.MaxCallsWord = 900;
  MinMaxSettings.MaxCalls = 900;
  MinMaxSettings.RelTolerance = 1E-6L;
  // Matches the two entries filled below, again from index 1.
  MinMaxSettings.IndepCount = 2;
  MinMaxSettings.IndepVars[1] = 1;
  MinMaxSettings.IndepVars[2] = 5;
  MinMaxSettings.Method = 3;
  MinMaxSettings.StopIfError = true;
  MinMaxSettings.MutationSlider = 5;
  MinMaxSettings.Individuals = 64;
  MinMaxSettings.Generations = 256;

  CustomColors = {"ColorA=FF8000", "ColorB=00FF80", "ColorC=123456"};
  ActiveFormatInfo.ConditionNumberMaxExp = 9;

  DocumentWindows.Read = true;
  // Each window gets its own position but the same size of 400 by 300: number 4 runs from 40, 20
  // to 440, 320. Windows 1, 4, 7 and so on are shown and take their number as their order; the
  // hidden ones get 0.
  for (Integer i = 1; i <= DocumentWindowCount; ++i) {
    DocumentWindowRec& rec = DocumentWindows.Records[i];
    rec.Left = static_cast<SmallInt>(10 * i);
    rec.Top = static_cast<SmallInt>(5 * i);
    rec.Right = static_cast<SmallInt>(400 + 10 * i);
    rec.Bottom = static_cast<SmallInt>(300 + 5 * i);
    rec.Shown = i % 3 == 1;
    rec.Order = static_cast<SmallInt>(rec.Shown ? i : 0);
  }
  // Two 16 bit numbers share one field, the first in the low half: 2 | (3 << 16) is 196610.
  DocumentWindows.Records[4].Extra1 = 2 | (3 << 16);  // Parametric runs 2..3
  DocumentWindows.Records[4].Extra3 = 3;
  DocumentWindows.Records[7].Extra1 = 15 | (25 << 16);  // Diagram offset
  DocumentWindows.Records[9].Extra3 = 2;                // the second plot in front
  DocumentWindows.Active = -7;
}

}  // namespace everything_fixture

// Replaces the model's global state step by step; each step uses what the earlier ones left, so
// they cannot be reordered freely.
void BuildEverythingModel() {
  using namespace everything_fixture;
  BuildFixtureModel();
  VariableRec& fluid = AddFixtureVariable(*MainBlock, "F$", 0, "");
  // A document keeps no value of a string variable: it reads back as 1.
  fluid.isStringVar = true;
  fluid.Value = fluid.Guess = 1;
  fluid.DisplayF.Style = 4;
  // Taken while F$ is still the last variable. After t and h are added, NVars no longer gives its
  // number.
  const Integer stringVar = MainBlock->NVars;
  // The variables of the Integral table's columns, in use as the
  // equations that integrate them would leave them.
  AddFixtureVariable(*MainBlock, "t", 1, "s");
  AddFixtureVariable(*MainBlock, "h", 0.5L, "m");
  // Both names exist already, so this finds them instead of adding more. BuildTables depends on
  // that, as it counts back from NVars to reach them.
  FindOrAddVariable("t", 0, 0);
  FindOrAddVariable("h", 0, 0);
  // Drops any error the steps so far may have recorded, so it is not mistaken for one of a later
  // step.
  ClearErrorState();
  // Variables are numbered from 1, so the list needs one place more than there are variables.
  VariableComments.resize(static_cast<std::size_t>(MainBlock->NVars) + 1);
  BuildTables(stringVar);
  BuildPlots();
  BuildDiagram();
  BuildSettings();
  CurrentBlock = MainBlock;
}

// Boils the global model down to sizes. Equal counts show that nothing was lost or doubled, but
// not that the contents agree.
ModelCounts CountModel() {
  ModelCounts c;
  c.Tables.assign(NTableKinds, 0);
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    // A kind without an open store keeps the 0 it was given above. Kinds count from 1 and the
    // vector from 0, hence kind - 1.
    if (!TableStores[kind]) continue;
    c.Tables[static_cast<std::size_t>(kind - 1)] = TableStores[kind]->Tables.size();
    for (const MultipleTableRec* t : TableStores[kind]->Tables) {
      // The tables built above add 3 + 2 + 3 + 0 + 2 + 3 = 13 rows, and 3 + 1 + 3 + 2 + 2 + 2 = 13
      // columns. The lookup table without rows still counts with its two columns.
      c.Rows += static_cast<std::size_t>(t->NR);
      for (const TDataLink* l = t->FirstLink; l; l = l->Next) ++c.Columns;
    }
  }
  c.Plots = PlotList.size();
  for (const auto& p : PlotList) {
    // The seven plots built above hold 2 + 1 + 1 + 1 + 3 + 1 + 1 = 10 curves.
    c.Curves += static_cast<std::size_t>(p->CurveCount());
    c.PlotTexts += p->PlotTextList.size();
    c.PlotObjects += p->PlotObjectList.size();
  }
  const TDiagramLists& d = DiagramLists;
  c.DiagramTexts = d.TextList.size();
  for (const auto& t : d.TextList)
    if (t->DropDown) c.DropDownLines += t->DropDown->Items.size();
  c.Buttons = d.ButtonList.size();
  c.CheckBoxes = d.CheckButtonList.size();
  c.RadioGroups = d.RadioGroupList.size();
  c.HotAreas = d.HotAreaList.size();
  c.DiagramObjects = d.ObjectList.size();
  // Markers are counted along with the members, so the group built above gives 7 although it has
  // four members.
  for (const auto& o : d.ObjectList) c.GroupMembers += o->GroupMembers.size();
  c.ReportBytes = d.ReportRtf.size();
  c.CustomColours = CustomColors.size();
  // Without a main block the count is 0.
  c.MainVariables = static_cast<std::size_t>(MainBlock ? MainBlock->NVars : 0);
  for (const BlockRec* b : BlockList)
    if (b && !b->isExternal) ++c.Blocks;
  // Includes the unused place at index 0, so after BuildEverythingModel it is one more than the
  // number of main variables.
  c.Comments = VariableComments.size();
  return c;
}

// Lets GoogleTest show the counts by name when a comparison fails, in place of raw bytes. The
// table counts come first, in the order of their kinds.
std::ostream& operator<<(std::ostream& out, const ModelCounts& c) {
  out << "tables";
  for (std::size_t n : c.Tables) out << ' ' << n;
  return out << ", rows " << c.Rows << ", columns " << c.Columns << ", plots " << c.Plots << ", curves " << c.Curves
             << ", plot texts " << c.PlotTexts << ", plot objects " << c.PlotObjects << ", diagram texts "
             << c.DiagramTexts << ", drop-down lines " << c.DropDownLines << ", buttons " << c.Buttons
             << ", check boxes " << c.CheckBoxes << ", radio groups " << c.RadioGroups << ", hot areas "
             << c.HotAreas << ", diagram objects " << c.DiagramObjects << ", group members " << c.GroupMembers
             << ", report " << c.ReportBytes << ", colours " << c.CustomColours << ", variables "
             << c.MainVariables << ", blocks " << c.Blocks << ", comments " << c.Comments;
}
