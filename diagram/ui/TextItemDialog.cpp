/*
 * Runs the dialog that adds, changes and deletes the text items of a diagram window, and the
 * smaller one that edits a list of allowed strings. The item edited is a live record in
 * DiagramLists: FormActivate copies the list, picks or creates the item and loads the controls,
 * and several handlers write to the record at once. ChooseType, ListClick and SetStringList decide
 * which controls show. OK and Apply both store through DoOK, while CancelBtnClick puts the copies
 * back. Windows hold pointers to items, so they are told to forget them before items are removed
 * or reordered.
 */
#include "diagram/ui/TextItemDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramControlModel.h"
#include "diagram/DiagramDialogRules.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramState.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/ItemDialogSupport.h"
#include "uikit/ObjectDialogs.h"
#include "diagram/ui/SymbolGridPanel.h"
#include "diagram/ui/TDiagramForm.h"
#include "uikit/ModalDialogs.h"

namespace {

constexpr Integer TextDialogHelpContext = 245;
// Stands in the variable list where other rows hold a variable number. Those start at 1, so a test
// for a value of 0 or less also catches this row.
constexpr Integer NewStringVariableEntry = -999;
// The position in this array is the FontNo stored with an item, so changing the order would change
// the font of existing items.
const char* const FontNames[] = {"Default",   "Arial",            "Times New Roman",   "Courier New",
                                 "Symbol",    "Century SchoolBk", "Bookman Old Style", "MS Sans Serif"};

VariableRec* MainVar(Integer n) { return BlockVariableAt(MainBlock, n); }
Integer MainCount() { return MainBlock ? MainBlock->NVars : 0; }
// A variable counts as a string when it is flagged so or when its name ends in '$'. A number
// without a variable gives false.
Boolean IsStringVar(Integer n) {
  const VariableRec* v = MainVar(n);
  return v && (v->isStringVar || (!v->Name.str().empty() && v->Name.str().back() == '$'));
}

// A bound given by a variable comes first and shows as that variable's name. Otherwise a number at
// or beyond the default limit shows as infinity. ReadSliderBounds reads the texts back.
std::string BoundText(const VariableRec& v, Integer varNo, Extended bound, Boolean lower) {
  if (varNo > 0) return MainVariableName(varNo);
  if (lower && bound <= DefaultLowerBound) return "-infinity";
  if (!lower && bound >= DefaultUpperBound) return "infinity";
  return FormatNumberPlain(v.DisplayF, bound);
}


}  // namespace

// ---- the allowed-strings editor ----

class TGetDiagramStrings : public TDlgForm {
 public:
  explicit TGetDiagramStrings(QWidget* parent) : TDlgForm(parent) {
    setObjectName("GetDiagramStrings");
    theChoices = new QPlainTextEdit(this);
    theChoices->setObjectName("theChoices");
    theChoices->setLineWrapMode(QPlainTextEdit::NoWrap);
    CB1 = Check(this, "Read strings from file:", "CB1");
    FileNameEdit = Edit(this, "FileNameEdit");
    Browse = Button(this, "Browse", "Browse");
    auto* ok = Button(this, "OK", "OKBtn");
    ok->setDefault(true);
    auto* cancel = Button(this, "Cancel", "CancelBtn");
    auto* all = new QVBoxLayout(this);
    all->addWidget(theChoices, 1);
    all->addWidget(CB1);
    all->addWidget(FileNameEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(Browse);
    row->addWidget(cancel);
    all->addLayout(row);
    setMinimumSize(220, 180);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CB1, &QCheckBox::toggled, this, [this](bool on) { FromFile(on); });
    connect(Browse, &QPushButton::clicked, this, [this] {
      const QString chosen = ModalDialogs().OpenFileName(this, "Read strings from file:", FileNameEdit->text(),
                                                         "Text files (*.txt)|*.txt|All files (*.*)|*.*", "txt");
      if (chosen.isEmpty()) return;
      FileNameEdit->setText(chosen);
      // Checking the box fills the memo through its toggled signal. When it is already checked no
      // signal comes, so the memo is filled directly.
      if (!CB1->isChecked()) CB1->setChecked(true);
      else FillFromFile();
    });
  }
  // Sets the controls to match the check box without reading the file again, since EditStrings has
  // filled the memo before this call.
  void Activate() { FromFile(CB1->isChecked(), false); }
  // The memo from the named file (searched in the library folders too).
  void FillFromFile() {
    // Cleared first, so a file that is missing or cannot be read leaves an empty memo and not the
    // strings of an earlier file.
    theChoices->clear();
    std::string native;
    if (!FileExistsWithSearch(DlgString(FileNameEdit->text()), &native)) return;
    std::vector<std::string> entries;
    std::string message;
    if (!ReadStringsFile(native, entries, message)) return;
    QStringList lines;
    for (const std::string& s : entries) lines << DlgText(s);
    theChoices->setPlainText(lines.join('\n'));
  }
  // While the strings come from a file, the memo is gray and read-only. Switching back leaves them
  // in place, so a file's strings can serve as the start of a typed list.
  void FromFile(bool on, bool refill = true) {
    Browse->setEnabled(on);
    FileNameEdit->setEnabled(on);
    theChoices->setReadOnly(on);
    QPalette p = theChoices->palette();
    p.setColor(QPalette::Text, on ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
    theChoices->setPalette(p);
    if (on && refill) FillFromFile();
  }
  QPlainTextEdit* theChoices;
  QCheckBox* CB1;
  QLineEdit* FileNameEdit;
  QPushButton* Browse;
};

// ---- the dialog ----

TDiagTextDlg::TDiagTextDlg(TDiagramForm& form) : TDlgForm(&form), theForm(form) {
  // Stays true for the lifetime of the dialog; the destructor clears it.
  ItemDialogOpen = true;
  setObjectName("DiagTextDlg");
  setWindowTitle("Add Diagram Text Item");
  HelpContext = TextDialogHelpContext;

  auto* typeGroup = new QGroupBox("Type", this);
  typeGroup->setObjectName("TypeGroup");
  auto* typeRow = new QVBoxLayout(typeGroup);
  TextRB = new QRadioButton("Text", typeGroup);
  FormattedTextRB = new QRadioButton("Formatted text", typeGroup);
  InputRB = new QRadioButton("Input variable", typeGroup);
  OutputRB = new QRadioButton("Output variable", typeGroup);
  // The order fixes the type numbers used by ChooseType and Kind: 0 text, 1 formatted text, 2
  // input, 3 output. The connection is to clicked, which setChecked does not send, so code that
  // checks a button itself has to call ChooseType as well.
  QRadioButton* types[4] = {TextRB, FormattedTextRB, InputRB, OutputRB};
  const char* typeNames[4] = {"TextRB", "FormattedTextRB", "InputRB", "OutputRB"};
  for (int k = 0; k < 4; ++k) {
    types[k]->setObjectName(typeNames[k]);
    typeRow->addWidget(types[k]);
    connect(types[k], &QRadioButton::clicked, this, [this, k] { ChooseType(k); });
  }

  VariableList = new QGroupBox("Select input variable", this);
  VariableList->setObjectName("VariableList");
  auto* varCol = new QVBoxLayout(VariableList);
  ListBox1 = new QListWidget(VariableList);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setMinimumHeight(140);
  HideArrayVarsCB = Check(VariableList, "Hide array variables", "HideArrayVarsCB");
  varCol->addWidget(ListBox1, 1);
  varCol->addWidget(HideArrayVarsCB);
  ShowVarNameB = Check(this, "Include variable name", "ShowVarNameB");
  ShowUnitsB = Check(this, "Include units", "ShowUnitsB");
  DrawSubsB = Check(this, "Format display", "DrawSubsB");
  BrowseCB = Check(this, "Browse for filename", "BrowseCB");
  EditButton = Button(this, "Edit", "EditButton");

  TextLabel = new QLabel("Text", this);
  TextEdit = Edit(this, "TextEdit");
  // DoOK cuts the converted text at 255 as well.
  TextEdit->setMaxLength(255);
  TextEdit->setMinimumWidth(280);
  TextFormatBox = new QGroupBox(this);
  TextFormatBox->setObjectName("TextFormatBox");
  auto* formatRow = new QHBoxLayout(TextFormatBox);
  SubscriptB = Button(TextFormatBox, "subscript", "SubscriptB");
  SuperscriptB = Button(TextFormatBox, "superscript", "SuperscriptB");
  Symbol1B = Button(TextFormatBox, "", "Symbol1B");
  Symbol2B = Button(TextFormatBox, "", "Symbol2B");
  Symbol3B = Button(TextFormatBox, "", "Symbol3B");
  Symbol1B->setToolTip("lowercase Greek letters");
  Symbol2B->setToolTip("uppercase Greek letters");
  Symbol3B->setToolTip("useful symbols");
  // The captions show three of each row's Symbol-font characters.
  auto caption = [](const char* codes) {
    QString s;
    for (const char* c = codes; *c; ++c) s += *c == ' ' ? QString(" ") : QString(QChar(char16_t(SymbolCharToUnicode(*c))));
    return s;
  };
  Symbol1B->setText(caption("d w q"));
  Symbol2B->setText(caption("D W Q"));
  Symbol3B->setText(caption("\xA5 \xB6 \xAB"));
  for (QPushButton* b : {SubscriptB, SuperscriptB, Symbol1B, Symbol2B, Symbol3B}) formatRow->addWidget(b);
  Grid1 = new TSymbolGridPanel(this);
  Grid1->setObjectName("Grid1");
  Grid1->hide();
  Integer row = 1;
  // The rows are numbered 1 to 3 in the order of the buttons, and the same number comes back in
  // SymbolRelease.
  for (QPushButton* b : {Symbol1B, Symbol2B, Symbol3B}) Grid1->Attach(b, row++);
  connect(Grid1, &TSymbolGridPanel::Chosen, this, [this](Integer r, Integer cell) { SymbolRelease(r, cell); });
  // insert replaces the selected text, so the selection is exchanged for its wrapped form. Without
  // a selection the button does nothing.
  connect(SubscriptB, &QPushButton::clicked, this, [this] {
    if (TextEdit->hasSelectedText()) TextEdit->insert(DlgText(WrapSelection(DlgString(TextEdit->selectedText()), false)));
  });
  connect(SuperscriptB, &QPushButton::clicked, this, [this] {
    if (TextEdit->hasSelectedText()) TextEdit->insert(DlgText(WrapSelection(DlgString(TextEdit->selectedText()), true)));
  });

  // Has no owner object, so its text belongs to no diagram object until DoOK copies it into
  // formatted_.
  aRichEdit = new TmyRichEdit(nullptr, this);
  aRichEdit->setObjectName("aRichEdit");
  aRichEdit->setPlaceholderText("Type the formatted text here; OK places it in the window.");
  aRichEdit->hide();

  FontGroup = new QGroupBox("Font", this);
  FontGroup->setObjectName("FontGroup");
  auto* fontGrid = new QGridLayout(FontGroup);
  SFontBox = new QComboBox(FontGroup);
  SFontBox->setObjectName("SFontBox");
  for (const char* f : FontNames) SFontBox->addItem(f);
  SizeV = Edit(FontGroup, "SizeV", 40);
  SizeV->setText("10");
  // The filter lets eventFilter check the size as soon as the field loses focus.
  SizeV->installEventFilter(this);
  TextColorBox = Button(FontGroup, "Color", "TextColorBox");
  OpaqueBox = Check(FontGroup, "Background", "OpaqueBox");
  FillColorBox = Button(FontGroup, "", "FillColorBox");
  FrameBox = Check(FontGroup, "Frame text", "FrameBox");
  HideB = Check(FontGroup, "Hide", "HideB");
  BoldBox = Check(FontGroup, "Bold", "BoldBox");
  ItalicBox = Check(FontGroup, "Italic", "ItalicBox");
  UnderlineBox = Check(FontGroup, "Underline", "UnderlineBox");
  fontGrid->addWidget(SFontBox, 0, 0, 1, 2);
  fontGrid->addWidget(new QLabel("Size", FontGroup), 0, 2);
  fontGrid->addWidget(SizeV, 0, 3);
  fontGrid->addWidget(TextColorBox, 1, 0);
  fontGrid->addWidget(OpaqueBox, 1, 1);
  fontGrid->addWidget(FillColorBox, 1, 2, 1, 2);
  fontGrid->addWidget(BoldBox, 2, 0);
  fontGrid->addWidget(ItalicBox, 2, 1);
  fontGrid->addWidget(UnderlineBox, 2, 2, 1, 2);
  fontGrid->addWidget(FrameBox, 3, 0);
  fontGrid->addWidget(HideB, 3, 1);
  OrientationGroup = new QGroupBox("Orientation", this);
  auto* orientationRow = new QHBoxLayout(OrientationGroup);
  HorizontalB = new QRadioButton("Horizontal", OrientationGroup);
  HorizontalB->setObjectName("HorizontalB");
  VerticalB = new QRadioButton("Vertical", OrientationGroup);
  VerticalB->setObjectName("VerticalB");
  orientationRow->addWidget(HorizontalB);
  orientationRow->addWidget(VerticalB);

  PositionBox = new QGroupBox("Location (pixels)", this);
  PositionBox->setObjectName("PositionBox");
  auto* posGrid = new QGridLayout(PositionBox);
  LeftLabel = new QLabel("Left", PositionBox);
  TopLabel = new QLabel("Top", PositionBox);
  LeftEdit = Edit(PositionBox, "LeftEdit", 56);
  TopEdit = Edit(PositionBox, "TopEdit", 56);
  posGrid->addWidget(LeftLabel, 0, 0);
  posGrid->addWidget(LeftEdit, 0, 1);
  posGrid->addWidget(TopLabel, 1, 0);
  posGrid->addWidget(TopEdit, 1, 1);
  ObjectNameGroup = new QGroupBox("Name", this);
  ObjectNameGroup->setObjectName("ObjectNameGroup");
  NameEdit = Edit(ObjectNameGroup, "NameEdit");
  NameEdit->setMaxLength(20);
  (new QHBoxLayout(ObjectNameGroup))->addWidget(NameEdit);
  TabLabel = new QLabel("Tab order", this);
  TabEdit = new QSpinBox(this);
  TabEdit->setObjectName("TabEdit");
  TabEdit->setRange(0, 9999);

  SliderCB = Check(this, "Slider input", "SliderCB");
  SliderBox = new QGroupBox("Slider Parameters", this);
  SliderBox->setObjectName("SliderBox");
  auto* sliderGrid = new QGridLayout(SliderBox);
  MinEdit = Edit(SliderBox, "MinEdit", 90);
  MaxEdit = Edit(SliderBox, "MaxEdit", 90);
  ShowValueCB = Check(SliderBox, "Show value above slider", "ShowValueCB");
  IntegerCB = Check(SliderBox, "Integer values only", "IntegerCB");
  SliderWidthSpin = new QSpinBox(SliderBox);
  SliderWidthSpin->setObjectName("SliderWidthSpin");
  SliderWidthSpin->setRange(50, 200);
  SliderWidthSpin->setValue(100);
  sliderGrid->addWidget(new QLabel("Minimum", SliderBox), 0, 0);
  sliderGrid->addWidget(MinEdit, 0, 1);
  sliderGrid->addWidget(new QLabel("Maximum", SliderBox), 0, 2);
  sliderGrid->addWidget(MaxEdit, 0, 3);
  sliderGrid->addWidget(new QLabel("Width", SliderBox), 1, 0);
  sliderGrid->addWidget(SliderWidthSpin, 1, 1);
  sliderGrid->addWidget(ShowValueCB, 1, 2);
  sliderGrid->addWidget(IntegerCB, 1, 3);

  OKBtn = Button(this, "OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "Cancel", "CancelBtn");
  Apply = Button(this, "Apply", "Apply");
  DeleteBtn = Button(this, "Delete", "DeleteBtn");

  // Layout: type and variables on the left, the text and font on the right.
  auto* left = new QVBoxLayout;
  left->addWidget(typeGroup);
  left->addWidget(VariableList, 1);
  left->addWidget(ShowVarNameB);
  left->addWidget(ShowUnitsB);
  auto* stringRow = new QHBoxLayout;
  stringRow->addWidget(DrawSubsB);
  stringRow->addWidget(EditButton);
  stringRow->addStretch(1);
  left->addLayout(stringRow);
  left->addWidget(BrowseCB);
  // Without the variable list the type buttons keep their place at the top.
  left->addStretch(0);
  typeGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* right = new QVBoxLayout;
  auto* textRow = new QHBoxLayout;
  textRow->addWidget(TextLabel);
  textRow->addWidget(TextEdit, 1);
  right->addLayout(textRow);
  right->addWidget(TextFormatBox);
  right->addWidget(Grid1, 0, Qt::AlignLeft);
  right->addWidget(aRichEdit, 1);
  right->addWidget(FontGroup);
  right->addWidget(OrientationGroup);
  auto* placeRow = new QHBoxLayout;
  placeRow->addWidget(PositionBox);
  placeRow->addWidget(ObjectNameGroup);
  right->addLayout(placeRow);
  auto* tabRow = new QHBoxLayout;
  tabRow->addWidget(TabLabel);
  tabRow->addWidget(TabEdit);
  tabRow->addStretch(1);
  tabRow->addWidget(SliderCB);
  right->addLayout(tabRow);
  right->addWidget(SliderBox);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, Apply, DeleteBtn}) buttons->addWidget(b);
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns, 1);
  all->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
  // itemClicked comes from the mouse and not from setCurrentRow, which is why ChooseType calls
  // ListClick itself where it needs it.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListClick(); });
  connect(HideArrayVarsCB, &QCheckBox::toggled, this, [this] { FillList(); });
  connect(ShowUnitsB, &QCheckBox::clicked, this, [this] { SetStringList(); });
  connect(EditButton, &QPushButton::clicked, this, [this] { EditStrings(); });
  connect(SliderCB, &QCheckBox::toggled, this, [this](bool on) { SliderBoxShow(on); });
  // setText sends this signal too, so ApplyClick has to set Applied after it has changed the text.
  connect(TextEdit, &QLineEdit::textChanged, this, [this] { Applied = false; });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
  connect(TextColorBox, &QPushButton::clicked, this, [this] { PickColor(this, TextColorBox, TextColor); });
  // Choosing a fill color also switches the background on, since DoOK would otherwise store white.
  connect(FillColorBox, &QPushButton::clicked, this, [this] {
    if (PickColor(this, FillColorBox, FillColor)) OpaqueBox->setChecked(true);
  });
  // This and the handlers below write to the item at once and do not wait for OK; CancelBtnClick
  // undoes them from the copies. There may be no item, hence the tests.
  connect(OpaqueBox, &QCheckBox::toggled, this, [this](bool on) {
    if (!DiagramTextPtr) return;
    DiagramTextPtr->Opaque = on;
    if (!on && DiagramTextPtr->DropDown) DiagramTextPtr->FillColor = 0xFFFFFF;
  });
  connect(FrameBox, &QCheckBox::toggled, this, [this](bool on) {
    if (DiagramTextPtr) DiagramTextPtr->Box = on;
  });
  connect(HorizontalB, &QRadioButton::clicked, this, [this] {
    if (DiagramTextPtr) DiagramTextPtr->Orientation = 0;
  });
  connect(VerticalB, &QRadioButton::clicked, this, [this] {
    if (DiagramTextPtr && DiagramTextPtr->TextType == justtext) DiagramTextPtr->Orientation = 1;
  });
  // The undo copy covers the whole edit.
  const QSize c = theForm.ClientSize();
  // The constructor runs before FormActivate adds a new item, so the undo copy does not contain
  // that item.
  MakeBackup(DiagramLists, DiagramBackup, theForm.DiagramWindowNo, c.width(), c.height());
}

TDiagTextDlg::~TDiagTextDlg() { ItemDialogOpen = false; }

// The numbers match those passed to ChooseType. With no button checked the answer is 0, the same
// as for plain text.
Integer TDiagTextDlg::Kind() const {
  if (FormattedTextRB->isChecked()) return 1;
  if (InputRB->isChecked()) return 2;
  if (OutputRB->isChecked()) return 3;
  return 0;
}

// Prepares the dialog in one of three ways: for the item given or selected, for a new item when
// there is none, or for several selected items at once.
void TDiagTextDlg::FormActivate() {
  startUp_ = true;
  SliderBox->hide();
  startUp_ = false;
  // Addresses and copies are kept side by side in list order, so CancelBtnClick can put both the
  // contents and the order back. This must precede the creation of a new item, which Cancel is
  // then able to drop because it is not among them.
  openOrder_.clear();
  openCopies_.clear();
  for (const auto& t : DiagramLists.TextList) {
    openOrder_.push_back(t.get());
    openCopies_.push_back(CopyDiagramText(*t));
  }
  formatted_.reset();
  FormattedTextRB->setEnabled(false);
  HideArrayVarsCB->setChecked(false);
  const Integer window = theForm.DiagramWindowNo;
  Integer nSelected = 0;
  DiagramTextRec* firstSelected = nullptr;
  for (const auto& t : DiagramLists.TextList)
    if (t && t->Selected && t->WindowNo == window) {
      if (!firstSelected) firstSelected = t.get();
      ++nSelected;
    }
  // The first selected item is taken unless DiagramTextPtr already names an item that is not
  // selected; that one stays the subject of the dialog.
  if (firstSelected && (DiagramTextPtr == nullptr || DiagramTextPtr->Selected)) DiagramTextPtr = firstSelected;

  if (nSelected <= 1) {
    MultiSelected = false;
    ObjectNameGroup->show();
    ShowApplyButton = true;
    Applied = false;
    PositionBox->show();
    isNew = false;
    if (DiagramTextPtr) {
      setWindowTitle("Modify Diagram Text Item");
      backup_ = CopyDiagramText(*DiagramTextPtr);
      Apply->hide();
      ShowApplyButton = false;
      DeleteBtn->show();
    } else {
      isNew = true;
      // The new item is in the list from the start, so the other methods can treat it like an
      // existing one. The paths that give it up have to remove it.
      DiagramTextPtr = &NewDiagramText(DiagramLists, "new text", justtext, window, window);
      DeleteBtn->hide();
      Apply->setText("New");
      Apply->show();
      // Formatted text is offered only for a new item, since DoOK replaces the item by an object
      // of another kind.
      FormattedTextRB->setEnabled(true);
      MarkDiagramChanged();
    }
    if (MainCount() > 0) {
      InputRB->setEnabled(true);
      OutputRB->setEnabled(true);
    } else {
      // Without variables the item can only be plain text. Input stays enabled because its list
      // offers to create a new string variable, while an output has nothing to show.
      DiagramTextPtr->TextType = justtext;
      InputRB->setEnabled(true);
      OutputRB->setEnabled(false);
    }
    LoadControls(*DiagramTextPtr);
    SetStringList();
  } else {
    MultiSelected = true;
    // What belongs to a single item, such as its text, variable, place and name, is hidden. The
    // font controls stay for CopyToSelected.
    for (QWidget* w : std::initializer_list<QWidget*>{TextRB->parentWidget(), PositionBox, Apply, TextLabel, TabLabel,
                                                      TabEdit, TextFormatBox, VariableList, ShowVarNameB, ShowUnitsB,
                                                      TextEdit, DeleteBtn, EditButton, DrawSubsB, SliderCB, BrowseCB,
                                                      ObjectNameGroup})
      w->hide();
    OrientationGroup->setEnabled(false);
    setWindowTitle("Change Selected Diagram Text Items");
    LoadControls(*DiagramTextPtr);
    // Taken after loading, so the copy agrees with what the controls show. CopyToSelected compares
    // against it to find out what the user changed.
    backup_ = CopyDiagramText(*DiagramTextPtr);
    adjustSize();
  }
}

void TDiagTextDlg::LoadControls(DiagramTextRec& item) {
  const Integer n = MainCount();
  // Numbers outside the variables now present are reset before they are used. The top number
  // depends on the left one and falls with it.
  if (item.VarNo_Left < 1 || item.VarNo_Left > n) item.VarNo_Left = 0;
  if (item.VarNo_Top < 0 || item.VarNo_Top > n || item.VarNo_Left == 0) item.VarNo_Top = 0;
  if (!MultiSelected && !isNew && item.VarNo_Left > 0)
    NameEdit->setText(DlgText(NamedItemNameFromVariable(NamedItemKind::TextItem, MainVariableName(item.VarNo_Left))));
  if (item.TextType == justtext && item.VarNo_Left == 0) item.VarNo = 0;
  TextColor = item.TextColor;
  FillColor = item.FillColor;
  PaintSwatch(TextColorBox, TextColor);
  PaintSwatch(FillColorBox, FillColor);
  SizeV->setText(QString::number(item.SizeNo));
  // Holding the index inside the list keeps a font number that is out of range from leaving the
  // box without a choice.
  SFontBox->setCurrentIndex(std::clamp<int>(item.FontNo, 0, SFontBox->count() - 1));
  // The style is a sum of bits: 1 bold, 2 italic, 4 underline. A StyleNo of 5 is bold and
  // underlined.
  BoldBox->setChecked(item.StyleNo & 1);
  ItalicBox->setChecked(item.StyleNo & 2);
  UnderlineBox->setChecked(item.StyleNo & 4);
  OpaqueBox->setChecked(item.Opaque);
  FrameBox->setChecked(item.Box);
  HideB->setChecked(isNew ? false : item.Hidden);
  LeftEdit->setText(QString::number(item.theRect.Left));
  TopEdit->setText(QString::number(item.theRect.Top));
  // DoOK compares the fields with these texts to tell a place the user typed from the one the
  // dialog offered.
  offeredLeft_ = LeftEdit->text();
  offeredTop_ = TopEdit->text();
  BrowseCB->hide();
  // With several items selected, the controls below are hidden and concern one item, so they are
  // left alone.
  if (MultiSelected) return;
  if (item.TextType == justtext) {
    TextRB->setChecked(true);
    // Called explicitly because setChecked does not send clicked.
    ChooseType(0);
    TextEdit->setText(DlgText(item.theText.str()));
    (item.Orientation == 1 ? VerticalB : HorizontalB)->setChecked(true);
    TextEdit->selectAll();
    ShowUnitsB->setChecked(true);
    ShowVarNameB->setChecked(true);
  } else {
    (item.TextType == inputvar ? InputRB : OutputRB)->setChecked(true);
    FillList();
    for (int i = 0; i < ListBox1->count(); ++i)
      if (ListBox1->item(i)->data(Qt::UserRole).toInt() == item.VarNo) ListBox1->setCurrentRow(i);
    VariableList->setTitle(item.TextType == inputvar ? "Select input variable" : "Select output variable");
    for (QWidget* w : std::initializer_list<QWidget*>{TextEdit, TextLabel, TextFormatBox, aRichEdit}) w->hide();
    VariableList->show();
    ShowUnitsB->show();
    ShowVarNameB->show();
    HorizontalB->setChecked(true);
    OrientationGroup->setEnabled(false);
    ShowUnitsB->setChecked(item.WithUnits);
    ShowVarNameB->setChecked(item.ShowVar);
    // DoOK moves an input in the tab order only when the field differs from this value. For an
    // input it is replaced below by the present position.
    HoldTabPosition = -1;
    if (item.TextType == outputvar) {
      TabLabel->hide();
      TabEdit->hide();
      SliderCB->hide();
    } else {
      TabLabel->show();
      TabEdit->show();
      HoldTabPosition = TabPosition();
      TabEdit->setValue(HoldTabPosition);
      if (item.HasSlider) {
        SliderCB->show();
        ShowValueCB->setChecked(item.SliderShowValue);
        SliderWidthSpin->setValue(std::clamp<Integer>(item.SliderWidth, 50, 200));
        IntegerCB->setChecked(item.IntegersOnly);
        // toggled comes only when the box changes, so the slider parameters are also shown by the
        // direct call below.
        SliderCB->setChecked(true);
        SliderBoxShow(true);
      } else {
        SliderCB->hide();
      }
    }
    Apply->setVisible(ShowApplyButton);
  }
}

// Besides returning the position, this limits the field to the range from 1 to the number of
// inputs counted. Call it before setValue, or the value would be held to the old range. A position
// of 0 or less leaves the range as it was.
Integer TDiagTextDlg::TabPosition() {
  Integer count = 0;
  const Integer position = TextTabPosition(DiagramLists, DiagramTextPtr, theForm.DiagramWindowNo, count);
  if (position > 0) TabEdit->setRange(1, std::max<Integer>(count, 1));
  return position;
}

void TDiagTextDlg::FillList() {
  // The selection is remembered by variable number, because rows shift when arrays are hidden or
  // shown. 0 means that nothing was selected.
  const Integer held = ListBox1->currentRow() >= 0 ? ListBox1->currentItem()->data(Qt::UserRole).toInt() : 0;
  ListBox1->clear();
  const Boolean hideArrays = HideArrayVarsCB->isChecked();
  auto add = [this](Integer n) {
    auto* entry = new QListWidgetItem(DlgText(MainVariableName(n)), ListBox1);
    entry->setData(Qt::UserRole, n);
  };
  if (MainBlock) {
    // AlphaVar gives the order of the list and is counted from 1. Names that begin with '@' are
    // left out, and a name ending in ']' is taken as an array element.
    for (Integer i = 1; i <= MainBlock->NAlphaVar; ++i) {
      const Integer n = MainBlock->AlphaVar[i];
      const VariableRec* v = MainVar(n);
      if (!v || v->InUse == -9) continue;
      const std::string name = v->Name.str();
      if (name.empty() || name[0] == '@') continue;
      if (hideArrays && name.back() == ']') continue;
      add(n);
    }
  }
  // If hiding arrays leaves nothing to choose, the box is cleared and locked and the list filled
  // once more. The second run finds hideArrays false, so it cannot come back here, and the blocked
  // signal keeps toggled from starting another.
  if (ListBox1->count() == 0 && hideArrays) {
    const QSignalBlocker block(HideArrayVarsCB);
    HideArrayVarsCB->setChecked(false);
    HideArrayVarsCB->setEnabled(false);
    FillList();
    return;
  }
  // Variables of drop-down lists are offered even when no equation uses them.
  for (const auto& t : DiagramLists.TextList) {
    if (!t || !t->DropDown || !MainVar(t->VarNo)) continue;
    if (ListBox1->findItems(DlgText(MainVariableName(t->VarNo)), Qt::MatchExactly).isEmpty()) add(t->VarNo);
  }
  // Has to stay the last row, because ChooseType looks for it there.
  if (InputRB->isChecked()) {
    auto* entry = new QListWidgetItem("*** New String Variable ***", ListBox1);
    entry->setData(Qt::UserRole, NewStringVariableEntry);
  }
  for (int i = 0; i < ListBox1->count(); ++i)
    if (held != 0 && ListBox1->item(i)->data(Qt::UserRole).toInt() == held) ListBox1->setCurrentRow(i);
}

// Shows the controls of the chosen type and writes the type to the item at once. Formatted text is
// the exception: the item stays as it is until DoOK swaps it for an object.
void TDiagTextDlg::ChooseType(Integer type) {
  DiagramTextRec* item = DiagramTextPtr;
  if (!item) return;
  const auto show = [](std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws) w->setVisible(on);
  };
  switch (type) {
    case 0:
      show({TextEdit, TextLabel, TextFormatBox, FontGroup}, true);
      show({aRichEdit, VariableList, ShowUnitsB, ShowVarNameB, TabLabel, TabEdit, SliderCB}, false);
      OrientationGroup->setEnabled(true);
      item->TextType = justtext;
      // Plain text takes no part in the tab order.
      TabEdit->setValue(0);
      Apply->setVisible(ShowApplyButton);
      SliderBoxShow(false);
      // Focus is set only once the dialog is on the screen, as this method also runs while the
      // controls are being loaded.
      if (isVisible()) TextEdit->setFocus();
      break;
    case 2:
    case 3: {
      const Boolean input = type == 2;
      show({aRichEdit, TextEdit, TextLabel, TextFormatBox}, false);
      show({FontGroup, VariableList, ShowUnitsB, ShowVarNameB}, true);
      VariableList->setTitle(input ? "Select input variable" : "Select output variable");
      HorizontalB->setChecked(true);
      // Inputs and outputs are horizontal. Checking the button does not send clicked, so the item
      // is set here by hand.
      item->Orientation = 0;
      OrientationGroup->setEnabled(false);
      Applied = false;
      item->TextType = input ? inputvar : outputvar;
      FillList();
      if (input) {
        if (ListBox1->currentRow() < 0 && ListBox1->count() > 1) ListBox1->setCurrentRow(0);
        // A single row can only be the entry for a new string variable, or the one variable there
        // is. It is selected and treated as clicked, which asks for a name in the first case. If
        // no variable results, the method ends before the tab and slider controls are shown.
        if (ListBox1->currentRow() < 0 || ListBox1->count() == 1) {
          ListBox1->setCurrentRow(ListBox1->count() - 1);
          ListClick();
          if (ListBox1->currentItem() == nullptr || ListBox1->currentItem()->data(Qt::UserRole).toInt() <= 0) return;
        }
        TabLabel->show();
        TabEdit->show();
        TabEdit->setValue(TabPosition());
        SliderCB->show();
      } else {
        // An output cannot create a variable, so a trailing entry for a new one is removed.
        // takeItem hands the entry to the caller, which must delete it.
        if (ListBox1->count() > 0 && ListBox1->item(ListBox1->count() - 1)->data(Qt::UserRole).toInt() < 0)
          delete ListBox1->takeItem(ListBox1->count() - 1);
        // When nothing is selected or the item's variable does not exist, the first variable is
        // taken, so the item and the list agree.
        if ((ListBox1->currentRow() < 0 || !MainVar(item->VarNo)) && ListBox1->count() > 0) {
          ListBox1->setCurrentRow(0);
          item->VarNo = static_cast<SmallInt>(ListBox1->item(0)->data(Qt::UserRole).toInt());
        }
        show({TabLabel, TabEdit, SliderCB}, false);
        SliderBoxShow(false);
      }
      Apply->setVisible(ShowApplyButton);
      break;
    }
    case 1:
      // Made once and kept while the user goes back and forth between types; it joins the object
      // list only in DoOK. A window of 600 x 400 gives a rectangle from (10, 20) to (580, 200),
      // and the lower limits of 30 and 40 serve very small windows.
      if (!formatted_) {
        auto o = std::make_unique<PlotObjectRec>();
        o->ObjectType = PRTF;
        o->WindowNo = static_cast<SmallInt>(theForm.DiagramWindowNo);
        const QSize c = theForm.ClientSize();
        o->theRect = SmallRect{10, 20, static_cast<SmallInt>(std::max(c.width() - 20, 30)),
                               static_cast<SmallInt>(std::max(std::min(200, c.height() - 40), 40))};
        o->AspectRatio = 1.0F;
        formatted_ = std::move(o);
      }
      show({VariableList, TextFormatBox, ShowVarNameB, ShowUnitsB, FontGroup, TextLabel, TextEdit, TabLabel, TabEdit,
            Apply, SliderCB, OrientationGroup},
           false);
      SliderBoxShow(false);
      aRichEdit->show();
      if (isVisible()) aRichEdit->setFocus();
      break;
    default: break;
  }
  // Comes last because SetStringList bases its choices on which controls have just been shown or
  // hidden.
  SetStringList();
}

void TDiagTextDlg::ListClick() {
  DiagramTextRec* item = DiagramTextPtr;
  QListWidgetItem* entry = ListBox1->currentItem();
  if (!item || !entry) return;
  if (entry->data(Qt::UserRole).toInt() == NewStringVariableEntry) {
    // Cleared before the question, so a name that is cancelled or refused leaves the item without
    // a variable and DoOK will not accept the row.
    item->VarNo = 0;
    QString answer;
    if (!ModalDialogs().InputText(this, "New String Variable", "Enter string variable name", answer)) return;
    const std::string name = NewStringVariableName(DlgString(answer));
    if (name.empty()) return;
    if (FindMainVariable(name) > 0) {
      // Cut so that the message fits: 9 characters for "Variable ", up to 30 of the name and 18
      // for the rest make 57.
      std::string shown = ("Variable " + name).substr(0, 39) + " is already in use";
      ShowAlert(shown.substr(0, 57), ErrorAlert, true);
      return;
    }
    if (!DialogNameIsValid(name)) {
      PlayErrorSound();
      return;
    }
    const Integer n = FindOrAddDialogVariable(name);
    if (n <= 0) return;
    if (VariableRec* v = MainVar(n)) v->isStringVar = true;
    item->VarNo = static_cast<SmallInt>(n);
    item->Justification = 1;
    item->SliderShowValue = false;
    // The row turns into an ordinary one for the new variable, so a second click does not ask
    // again. The next FillList adds a fresh entry for new variables.
    entry->setText(DlgText(name));
    entry->setData(Qt::UserRole, n);
    ShowUnitsB->setChecked(true);
    EditButton->show();
  }
  SetStringList();
  Applied = false;
  if (InputRB->isChecked()) TabEdit->setValue(TabPosition());
}

// Fits the controls to the variable and type now chosen. For a string input, the units box is
// relabelled "Use string list", and WithUnits then stores that choice instead of units.
void TDiagTextDlg::SetStringList() {
  DiagramTextRec* item = DiagramTextPtr;
  if (!item || MultiSelected) return;
  Integer varNo = item->VarNo;
  // The row in the list counts only while the list can be seen. Before the dialog is shown
  // isVisible is false, and the item's own number is used.
  if (QListWidgetItem* e = ListBox1->currentItem(); e && VariableList->isVisible()) varNo = e->data(Qt::UserRole).toInt();
  const Boolean isString = varNo > 0 && varNo <= MainCount() && IsStringVar(varNo);
  const Integer kind = Kind();
  if (kind == 2) {
    ShowUnitsB->show();
    if (isString) {
      ShowUnitsB->setText("Use string list");
      EditButton->setVisible(ShowUnitsB->isChecked());
    } else {
      ShowUnitsB->setText("Include units");
      EditButton->hide();
      if (item->HasSlider) SliderCB->setChecked(true);
    }
  } else if (kind == 3) {
    EditButton->hide();
    ShowUnitsB->setText("Include units");
    ShowUnitsB->setVisible(!isString);
  } else {
    EditButton->hide();
    ShowUnitsB->setText("Include units");
    ShowUnitsB->setVisible(kind == 1);
  }
  // isHidden tells what was asked for, also before the dialog is on the screen, when isVisible
  // would be false for each control. The tests here work during loading for that reason.
  DrawSubsB->setVisible(!EditButton->isHidden());
  if (kind == 2) SliderCB->setVisible(DrawSubsB->isHidden());
  if (kind == 2 && isString) {
    SliderCB->hide();
    // A string input has no slider, so SliderShowValue holds the browse option instead; DoOK
    // writes it back the same way.
    BrowseCB->setChecked(item->SliderShowValue);
  }
  // For a drop-down list, Justification above 0 stands for "Format display".
  DrawSubsB->setChecked(item->Justification > 0);
  BrowseCB->setVisible(kind == 2 && isString && EditButton->isHidden());
  SliderBoxShow(!SliderCB->isHidden() && SliderCB->isChecked());
}

void TDiagTextDlg::SliderBoxShow(Boolean show) {
  // During start-up a change of the check box must not open the slider parameters.
  if (startUp_) return;
  SliderBox->setVisible(show);
  if (show && DiagramTextPtr) {
    Integer varNo = DiagramTextPtr->VarNo;
    // The variable marked in the list comes before the item's own, because the item takes over a
    // new choice only in DoOK.
    if (QListWidgetItem* e = ListBox1->currentItem()) varNo = e->data(Qt::UserRole).toInt();
    if (const VariableRec* v = MainVar(varNo)) {
      MinEdit->setText(DlgText(BoundText(*v, v->LowerVarNo, v->Lower, true)));
      MaxEdit->setText(DlgText(BoundText(*v, v->UpperVarNo, v->Upper, false)));
    }
  }
  if (isVisible()) adjustSize();
}

// Both fields are read before either bound is stored, so a refused maximum leaves the minimum of
// the variable unchanged too.
Boolean TDiagTextDlg::ReadSliderBounds() {
  QListWidgetItem* e = ListBox1->currentItem();
  VariableRec* v = e ? MainVar(e->data(Qt::UserRole).toInt()) : nullptr;
  if (!v) return false;
  const SliderBound lower = ReadSliderBound(DlgString(MinEdit->text()));
  if (lower.kind == SliderBound::Refused) {
    RefuseField(MinEdit, true);
    return false;
  }
  const SliderBound upper = ReadSliderBound(DlgString(MaxEdit->text()));
  if (upper.kind == SliderBound::Refused) {
    RefuseField(MaxEdit, true);
    return false;
  }
  // A number clears the variable number, because BoundText looks at that first and would go on
  // showing the old variable. With a variable as bound, the stored number stays as it was.
  if (lower.kind == SliderBound::Number) {
    v->Lower = lower.value;
    v->LowerVarNo = 0;
  } else {
    v->LowerVarNo = static_cast<SmallInt>(lower.varNo);
  }
  if (upper.kind == SliderBound::Number) {
    v->Upper = upper.value;
    v->UpperVarNo = 0;
  } else {
    v->UpperVarNo = static_cast<SmallInt>(upper.varNo);
  }
  return true;
}

void TDiagTextDlg::EditStrings() {
  DiagramTextRec* item = DiagramTextPtr;
  if (!item) return;
  // The list is created before the editor opens and stays, possibly empty, if the user cancels.
  // DoOK therefore tests its entries before using them.
  if (!item->DropDown) item->DropDown = std::make_unique<TDropDown>();
  TDropDown& list = *item->DropDown;
  TGetDiagramStrings dlg(this);
  Integer varNo = item->VarNo;
  if (QListWidgetItem* e = ListBox1->currentItem(); e && e->data(Qt::UserRole).toInt() > 0)
    varNo = e->data(Qt::UserRole).toInt();
  dlg.setWindowTitle(DlgText(("Enter allowable strings for " + MainVariableName(varNo)).substr(0, 58)));
  const Integer heldIndex = list.ItemIndex;
  if (item->FileNo > 0) {
    const std::string file = PooledString(item->FileNo);
    std::string native;
    if (!FileExistsWithSearch(file, &native)) {
      ShowAlert("File " + file + " was not found.", ErrorAlert, true);
      // The item lets go of the missing file, so the next call edits the stored strings directly.
      item->FileNo = 0;
      return;
    }
    dlg.FileNameEdit->setText(DlgText(file));
    // Without the blocker the check box would fill the memo through its signal, and the call below
    // would read the file a second time.
    const QSignalBlocker block(dlg.CB1);
    dlg.CB1->setChecked(true);
    dlg.FillFromFile();
  } else {
    QStringList lines;
    for (const std::string& s : list.Items) lines << DlgText(s);
    dlg.theChoices->setPlainText(lines.join('\n'));
  }
  dlg.Activate();
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) {
    list.Items = ParseStringsFileText(DlgString(dlg.theChoices->toPlainText()));
    // The file name is kept as its number in the string pool; 0 means that the strings were typed.
    // The strings are stored with the item in both cases.
    item->FileNo = dlg.CB1->isChecked() ? static_cast<SmallInt>(InternString(DlgString(dlg.FileNameEdit->text()))) : 0;
  }
  // The chosen entry is kept by position if the new list still reaches that far. Index 4 in a list
  // of 3 becomes -1 and then 0; an empty list keeps -1.
  list.ItemIndex = heldIndex < static_cast<Integer>(list.Items.size()) ? heldIndex : -1;
  if (list.ItemIndex < 0 && !list.Items.empty()) list.ItemIndex = 0;
}

void TDiagTextDlg::SymbolRelease(Integer row, Integer cell) {
  const std::string insertion = SymbolGridInsertion(row, cell);
  Grid1->hide();
  if (insertion.empty()) return;
  // Taken before setText, which moves the cursor to the end. The position is set again afterwards
  // so that typing continues at the insertion.
  Integer caret = TextEdit->cursorPosition();
  const std::string text = InsertAtCaret(DlgString(TextEdit->text()), caret, insertion);
  TextEdit->setText(DlgText(text));
  TextEdit->setCursorPosition(caret);
  Applied = false;
}

// Accepts whole numbers from 6 to 99. A refused value leaves SizeNo as it was, but the right and
// bottom edges are set to 9999 either way, as DoOK and CopyToSelected also do after their changes.
Boolean TDiagTextDlg::SizeVExit() {
  DiagramTextRec* item = DiagramTextPtr;
  const std::optional<Integer> size = ReadWhole16(DlgString(SizeV->text()));
  Boolean ok = size && *size >= 6 && *size <= 99;
  if (item) {
    if (ok) item->SizeNo = static_cast<SmallInt>(*size);
    item->theRect.Right = item->theRect.Bottom = 9999;
  }
  if (!ok) RefuseField(SizeV);
  return ok;
}

bool TDiagTextDlg::eventFilter(QObject* watched, QEvent* event) {
  // The result is not needed here, since DoOK checks the size itself while the field has the
  // focus. The event then goes on to the base class.
  if (watched == SizeV && event->type() == QEvent::FocusOut) SizeVExit();
  return TDlgForm::eventFilter(watched, event);
}

// The labels are underlined while the name holds something other than blanks.
void TDiagTextDlg::NameEditChange() {
  const bool named = !TrimText(DlgString(NameEdit->text())).empty();
  for (QWidget* w : std::initializer_list<QWidget*>{LeftLabel, TopLabel, TextColorBox, HideB, TextLabel}) Underline(w, named);
}

// Passes on only what differs from backup_, so each item keeps its own values elsewhere. If just
// the color was changed, an item of size 14 stays at 14 even though the dialog showed 10. backup_
// must have been set by FormActivate.
void TDiagTextDlg::CopyToSelected() {
  const DiagramTextRec& was = *backup_;
  const Integer font = SFontBox->currentIndex();
  const SmallInt style = static_cast<SmallInt>((BoldBox->isChecked() ? 1 : 0) | (ItalicBox->isChecked() ? 2 : 0) |
                                               (UnderlineBox->isChecked() ? 4 : 0));
  // SizeVExit has already put an accepted size into the item, so it is taken from there and not
  // from the text field.
  const SmallInt size = DiagramTextPtr ? DiagramTextPtr->SizeNo : was.SizeNo;
  for (const auto& t : DiagramLists.TextList) {
    if (!t || !t->Selected || t->WindowNo != theForm.DiagramWindowNo) continue;
    if (font != was.FontNo) {
      t->FontNo = static_cast<SmallInt>(font);
      if (t->TextType != inputvar) {
        t->HasSlider = false;
        t->DropDown.reset();
      }
    }
    if (size != was.SizeNo) t->SizeNo = size;
    if (TextColor != was.TextColor) t->TextColor = TextColor;
    // A new fill color counts only with the background switched on, and it then switches the
    // background on for the other items too.
    if (OpaqueBox->isChecked() && FillColor != was.FillColor) {
      t->FillColor = FillColor;
      t->Opaque = true;
    }
    if (style != was.StyleNo) t->StyleNo = style;
    if (OpaqueBox->isChecked() != was.Opaque) t->Opaque = OpaqueBox->isChecked();
    if (FrameBox->isChecked() != was.Box) t->Box = FrameBox->isChecked();
    t->theRect.Right = t->theRect.Bottom = 9999;
  }
}

// Checks the controls and stores them in the item; false means something was refused and the
// dialog must stay open. Some fields may already be stored by then, which CancelBtnClick can undo
// from its copies.
Boolean TDiagTextDlg::DoOK() {
  DiagramTextRec* item = DiagramTextPtr;
  if (!item) return true;
  // Pressing Enter triggers OK without taking the focus from the size field, so eventFilter has
  // not checked it yet.
  if (focusWidget() == SizeV && !SizeVExit()) return false;
  const Integer kind = Kind();
  if (kind == 1 && formatted_) {
    ForgetWindows();
    auto* edit = static_cast<TmyRichEdit*>(aRichEdit);
    formatted_->RichText = edit->WrittenText();
    // The formatted text passes into the object list, and the text item that held its place is
    // removed. formatted_ is empty afterwards, and DiagramTextPtr is cleared because its item no
    // longer exists.
    DiagramLists.ObjectList.push_back(std::move(formatted_));
    RemoveItem(item);
    DiagramTextPtr = nullptr;
    MarkDiagramChanged();
    return true;
  }
  if (kind == 2) {
    QListWidgetItem* e = ListBox1->currentItem();
    if (!e) return false;
    // The entry for a new string variable carries a negative number and is no variable yet.
    if (e->data(Qt::UserRole).toInt() <= 0) {
      PlayUnexpectedSound();
      return false;
    }
    // The visible parameter box decides whether the input is a slider. Bounds are read before
    // anything else is stored in the item, so a refused bound leaves the item's other settings
    // alone.
    if (!SliderBox->isHidden()) {
      if (!ReadSliderBounds()) return false;
    } else {
      item->DropDownIndex = 0;
      item->HasSlider = false;
      item->SliderShowValue = !BrowseCB->isHidden() && BrowseCB->isChecked();
    }
  }
  if (MultiSelected) {
    CopyToSelected();
    MarkDiagramChanged();
    return true;
  }
  // Noted before the item is changed; at the end it decides whether a new item may be moved to a
  // free place.
  const Boolean offeredPlace = LeftEdit->text() == offeredLeft_ && TopEdit->text() == offeredTop_;
  item->Hidden = HideB->isChecked();
  item->TextColor = TextColor;
  // Without a background the fill color goes back to white, whatever was picked before.
  item->FillColor = OpaqueBox->isChecked() ? FillColor : 0xFFFFFF;
  item->Opaque = OpaqueBox->isChecked();
  item->FontNo = static_cast<SmallInt>(SFontBox->currentIndex());
  item->StyleNo = static_cast<SmallInt>((BoldBox->isChecked() ? 1 : 0) | (ItalicBox->isChecked() ? 2 : 0) |
                                        (UnderlineBox->isChecked() ? 4 : 0));
  if (!PositionBox->isHidden()) {
    const std::optional<Integer> left = ReadWhole16(DlgString(LeftEdit->text()));
    if (!left) {
      RefuseField(LeftEdit);
      return false;
    }
    const std::optional<Integer> top = ReadWhole16(DlgString(TopEdit->text()));
    if (!top) {
      RefuseField(TopEdit);
      return false;
    }
    // The edges are reset only when the place has really changed.
    if (*left != item->theRect.Left || *top != item->theRect.Top) {
      item->theRect.Left = static_cast<SmallInt>(*left);
      item->theRect.Top = static_cast<SmallInt>(*top);
      item->theRect.Right = item->theRect.Bottom = 9999;
    }
  }
  item->HideVarNo = 0;
  if (!ObjectNameGroup->isHidden()) {
    const Boolean isStatic = kind == 0;
    std::vector<Integer> numbers;
    // Plain text and items with a variable have different sets of suffixes, and the same
    // distinction must go to SetNamedVarNos so that the numbers are matched to the right
    // properties.
    const auto& suffixes = NamedItemSuffixes(isStatic ? NamedItemKind::StaticText : NamedItemKind::TextItem);
    if (!MakePropertyVariables(DlgString(NameEdit->text()), suffixes, numbers)) {
      RefuseField(NameEdit);
      return false;
    }
    SetNamedVarNos(*item, isStatic, numbers);
  }
  if (kind == 2 || kind == 3) {
    QListWidgetItem* e = ListBox1->currentItem();
    if (!e) {
      ShowAlert("Please select a variable from the list.", WarningAlert, true);
      return false;
    }
    const Integer varNo = e->data(Qt::UserRole).toInt();
    VariableRec* v = MainVar(varNo);
    if (varNo < 1 || varNo > MainCount() || !v) {
      PlayUnexpectedSound();
      return false;
    }
    item->VarNo = static_cast<SmallInt>(varNo);
    item->WithUnits = ShowUnitsB->isChecked();
    item->ShowVar = ShowVarNameB->isChecked();
    const Boolean isString = IsStringVar(varNo);
    // The value of a string variable is the number of its text in the string pool, counted from 1.
    // A number outside the pool is set to 1 so that the lookup below finds a text; a value not yet
    // set is left alone.
    if (isString && v->Value != NotSetValue && (v->Value > StringPoolCount() || v->Value < 1)) {
      v->Value = 1;
      item->Value = 1;
    }
    if (kind == 2 && isString && item->WithUnits) {
      item->Justification = DrawSubsB->isChecked() ? 1 : 0;
      item->HasSlider = false;
      // The first time a string list is wanted, its editor opens from here. The variable then
      // takes the chosen string, or the first when none is chosen; an empty list leaves the value
      // alone.
      if (!item->DropDown) {
        item->DropDown = std::make_unique<TDropDown>();
        EditStrings();
        if (item->DropDown && !item->DropDown->Items.empty()) {
          const Integer i = std::max<Integer>(item->DropDown->ItemIndex, 0);
          v->Value = InternString(item->DropDown->Items[static_cast<std::size_t>(i)]);
          item->Value = v->Value;
        }
      }
    } else if (kind != 2) {
      item->DropDown.reset();
      item->HasSlider = false;
    }
    if (!item->DropDown) item->Justification = 0;
    // For a string, WithUnits means "Use string list", so clearing that box discards the list.
    if (isString && !item->WithUnits) item->DropDown.reset();
    // A variable compiled but not yet solved has no value to show either.
    const Boolean noValue = v->Value == NotSetValue || v->Value == NotComputedValue;
    // The guess stands in for a missing value. For a string both are pool numbers, so the same
    // variable serves the lookup and the number format below.
    const Extended shown = noValue ? v->Guess : v->Value;
    item->theText = isString ? PooledString(static_cast<Integer>(shown)) : FormatNumber(v->DisplayF, shown);
    if (!isString) {
      item->Value = v->Value;
      if (!SliderCB->isHidden() && SliderCB->isChecked()) {
        item->HasSlider = true;
        item->SliderShowValue = ShowValueCB->isChecked();
        item->SliderWidth = SliderWidthSpin->value();
        item->IntegersOnly = IntegerCB->isChecked();
        // The slider gives a variable without a value its own, the thumb
        // where the guess lies.
        if (noValue) ApplySliderPosition(*item, SliderPositionOf(v->Guess, v->Lower, v->Upper));
      } else {
        item->DropDownIndex = 0;
        item->HasSlider = false;
      }
    }
    // Reordering happens only if the user changed the position, and the windows forget their items
    // first.
    if (kind == 2 && TabEdit->value() != HoldTabPosition) {
      ForgetWindows();
      SetTextTabPosition(DiagramLists, item, theForm.DiagramWindowNo, TabEdit->value());
    }
  } else {
    std::string text = DlgString(TextEdit->text()).substr(0, 255);
    if (ReplaceTextCodes(text)) item->theRect.Bottom = 9999;
    item->theText = text;
    item->theRect.Right = item->theRect.Bottom = 9999;
  }
  if (isNew && offeredPlace) {
    // Measured as it will show (a slider with its value above it), the new
    // item goes where it is in sight and clear of the others; a typed place is kept.
    const QRect area = TextItemArea(*item, theForm.PaintContext());
    // Moves the item by the difference between the place found and the corner of its area, because
    // the area can begin outside the item's own corner. With Left at 100, an area from 96 and a
    // free place at 200, Left becomes 204 and the area starts at 200.
    const QPoint at = theForm.FreePlaceFor(area, item);
    item->theRect.Left = ClampSmall(item->theRect.Left + at.x() - area.left());
    item->theRect.Top = ClampSmall(item->theRect.Top + at.y() - area.top());
  }
  MarkDiagramChanged();
  RefreshDiagramWindows();
  return true;
}

void TDiagTextDlg::OKBtnClick() {
  // Applied still being true means that the item waiting since the last Apply was not edited. If
  // it also still has its first text, it is removed and the dialog closes without storing
  // anything.
  if (Applied && DiagramTextPtr) {
    // The item Apply left waiting was never used.
    if (AsciiUpperText(DlgString(TextEdit->text())) == "NEW TEXT" && isNew) RemoveItem(DiagramTextPtr);
    DiagramTextPtr = nullptr;
    accept();
    return;
  }
  if (DoOK()) accept();
}

void TDiagTextDlg::ApplyClick() {
  // Nothing has changed since the last Apply, so a second one would only add another copy of the
  // waiting item.
  if (Applied) {
    PlayErrorSound();
    return;
  }
  if (!DoOK()) return;
  DiagramTextRec* applied = DiagramTextPtr;
  // Remembered once, so it stays at the first item made in this dialog and gives the starting type
  // for those that follow.
  if (!FirstNewTextPtr) FirstNewTextPtr = applied;
  if (!isNew || !applied) return;
  const DiagTextType kind = applied->TextType;
  // The dialog goes on with a fresh item, while the one just applied stays in the diagram. The
  // controls keep their settings apart from the text and the top position.
  DiagramTextRec& next =
      NewDiagramText(DiagramLists, "new text", FirstNewTextPtr->TextType, theForm.DiagramWindowNo, theForm.DiagramWindowNo);
  next.TextType = kind;
  DiagramTextPtr = &next;
  TextEdit->setText("new text");
  // Each further item is offered 25 pixels lower, so a top of 100 becomes 125, and the limit keeps
  // it within 16 bits. offeredTop_ follows, so the new place still counts as offered and not as
  // typed.
  if (const std::optional<Integer> top = ReadWhole16(DlgString(TopEdit->text())))
    TopEdit->setText(QString::number(std::min<Integer>(*top + 25, 32767)));
  offeredTop_ = TopEdit->text();
  // Must come last, because changing the text above sends textChanged, which sets the flag to
  // false.
  Applied = true;
}

void TDiagTextDlg::RemoveItem(DiagramTextRec* item) {
  // The windows drop their pointers first, as the item they may point to is about to go.
  ForgetWindows();
  RemoveText(DiagramLists, item, &theForm.State());
}

void TDiagTextDlg::DeleteBtnClick() {
  if (DiagramTextPtr) RemoveItem(DiagramTextPtr);
  DiagramTextPtr = nullptr;
  MarkDiagramChanged();
  accept();
}

// The item list is shared by the diagram windows, so they are all told and not just the one that
// opened the dialog.
void TDiagTextDlg::ForgetWindows() {
  for (TDiagramForm* f : DiagramForms()) f->ForgetItems();
}

void TDiagTextDlg::CancelBtnClick() {
  // Works once: the copies are moved out below, and a second run would restore items from emptied
  // ones.
  if (restored_) return;
  restored_ = true;
  formatted_.reset();
  ForgetWindows();
  auto& list = DiagramLists.TextList;
  // Built in the order the list had at the start, which also undoes changes of the tab order. An
  // item removed meanwhile is skipped, and one added since is not collected, so it is destroyed
  // when the list is replaced.
  std::vector<std::unique_ptr<DiagramTextRec>> kept;
  for (std::size_t i = 0; i < openOrder_.size(); ++i) {
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == openOrder_[i]; });
    if (at == list.end()) continue;
    // Restored in place: groups and controls keep pointing at the item.
    **at = std::move(*openCopies_[i]);
    kept.push_back(std::move(*at));
  }
  list = std::move(kept);
  DiagramTextPtr = nullptr;
  // The diagram is back as it was, so the undo copy made in the constructor has nothing left to
  // undo.
  DisposeBackup(DiagramBackup);
}

// Common ending for the dialog: items are brought back inside the window, the selection is cleared
// and the windows are drawn anew. The value returned in bottom is not needed here.
void TDiagTextDlg::FormDestroy() {
  Integer bottom = 0;
  KeepTextItemsInside(DiagramLists, theForm.DiagramWindowNo, bottom);
  UnselectAll(DiagramLists, theForm.State());
  ForgetWindows();
  RefreshDiagramWindows();
}
