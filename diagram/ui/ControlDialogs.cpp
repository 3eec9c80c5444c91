/*
 * Runs the property dialogs of a diagram's check boxes, radio groups and hot areas. The check box
 * and radio dialogs work on fields of their own, which FormActivate shows and OKBtnClick writes
 * back, while the hot area dialog edits the caller's record directly. The radio dialog also keeps
 * a Preview record: changes to captions, size and style go there, ShowPreview redraws from it, and
 * OK takes the result over into the fields. Names typed for check boxes and radio groups lead to
 * property variables, whose numbers OK stores; the place and size boxes of a hot area take either
 * a number or a variable's name.
 */
#include "diagram/ui/ControlDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Globals.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramDialogRules.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/ItemDialogSupport.h"
#include "uikit/ObjectDialogs.h"

namespace {

// Without wrapping, a line on screen is exactly one line of statements.
QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(name);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  return m;
}

// An empty list gives an empty text, and no line break follows the last line.
QString Lines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const std::string& s : lines) l << DlgText(s);
  return l.join('\n');
}

// "Left" and "Top" of the control dialogs: whole numbers, at least 0.
Boolean ReadPlace(QLineEdit* field, Integer& value) {
  const std::optional<Integer> v = ReadWhole16(DlgString(field->text()));
  // 0 is accepted; -1 and text that is no whole number are refused. The caller's value is written
  // only on success.
  if (!v || *v < 0) {
    RefuseField(field);
    return false;
  }
  value = *v;
  return true;
}

// The name of a control: its property variables, or a refusal.
Boolean TakeName(QLineEdit* field, NamedItemKind kind, std::vector<Integer>& numbers) {
  // The numbers come back in the order of the kind's suffixes, which the OKBtnClick methods rely
  // on when they pick entries by index.
  if (MakePropertyVariables(DlgString(field->text()), NamedItemSuffixes(kind), numbers)) return true;
  RefuseField(field);
  return false;
}

// Works back from the name of the Left variable to the name of the control. Numbers below 1 mean
// no variable and give an empty text.
QString NameOfLeftVariable(Integer varNo, NamedItemKind kind) {
  if (varNo < 1) return {};
  return DlgText(NamedItemNameFromVariable(kind, MainVariableName(varNo)));
}

// The labels and boxes go back through the reference parameters because the dialog keeps them as
// members: the labels are underlined once the control has a name, and the boxes are read on OK.
QGroupBox* PlaceGroup(QWidget* parent, QLabel*& leftL, QLineEdit*& leftE, QLabel*& topL, QLineEdit*& topE) {
  auto* g = new QGroupBox("Location", parent);
  auto* grid = new QGridLayout(g);
  leftL = new QLabel("Left", g);
  topL = new QLabel("Top", g);
  leftE = Edit(g, "LeftE", 56);
  topE = Edit(g, "TopE", 56);
  grid->addWidget(leftL, 0, 0);
  grid->addWidget(leftE, 0, 1);
  grid->addWidget(topL, 1, 0);
  grid->addWidget(topE, 1, 1);
  return g;
}

}  // namespace

// ---- check boxes ----

TCheckBoxDlg::TCheckBoxDlg(QWidget* parent) : TDlgForm(parent) {
  // The global flag stays up until the destructor runs, however the dialog is closed.
  ItemDialogOpen = true;
  setObjectName("CheckBoxDlg");
  setWindowTitle("Check Box Characteristics");
  HelpContext = 480;
  myCaption = Edit(this, "myCaption");
  myCaption->setMaxLength(255);
  QGroupBox* place = PlaceGroup(this, LeftL, LeftE, TopL, TopE);
  auto* font = new QGroupBox("Font", this);
  auto* fontRow = new QHBoxLayout(font);
  SpinSize = Spin(font, "SpinSize", 5, 44, 12);
  TextColorBox = Button(font, "Color", "TextColorBox");
  BoldB = Check(font, "Bold", "BoldB");
  ItalicB = Check(font, "Italic", "ItalicB");
  for (QWidget* w : std::initializer_list<QWidget*>{SpinSize, TextColorBox, BoldB, ItalicB}) fontRow->addWidget(w);
  Memo1 = Memo(this, "Memo1");
  Memo2 = Memo(this, "Memo2");
  auto* nameGB = new QGroupBox("Name", this);
  NameEdit = Edit(nameGB, "NameEdit");
  NameEdit->setMaxLength(20);
  (new QHBoxLayout(nameGB))->addWidget(NameEdit);
  HideB = Check(this, "Hide", "HideB");
  ExecuteB = Check(this, "Execute ZOV commands when check status is changed", "ExecuteB");
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  DeleteBtn = Button(this, "Delete", "DeleteBtn");

  auto* all = new QVBoxLayout(this);
  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(new QLabel("Caption", this));
  captionRow->addWidget(myCaption, 1);
  all->addLayout(captionRow);
  auto* row = new QHBoxLayout;
  row->addWidget(place);
  row->addWidget(font);
  row->addWidget(nameGB);
  all->addLayout(row);
  all->addWidget(new QLabel("Include the following ZOV statements when unchecked", this));
  all->addWidget(Memo1);
  all->addWidget(new QLabel("Include the following ZOV statements when checked", this));
  all->addWidget(Memo2);
  all->addWidget(ExecuteB);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HideB);
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn}) buttons->addWidget(b);
  all->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(ControlDeleteResult); });
  // PickColor is given theFontColor itself, so OKBtnClick has no colour to read.
  connect(TextColorBox, &QPushButton::clicked, this, [this] { PickColor(this, TextColorBox, theFontColor); });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] {
    // Left, Top and Hide are the properties that get variables through the name. The underline
    // shows this as soon as the name is not blank.
    const bool named = !TrimText(DlgString(NameEdit->text())).empty();
    for (QWidget* w : std::initializer_list<QWidget*>{LeftL, TopL, HideB}) Underline(w, named);
  });
}

TCheckBoxDlg::~TCheckBoxDlg() { ItemDialogOpen = false; }

void TCheckBoxDlg::FormActivate() {
  DeleteBtn->setVisible(!isNew);
  // A new check box ignores what the caller left in these fields. theCaption is not reset and is
  // shown as given.
  if (isNew) {
    theLeft = theTop = 10;
    theFontColor = 0;
    FontSize = 12;
    Bold = true;
    Italic = Hide = ExecuteonChange = false;
    Name.clear();
  }
  myCaption->setText(DlgText(theCaption));
  LeftE->setText(QString::number(theLeft));
  TopE->setText(QString::number(theTop));
  PaintSwatch(TextColorBox, theFontColor);
  SpinSize->setValue(FontSize);
  BoldB->setChecked(Bold);
  ItalicB->setChecked(Italic);
  HideB->setChecked(Hide);
  ExecuteB->setChecked(ExecuteonChange);
  NameEdit->setText(DlgText(Name));
  // For an existing control the name is rebuilt from its Left variable and replaces the stored
  // Name in the box.
  if (!isNew && VarNo[0] > 0) NameEdit->setText(NameOfLeftVariable(VarNo[0], NamedItemKind::CheckBox));
}

void TCheckBoxDlg::OKBtnClick() {
  MarkDiagramChanged();
  Integer left = 0, top = 0;
  // The test stops at the first refusal, so Top is not looked at until Left is good. The values
  // stay in locals until all checks have passed.
  if (!ReadPlace(LeftE, left) || !ReadPlace(TopE, top)) return;
  const std::string caption = DlgString(myCaption->text());
  // A check box must have a caption, whereas a radio group may go without.
  if (caption.empty()) {
    RefuseField(myCaption);
    return;
  }
  std::vector<Integer> numbers;
  // The last check, so property variables are asked for only once the other boxes are good.
  if (!TakeName(NameEdit, NamedItemKind::CheckBox, numbers)) return;
  theLeft = left;
  theTop = top;
  theCaption = caption;
  FontSize = SpinSize->value();
  Hide = HideB->isChecked();
  Name = DlgString(NameEdit->text()).substr(0, 30);
  Bold = BoldB->isChecked();
  Italic = ItalicB->isChecked();
  ExecuteonChange = ExecuteB->isChecked();
  // Entries 0, 1 and 2 belong to Left, Top and Hide. A shorter list leaves the rest at 0, meaning
  // no variable.
  VarNo[0] = numbers.size() > 0 ? numbers[0] : 0;
  VarNo[1] = numbers.size() > 1 ? numbers[1] : 0;
  VarNo[2] = VarNo[3] = 0;
  HideVarNo = numbers.size() > 2 ? numbers[2] : 0;
  if (HideVarNo > 0) SetMainVariableStart(HideVarNo, 0, false);
  accept();
}

// ---- radio groups ----

TRadioDlg::TRadioDlg(QWidget* parent) : TDlgForm(parent) {
  ItemDialogOpen = true;
  setObjectName("RadioDlg");
  setWindowTitle("Radio Button Characteristics");
  HelpContext = 481;
  // One slot for each of the at most 8 buttons that SpinButtons allows. SelectButton indexes the
  // list by button number without testing its size, so it must never be shorter than the number of
  // buttons.
  doWhenChecked.resize(8);
  GroupCaption = Edit(this, "GroupCaption");
  GroupCaption->setMaxLength(255);
  SpinButtons = Spin(this, "SpinButtons", 2, 8, 3);
  SpinColumns = Spin(this, "SpinColumns", 1, 8, 1);
  auto* place = new QGroupBox("Location", this);
  auto* placeGrid = new QGridLayout(place);
  LeftL = new QLabel("Left", place);
  TopL = new QLabel("Top", place);
  LeftE = Edit(place, "LeftE", 56);
  TopE = Edit(place, "TopE", 56);
  WidthE = Edit(place, "WidthE", 56);
  HeightE = Edit(place, "HeightE", 56);
  placeGrid->addWidget(LeftL, 0, 0);
  placeGrid->addWidget(LeftE, 0, 1);
  placeGrid->addWidget(new QLabel("Width", place), 0, 2);
  placeGrid->addWidget(WidthE, 0, 3);
  placeGrid->addWidget(TopL, 1, 0);
  placeGrid->addWidget(TopE, 1, 1);
  placeGrid->addWidget(new QLabel("Height", place), 1, 2);
  placeGrid->addWidget(HeightE, 1, 3);
  auto* font = new QGroupBox("Font", this);
  auto* fontRow = new QHBoxLayout(font);
  SpinSize = Spin(font, "SpinSize", 8, 18, 10);
  TextColorBox = Button(font, "Color", "TextColorBox");
  BoldB = Check(font, "Bold", "BoldB");
  ItalicB = Check(font, "Italic", "ItalicB");
  BackColorBox = Button(font, "Color", "BackColorBox");
  for (QWidget* w : std::initializer_list<QWidget*>{SpinSize, TextColorBox, BoldB, ItalicB, BackColorBox})
    fontRow->addWidget(w);
  auto* nameGB = new QGroupBox("Name", this);
  NameEdit = Edit(nameGB, "NameEdit");
  NameEdit->setMaxLength(20);
  (new QHBoxLayout(nameGB))->addWidget(NameEdit);
  HideB = Check(this, "Hide", "HideB");
  ExecuteB = Check(this, "Execute ZOV commands when check status is changed", "ExecuteB");
  // RadioGroup1 draws from this record through the pointer, so a change to Preview shows only
  // after SyncFromRecord. The values set here serve until FormActivate fills the record.
  Preview.Columns = 1;
  Preview.FontSize = 10;
  Preview.FontStyle = FontStyleBold;
  Preview.NativeColor = 0xFFFFFF;
  RadioGroup1 = new TDiagramRadioGroup(&Preview, this);
  RadioGroup1->setObjectName("RadioGroup1");
  ButtonGroup = new QGroupBox("Radio Button 1", this);
  ButtonGroup->setObjectName("ButtonGroup");
  auto* buttonCol = new QVBoxLayout(ButtonGroup);
  ButtonCaption = Edit(ButtonGroup, "ButtonCaption");
  Memo1 = Memo(ButtonGroup, "Memo1");
  buttonCol->addWidget(ButtonCaption);
  buttonCol->addWidget(Memo1);
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  DeleteBtn = Button(this, "Delete", "DeleteBtn");

  auto* all = new QVBoxLayout(this);
  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(new QLabel("Caption", this));
  captionRow->addWidget(GroupCaption, 1);
  captionRow->addWidget(new QLabel("Number of Radio Buttons", this));
  captionRow->addWidget(SpinButtons);
  captionRow->addWidget(new QLabel("Number of Columns", this));
  captionRow->addWidget(SpinColumns);
  all->addLayout(captionRow);
  auto* row = new QHBoxLayout;
  row->addWidget(place);
  row->addWidget(font);
  row->addWidget(nameGB);
  all->addLayout(row);
  all->addWidget(RadioGroup1, 0, Qt::AlignLeft);
  all->addWidget(ButtonGroup);
  all->addWidget(ExecuteB);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HideB);
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DeleteBtn}) buttons->addWidget(b);
  all->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { done(ControlDeleteResult); });
  // Buttons and columns share a handler because both decide the height of the preview.
  connect(SpinButtons, &QSpinBox::valueChanged, this, [this] { ButtonCountChange(); });
  connect(SpinColumns, &QSpinBox::valueChanged, this, [this] { ButtonCountChange(); });
  // ItemChosen counts from 0, SelectButton from 1.
  connect(RadioGroup1, &TDiagramRadioGroup::ItemChosen, this, [this](Integer i) { SelectButton(i + 1); });
  // textEdited comes from typing and not from setText, so SelectButton can load a caption without
  // it being written back.
  connect(ButtonCaption, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (LastButtonNo < 1 || LastButtonNo > static_cast<Integer>(Preview.Items.size())) return;
    Preview.Items[static_cast<std::size_t>(LastButtonNo - 1)] = DlgString(t);
    ShowPreview();
  });
  connect(GroupCaption, &QLineEdit::textEdited, this, [this](const QString& t) {
    Preview.Caption = DlgString(t);
    ShowPreview();
  });
  for (QLineEdit* e : {WidthE, HeightE})
    connect(e, &QLineEdit::textEdited, this, [this] {
      if (filling_) return;
      // Zero or unreadable text keeps the last good size in Preview. OKBtnClick takes the size
      // from there and not from the boxes.
      if (const auto w = ReadWhole16(DlgString(WidthE->text())); w && *w > 0) Preview.Width = *w;
      if (const auto h = ReadWhole16(DlgString(HeightE->text())); h && *h > 0) Preview.Height = *h;
      ShowPreview();
    });
  connect(SpinSize, &QSpinBox::valueChanged, this, [this](int v) {
    Preview.FontSize = v;
    ShowPreview();
  });
  // Both check boxes use this; connect keeps its own copy of the lambda, so it may go out of scope
  // here.
  auto style = [this] {
    Preview.FontStyle = static_cast<Byte>((BoldB->isChecked() ? FontStyleBold : 0) | (ItalicB->isChecked() ? FontStyleItalic : 0));
    ShowPreview();
  };
  connect(BoldB, &QCheckBox::toggled, this, style);
  connect(ItalicB, &QCheckBox::toggled, this, style);
  connect(TextColorBox, &QPushButton::clicked, this, [this] {
    // theFontColor is handed over for PickColor to change; the preview follows only when a choice
    // is reported.
    if (PickColor(this, TextColorBox, theFontColor)) {
      Preview.FontColor = theFontColor;
      ShowPreview();
    }
  });
  connect(BackColorBox, &QPushButton::clicked, this, [this] {
    if (PickColor(this, BackColorBox, BackColor)) {
      Preview.NativeColor = BackColor;
      ShowPreview();
    }
  });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] {
    const bool named = !TrimText(DlgString(NameEdit->text())).empty();
    // BackColorBox is underlined as well, because a named group also gets a variable for its fill
    // colour.
    for (QWidget* w : std::initializer_list<QWidget*>{LeftL, TopL, HideB, BackColorBox}) Underline(w, named);
  });
}

TRadioDlg::~TRadioDlg() { ItemDialogOpen = false; }

// The widget is shown at least 20 by 20, while Preview keeps the real numbers: a width of 5 is
// drawn as 20 but stored as 5.
void TRadioDlg::ShowPreview() {
  RadioGroup1->SyncFromRecord();
  RadioGroup1->setFixedSize(std::max<Integer>(Preview.Width, 20), std::max<Integer>(Preview.Height, 20));
  RadioGroup1->update();
}

void TRadioDlg::FormActivate() {
  filling_ = true;
  DeleteBtn->setVisible(!isNew);
  // A new group starts with three buttons in one column on white, in place of whatever the fields
  // held.
  if (isNew) {
    BackColor = 0xFFFFFF;
    theLeft = theTop = 10;
    theFontColor = 0;
    FontSize = 10;
    Bold = true;
    Italic = Hide = ExecuteonChange = false;
    Name.clear();
    Columns = 1;
    Items = {"Button 1", "Button 2", "Button 3"};
    theCaption.clear();
    theWidth = 457;
    theHeight = 100;
  }
  // Later edits change this copy, so cancelling leaves Items, Columns and the size fields as they
  // were.
  Preview.Items = Items;
  Preview.Columns = Columns;
  Preview.Caption = theCaption;
  Preview.FontSize = FontSize;
  Preview.FontColor = theFontColor;
  Preview.NativeColor = BackColor;
  Preview.FontStyle = static_cast<Byte>((Bold ? FontStyleBold : 0) | (Italic ? FontStyleItalic : 0));
  Preview.Width = theWidth;
  Preview.Height = theHeight;
  Preview.ItemIndex = 0;
  {
    // With signals on, setValue would run ButtonCountChange, which works out Preview.Height anew
    // and would lose the stored height. The blockers end with this block.
    const QSignalBlocker b1(SpinButtons), b2(SpinColumns), b3(SpinSize), b4(BoldB), b5(ItalicB);
    SpinButtons->setValue(static_cast<int>(std::max<std::size_t>(Items.size(), 2)));
    SpinColumns->setValue(Columns);
    SpinSize->setValue(FontSize);
    BoldB->setChecked(Bold);
    ItalicB->setChecked(Italic);
  }
  GroupCaption->setText(DlgText(theCaption));
  LeftE->setText(QString::number(theLeft));
  TopE->setText(QString::number(theTop));
  WidthE->setText(QString::number(theWidth));
  HeightE->setText(QString::number(theHeight));
  PaintSwatch(TextColorBox, theFontColor);
  PaintSwatch(BackColorBox, BackColor);
  HideB->setChecked(Hide);
  ExecuteB->setChecked(ExecuteonChange);
  NameEdit->setText(DlgText(Name));
  if (!isNew && VarNo[0] > 0) NameEdit->setText(NameOfLeftVariable(VarNo[0], NamedItemKind::RadioGroup));
  filling_ = false;
  ShowPreview();
  // 0 means that Memo1 holds no button's statements yet, so SelectButton loads button 1 without
  // first saving the memo's old text.
  LastButtonNo = 0;
  SelectButton(1);
}

void TRadioDlg::SelectButton(Integer n) {
  // Buttons count from 1. An unknown number is ignored before anything is saved.
  if (n < 1 || n > static_cast<Integer>(Preview.Items.size())) return;
  // All buttons share one memo, so its text is stored under the button being left before the next
  // is loaded. Going from button 1 to 3 fills slot 0 and then shows slot 2.
  if (LastButtonNo > 0 && LastButtonNo <= 8)
    doWhenChecked[static_cast<std::size_t>(LastButtonNo - 1)] = StatementsFromMemo(DlgString(Memo1->toPlainText()), LastButtonNo);
  Preview.ItemIndex = n - 1;
  RadioGroup1->SyncFromRecord();
  ButtonCaption->setText(DlgText(Preview.Items[static_cast<std::size_t>(n - 1)]));
  ButtonGroup->setTitle(QString("Radio Button %1").arg(n));
  const auto& lines = doWhenChecked[static_cast<std::size_t>(n - 1)];
  // A button without statements shows a placeholder. It is ordinary memo text, so it goes through
  // StatementsFromMemo with the button's number when the button is left.
  Memo1->setPlainText(lines.empty() ? DlgText(RadioStatementsPlaceholder(n)) : Lines(lines));
  LastButtonNo = n;
}

void TRadioDlg::ButtonCountChange() {
  // Buttons are added and dropped at the end: going from 3 to 5 adds "Button 4" and "Button 5".
  // The statements of dropped buttons stay in doWhenChecked until OK, so raising the number again
  // brings them back, though with new captions.
  const std::size_t want = static_cast<std::size_t>(SpinButtons->value());
  while (Preview.Items.size() > want) Preview.Items.pop_back();
  while (Preview.Items.size() < want) Preview.Items.push_back("Button " + std::to_string(Preview.Items.size() + 1));
  Preview.Columns = SpinColumns->value();
  // Replaces any height typed before, since the rows needed depend on the buttons and columns.
  Preview.Height = RadioPreviewHeight(static_cast<Integer>(want), Preview.Columns, SpinSize->value());
  HeightE->setText(QString::number(Preview.Height));
  // The button being edited is gone, for example button 3 after going from 3 to 2. Clearing
  // LastButtonNo first keeps SelectButton from saving the memo under it.
  if (LastButtonNo > static_cast<Integer>(want)) {
    LastButtonNo = 0;
    SelectButton(1);
  }
  ShowPreview();
}

void TRadioDlg::OKBtnClick() {
  MarkDiagramChanged();
  Integer left = 0, top = 0;
  if (!ReadPlace(LeftE, left) || !ReadPlace(TopE, top)) return;
  std::vector<Integer> numbers;
  if (!TakeName(NameEdit, NamedItemKind::RadioGroup, numbers)) return;
  theLeft = left;
  theTop = top;
  theWidth = Preview.Width;
  theHeight = Preview.Height;
  // Selecting the current button again stores the memo, which is otherwise saved only on a move to
  // another button. Without this the statements typed last would be lost.
  SelectButton(LastButtonNo > 0 ? LastButtonNo : 1);
  ExecuteonChange = ExecuteB->isChecked();
  theCaption = DlgString(GroupCaption->text());
  Items = Preview.Items;
  Columns = Preview.Columns;
  FontSize = SpinSize->value();
  Bold = BoldB->isChecked();
  Italic = ItalicB->isChecked();
  Hide = HideB->isChecked();
  Name = DlgString(NameEdit->text()).substr(0, 30);
  // Drops the statements of buttons that no longer exist, so the list matches Items one to one.
  doWhenChecked.resize(Items.size());
  // Entries 0 to 3 belong to Left, Top, Hide and the fill colour; a missing entry is stored as 0,
  // meaning no variable.
  VarNo[0] = numbers.size() > 0 ? numbers[0] : 0;
  VarNo[1] = numbers.size() > 1 ? numbers[1] : 0;
  VarNo[2] = VarNo[3] = 0;
  HideVarNo = numbers.size() > 2 ? numbers[2] : 0;
  FillColorVarNo = numbers.size() > 3 ? numbers[3] : 0;
  if (HideVarNo > 0) SetMainVariableStart(HideVarNo, 0, false);
  accept();
}

// ---- hot areas ----

TModifyHotAreaDlg::TModifyHotAreaDlg(QWidget* parent, HotAreaRec& area, Integer entry)
    : TDlgForm(parent), aHotArea(area), Entry(entry) {
  // aHotArea is bound to the caller's record, which must outlive the dialog. Entry is the area's
  // own place in DiagramLists.HotAreaList, counted from 1.
  setObjectName("ModifyHotAreaDlg");
  setWindowTitle("Modify Hot Area Information");
  HelpContext = 222;
  NameBox = Edit(this, "NameBox");
  NameBox->setMaxLength(255);
  EnabledRB = Check(this, "Enabled", "EnabledRB");
  LeftBox = Edit(this, "LeftBox", 120);
  TopBox = Edit(this, "TopBox", 120);
  WidthBox = Edit(this, "WidthBox", 120);
  HeightBox = Edit(this, "HeightBox", 120);
  AccessedFromBox = new QComboBox(this);
  AccessedFromBox->setObjectName("AccessedFromBox");
  HomeButtonCB = Check(this, "Show navigation button", "HomeButtonCB");
  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  Delete = Button(this, "Delete", "Delete");

  auto* all = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Name:", this));
  nameRow->addWidget(NameBox, 1);
  nameRow->addWidget(EnabledRB);
  all->addLayout(nameRow);
  auto* boxes = new QHBoxLayout;
  auto* location = new QGroupBox("Location", this);
  auto* lg = new QGridLayout(location);
  lg->addWidget(new QLabel("Left", location), 0, 0);
  lg->addWidget(LeftBox, 0, 1);
  lg->addWidget(new QLabel("Top", location), 1, 0);
  lg->addWidget(TopBox, 1, 1);
  auto* size = new QGroupBox("Size", this);
  auto* sg = new QGridLayout(size);
  sg->addWidget(new QLabel("Width", size), 0, 0);
  sg->addWidget(WidthBox, 0, 1);
  sg->addWidget(new QLabel("Height", size), 1, 0);
  sg->addWidget(HeightBox, 1, 1);
  boxes->addWidget(location);
  boxes->addWidget(size);
  all->addLayout(boxes);
  auto* access = new QHBoxLayout;
  access->addWidget(new QLabel("Accessed from:", this));
  access->addWidget(AccessedFromBox, 1);
  all->addLayout(access);
  all->addWidget(HomeButtonCB);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, Delete}) buttons->addWidget(b);
  all->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Delete closes with accept just as OK does, so the caller must look at Deleted to tell them
  // apart. The boxes are not read in this case.
  connect(Delete, &QPushButton::clicked, this, [this] {
    Deleted = true;
    accept();
  });
}

void TModifyHotAreaDlg::FormActivate() {
  HotAreaRec& a = aHotArea;
  NameBox->setText(DlgText(a.Name.str()));
  if (a.inWindowNo != 0) HomeButtonCB->setText("Show navigation buttons");
  EnabledRB->setChecked(a.Enabled);
  // The record holds edges while the dialog shows sizes: Left 10 and Right 110 appear as a width
  // of 100.
  const Integer values[4] = {a.theRect.Left, a.theRect.Top, a.theRect.Right - a.theRect.Left,
                             a.theRect.Bottom - a.theRect.Top};
  QLineEdit* boxes[4] = {LeftBox, TopBox, WidthBox, HeightBox};
  const Integer count = MainBlock ? MainBlock->NVars : 0;
  for (int k = 0; k < 4; ++k) {
    // A number outside 1 to NVars is cleared in the record itself, so this stays even when the
    // dialog is cancelled.
    if (a.VarNo[k] < 1 || a.VarNo[k] > count) a.VarNo[k] = 0;
    boxes[k]->setText(a.VarNo[k] > 0 ? DlgText(MainVariableName(a.VarNo[k])) : QString::number(values[k]));
  }
  HomeButtonCB->setChecked(a.GotoVisible);
  AccessedFromBox->clear();
  // Runs parallel to the rows of the combo box: each entry is the window number of its row, with 0
  // for the main window. Row and number can differ because entries are skipped below.
  AccessWindows.clear();
  AccessedFromBox->addItem("Main Diagram Window");
  AccessWindows.push_back(0);
  for (Integer i = 1; i <= static_cast<Integer>(DiagramLists.HotAreaList.size()); ++i) {
    const auto& h = DiagramLists.HotAreaList[static_cast<std::size_t>(i - 1)];
    // Empty slots, the area itself and entries whose WindowNo is not their own place are left out.
    // With three usable entries and Entry 2, AccessWindows becomes 0, 1, 3.
    if (!h || i == Entry || h->WindowNo != i) continue;
    AccessedFromBox->addItem(DlgText(h->Name.str()));
    AccessWindows.push_back(i);
  }
  // In that example an inWindowNo of 3 is found at row 2. A window that is not on offer falls back
  // to the main window's row.
  const auto at = std::find(AccessWindows.begin(), AccessWindows.end(), a.inWindowNo);
  AccessedFromBox->setCurrentIndex(at == AccessWindows.end() ? 0 : static_cast<int>(at - AccessWindows.begin()));
}

void TModifyHotAreaDlg::OKBtnClick() {
  HotAreaRec& a = aHotArea;
  // The record is written while the boxes are read, so a refusal further down leaves the earlier
  // values in it and the dialog open for correction.
  a.Enabled = EnabledRB->isChecked();
  a.Name = DlgString(NameBox->text()).substr(0, 255);
  const QSize screen = DialogScreenSize(this);
  // Bounds for the start value of a new variable only; typed numbers are not held to them.
  const Integer limits[4] = {screen.width() - 10, screen.height() - 10, screen.width(), screen.height()};
  QLineEdit* boxes[4] = {LeftBox, TopBox, WidthBox, HeightBox};
  for (int k = 0; k < 4; ++k) {
    // Worked out anew for each box, because the Left and Top passes move the edges.
    const Integer shown[4] = {a.theRect.Left, a.theRect.Top, a.theRect.Right - a.theRect.Left,
                              a.theRect.Bottom - a.theRect.Top};
    const PositionBox box = ReadPositionBox(DlgString(boxes[k]->text()));
    if (box.kind == PositionBox::Refused) {
      RefuseField(boxes[k]);
      return;
    }
    if (box.kind == PositionBox::Variable) {
      // Asked before the variable is added, since the answer decides both whether the name must be
      // checked and whether a start value is set.
      const Boolean existed = FindMainVariable(box.name) > 0;
      if (!existed && !DialogNameIsValid(box.name)) {
        RefuseField(boxes[k]);
        return;
      }
      const Integer n = FindOrAddDialogVariable(box.name);
      if (n <= 0) {
        RefuseField(boxes[k]);
        return;
      }
      // A new variable starts at the number the record holds now, kept within the limits. An
      // existing variable keeps its own value.
      if (!existed) SetMainVariableStart(n, std::clamp<Integer>(shown[k], 0, limits[k]), true);
      a.VarNo[k] = n;
      // theRect keeps the number it had; for a linked box only VarNo changes.
      continue;
    }
    a.VarNo[k] = 0;
    const Integer v = box.value;
    switch (k) {
      case 0: {
        // The width is taken before Left changes, so the area moves without being resized: 10 to
        // 110 with a new Left of 50 becomes 50 to 150.
        const Integer width = a.theRect.Right - a.theRect.Left;
        a.theRect.Left = static_cast<SmallInt>(v);
        // The edges are stored as SmallInt, so the sum is held to that range and does not wrap:
        // Left 32700 with width 100 gives 32767.
        a.theRect.Right = static_cast<SmallInt>(std::clamp<Integer>(v + width, -32768, 32767));
        break;
      }
      case 1: {
        const Integer height = a.theRect.Bottom - a.theRect.Top;
        a.theRect.Top = static_cast<SmallInt>(v);
        a.theRect.Bottom = static_cast<SmallInt>(std::clamp<Integer>(v + height, -32768, 32767));
        break;
      }
      // Measured from the Left that the first pass may just have set, so position must be handled
      // before size. With Left 50 a width of 80 gives Right 130.
      case 2: a.theRect.Right = static_cast<SmallInt>(std::clamp<Integer>(a.theRect.Left + v, -32768, 32767)); break;
      case 3: a.theRect.Bottom = static_cast<SmallInt>(std::clamp<Integer>(a.theRect.Top + v, -32768, 32767)); break;
    }
  }
  a.GotoVisible = HomeButtonCB->isChecked();
  const int chosen = AccessedFromBox->currentIndex();
  // Without a current row the index is -1 and inWindowNo keeps its value.
  if (chosen >= 0 && chosen < static_cast<int>(AccessWindows.size())) a.inWindowNo = AccessWindows[static_cast<std::size_t>(chosen)];
  MarkDiagramChanged();
  accept();
}
