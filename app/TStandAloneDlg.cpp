/*
 * Collects the settings of a distributable program on a three-page dialog, keeps them in .MDI
 * files and hands them to BuildDistributableProgram. The pages share one Settings record:
 * GetFileInfo moves the fields on screen into a numbered entry and SetFileInfo moves an entry onto
 * the screen, so an edited field reaches the record only through GetFileInfo. The reorder page
 * works on list rows that carry entry numbers, and doReorder rewrites the entries from those rows
 * when the page is left. OK first runs the notice dialog, which copies the checked user-library
 * folders and files beside the new program; the build follows only if that dialog was accepted.
 */
#include "app/TStandAloneDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

constexpr int HelpContextDistributable = 187;
// Captions in screen order, which differs from the order of the stored flags; FlagOfBox translates
// between the two, so a caption moved here needs the same move in its table.
const char* const CheckCaptions[13] = {"Equations Window visible",
                                       "Equations Window read-only",
                                       "Formatted Equations Window visible",
                                       "Diagram Window foremost at startup",
                                       "Maximize windows",
                                       "Adjust Diagram Windows to Fit Screen",
                                       "Allow access to Calculate menu",
                                       "Allow access to Table menu",
                                       "Allow access to Plot menu",
                                       "Allow access to Solution and Residuals windows",
                                       "Allow access to Arrays and Integral tables",
                                       "Allow access to Lookup tables",
                                       "Allow access to Report window"};
const char* const SplashDefaults[3] = {"This is a special purpose version of ZOV",
                                       "that has been developed to run specific problems.",
                                       "This program may be freely distributed."};
// This is ordinary content of the message box, not a placeholder: until the user replaces it,
// FillRecordForSave stores it like a typed message.
const char* const MessageInstruction = "Place your startup message here using up to 1024 characters. ";

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string U(const QString& s) { return s.toStdU16String(); }
// Strips leading spaces only; tabs and trailing blanks stay. GetFileInfo relies on it to treat a
// name of nothing but spaces as empty.
QString TrimLeft(const QString& s) {
  int i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}
// The file name up to its first "." (the menu text of a document).
QString NameUpToDot(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.indexOf('.');
  // "Pump.v2.ZOV" gives "Pump", since the cut is at the first dot and not at the extension; a name
  // without a dot is returned whole.
  return dot < 0 ? name : name.left(dot);
}

}  // namespace

// ---- setup dialog -------------------------------------------------------------------------------

TStandAloneDlg::TStandAloneDlg(const std::string& documentName, QWidget* parent) : TDlgForm(parent) {
  // The constructor builds the pages, connects the signals, and only then loads the document as
  // entry 1, because the last step fills the controls through the same GetFileInfo and SetFileInfo
  // that the handlers use.
  setObjectName("StandAloneDlg");
  setWindowTitle("Distributable Program Setup");
  HelpContext = HelpContextDistributable;
  ProgramFile = RunningProgramFile();
  // Stays set for the life of the dialog; the destructor clears it.
  DialogActive = true;

  Notebook = new QTabWidget(this);
  Notebook->setObjectName("Notebook");
  Notebook->setTabPosition(QTabWidget::South);

  // "Startup"
  auto* startup = new QWidget;
  EXEName = new QLineEdit;
  EXEName->setObjectName("EXEName");
  auto* splashBox = new QGroupBox("Splash screen message");
  auto* splashLayout = new QVBoxLayout(splashBox);
  for (int k = 0; k < 3; ++k) {
    Splash[k] = new QLineEdit(SplashDefaults[k]);
    Splash[k]->setObjectName(QString("Splash%1").arg(k + 1));
    Splash[k]->setMaxLength(static_cast<int>(DistributableTextMax));
    splashLayout->addWidget(Splash[k]);
  }
  ForceUSCB = new QCheckBox("US setting");
  ForceUSCB->setObjectName("ForceUSCB");
  doZipCB = new QCheckBox("Create zip file");
  doZipCB->setObjectName("doZipCB");
  // The box is hidden but still takes part in the data: LoadMdiFile sets it, and FillRecordForSave
  // stores it when ZipAvailable allows.
  doZipCB->hide();
  auto* messageBox = new QGroupBox("Startup message");
  auto* messageLayout = new QVBoxLayout(messageBox);
  NoMessageCB = new QRadioButton("None");
  NoMessageCB->setObjectName("NoMessageCB");
  NoMessageCB->setChecked(true);
  ShowFigureCB = new QRadioButton("Display figure in file  (click Browse to select file)");
  ShowFigureCB->setObjectName("ShowFigureCB");
  ShowMessageCB = new QRadioButton("Show following message");
  ShowMessageCB->setObjectName("ShowMessageCB");
  StartupMessage = new QPlainTextEdit(MessageInstruction);
  StartupMessage->setObjectName("StartupMessage");
  FigureNameEdit = new QLineEdit;
  FigureNameEdit->setObjectName("FigureNameEdit");
  for (QWidget* w : std::initializer_list<QWidget*>{NoMessageCB, ShowFigureCB, ShowMessageCB, StartupMessage,
                                                    FigureNameEdit})
    messageLayout->addWidget(w);
  messageLayout->addStretch();
  auto* menuBox = new QGroupBox("Name of menu on main menu bar for access to  distributable files");
  TXBMenuName = new QLineEdit("Distributable Files");
  TXBMenuName->setObjectName("TXBMenuName");
  TXBMenuName->setMaxLength(75);
  (new QVBoxLayout(menuBox))->addWidget(TXBMenuName);
  auto* startupLayout = new QVBoxLayout(startup);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("EXE Name"));
  nameRow->addWidget(EXEName, 1);
  startupLayout->addLayout(nameRow);
  startupLayout->addWidget(splashBox);
  startupLayout->addWidget(ForceUSCB);
  startupLayout->addWidget(doZipCB);
  startupLayout->addWidget(messageBox, 1);
  startupLayout->addWidget(menuBox);
  Notebook->addTab(startup, "Startup");

  // "File Information"
  auto* info = new QWidget;
  FileSpin = new QSpinBox;
  FileSpin->setObjectName("FileSpin");
  // Entries are numbered from 1, so the spin value indexes Settings.Entries directly.
  FileSpin->setRange(1, DistributableEntryCount);
  FN1 = new QLineEdit;
  FN1->setObjectName("FN1");
  FH1 = new QLineEdit;
  FH1->setObjectName("FH1");
  MN1 = new QLineEdit;
  MN1->setObjectName("MN1");
  auto* infoLayout = new QGridLayout(info);
  infoLayout->addWidget(new QLabel("Information for file"), 0, 0);
  infoLayout->addWidget(FileSpin, 0, 1, Qt::AlignLeft);
  infoLayout->addWidget(new QLabel("File name"), 1, 0);
  infoLayout->addWidget(FN1, 1, 1);
  infoLayout->addWidget(new QLabel("Help file"), 2, 0);
  infoLayout->addWidget(FH1, 2, 1);
  infoLayout->addWidget(new QLabel("Menu text"), 3, 0);
  infoLayout->addWidget(MN1, 3, 1);
  for (int k = 0; k < 13; ++k) {
    CB[k] = new QCheckBox(CheckCaptions[k]);
    CB[k]->setObjectName(QString("CB%1").arg(k + 1));
    infoLayout->addWidget(CB[k], 4 + k, 0, 1, 2);
  }
  // The 13 check boxes fill rows 4 to 16, so row 17 is the first free one and takes the spare
  // height.
  infoLayout->setRowStretch(17, 1);
  Notebook->addTab(info, "File Information");

  // "View and Reorder Files"
  auto* order = new QWidget;
  MenuName = new QLabel;
  MenuName->setObjectName("MenuName");
  ListBox = new QListWidget;
  ListBox->setObjectName("ListBox");
  // Dragging moves whole rows with their data, so the entry number stored in each row survives and
  // tells doReorder where the row came from.
  ListBox->setDragDropMode(QAbstractItemView::InternalMove);
  ShowFileNamesB = new QPushButton("Show file names");
  ShowFileNamesB->setObjectName("ShowFileNamesB");
  ShowMenuNamesB = new QPushButton("Show menu names");
  ShowMenuNamesB->setObjectName("ShowMenuNamesB");
  ShowMenuNamesB->setEnabled(false);
  auto* orderLayout = new QVBoxLayout(order);
  orderLayout->addWidget(MenuName);
  orderLayout->addWidget(ListBox, 1);
  auto* showRow = new QHBoxLayout;
  showRow->addWidget(ShowFileNamesB);
  showRow->addWidget(ShowMenuNamesB);
  orderLayout->addLayout(showRow);
  Notebook->addTab(order, "View and Reorder Files");

  // side panel
  OKBtn = new QPushButton("OK");
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel");
  CancelBtn->setObjectName("CancelBtn");
  DeleteBtn = new QPushButton("&Delete");
  DeleteBtn->setObjectName("DeleteBtn");
  DeleteBtn->setEnabled(false);
  Browse = new QPushButton("Browse");
  Browse->setObjectName("Browse");
  Browse->setEnabled(false);
  OpenVarInfoFile = new QToolButton;
  OpenVarInfoFile->setObjectName("OpenVarInfoFile");
  OpenVarInfoFile->setText("Load");
  OpenVarInfoFile->setToolTip("Load Make Distributable Information (.MDI) file");
  SaveMDIFile = new QToolButton;
  SaveMDIFile->setObjectName("SaveMDIFile");
  SaveMDIFile->setText("Save");
  SaveMDIFile->setToolTip("Save Make Distributable Information (.MDI) file");
  auto* side = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{OKBtn, CancelBtn, DeleteBtn, Browse}) side->addWidget(w);
  auto* mdiRow = new QHBoxLayout;
  mdiRow->addWidget(OpenVarInfoFile);
  mdiRow->addWidget(SaveMDIFile);
  side->addLayout(mdiRow);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Notebook, 1);
  layout->addLayout(side);

  connect(OKBtn, &QPushButton::clicked, this, &TStandAloneDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DeleteBtn, &QPushButton::clicked, this, &TStandAloneDlg::DeleteBtnClick);
  connect(Browse, &QPushButton::clicked, this, &TStandAloneDlg::BrowseClick);
  // Connected after the pages were added, so the change signal of the first addTab does not reach
  // TabSetChange while the dialog is still being built.
  connect(Notebook, &QTabWidget::currentChanged, this, &TStandAloneDlg::TabSetChange);
  // The spin box already holds the new number when this runs, so the entry whose fields are on
  // screen is taken from the "shown" property. Going from 2 to 3 stores the fields into entry 2,
  // then loads entry 3, and SetFileInfo sets "shown" to 3.
  connect(FileSpin, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
    GetFileInfo(FileSpin->property("shown").toInt());
    SetFileInfo(n);
  });
  // Fitting diagram windows to the screen is offered only with maximized windows, so clearing box
  // 4 also clears and disables box 5. SetFileInfo repeats this rule, because toggled is not sent
  // when the state of box 4 stays the same.
  connect(CB[4], &QCheckBox::toggled, this, [this](bool on) {
    CB[5]->setEnabled(on);
    if (!on) CB[5]->setChecked(false);
  });
  for (QRadioButton* r : {NoMessageCB, ShowFigureCB, ShowMessageCB})
    connect(r, &QRadioButton::toggled, this, [this] { ShowStartupKind(); });
  // Typing a message selects the message option. The focus test keeps text set by code, as in
  // LoadMdiFile, from changing the choice.
  connect(StartupMessage, &QPlainTextEdit::textChanged, this, [this] {
    if (StartupMessage->hasFocus()) ShowMessageCB->setChecked(true);
  });
  connect(ShowFileNamesB, &QPushButton::clicked, this, [this] { ShowListNames(false); });
  connect(ShowMenuNamesB, &QPushButton::clicked, this, [this] { ShowListNames(true); });
  connect(SaveMDIFile, &QToolButton::clicked, this, [this] {
    // Going to the first page leaves the reorder page if it was open, which makes TabSetChange run
    // doReorder, so the file gets the order the user sees.
    Notebook->setCurrentIndex(0);
    const QString name = ModalDialogs().SaveFileName(this, "Save Make Distributable Information File", {}, {},
                                                     "Make Distributable Info (.MDI)|*.MDI", "*.MDI");
    if (!name.isEmpty()) SaveMdiFile(NameFromQString(name));
  });
  connect(OpenVarInfoFile, &QToolButton::clicked, this, [this] {
    // Leaves the reorder page before the file is read. Otherwise its rows would still be waiting,
    // and doReorder would later rearrange the loaded entries by the old list.
    Notebook->setCurrentIndex(0);
    const QString name = ModalDialogs().OpenFileName(this, "Load Make Distributable Information File.", {},
                                                     "Make Distributable Information File(.MDI)|*.MDI", ".MDI");
    if (!name.isEmpty()) LoadMdiFile(NameFromQString(name));
  });
  // Browse serves the field last entered that it can fill.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && isAncestorOf(now) && now != Browse) FN1Enter(now);
  });

  // The current document is the first entry.
  const QString document = QStringFromCp1252(documentName);
  QFileInfo doc(document);
  // The proposed program name is the document's folder plus its name up to the first dot:
  // "/work/Pump.ZOV" gives "/work/Pump".
  EXEName->setText(doc.path() + "/" + NameUpToDot(document));
  // A .ZVZ document only raises this alert; the dialog goes on, and further down the entry gets
  // the same name with the extension .ZOV. The error state is cleared so that the alert leaves no
  // pending error behind.
  if (Cp1252UpperCase(ExtractFileExt(documentName)) == ".ZVZ") {
    SetError(691);
    ShowAlert(GetMessageText(691), 4, true);
    ClearErrorState();
  }
  // The US setting can be chosen only while the decimal separator is a point; LoadMdiFile applies
  // the same rule to a loaded setting.
  ForceUSCB->setEnabled(DecimalSeparator == '.');
  // The order matters: the entries go back to their defaults, and entry 1 is shown before the
  // document's name is filled in, because the GetFileInfo below stores the check boxes as they
  // stand. Without that step the unchecked boxes of a new dialog would become the flags of entry
  // 1.
  ClearStandAlone();
  SetFileInfo(1);  // the check boxes at an entry's defaults
  if (!documentName.empty()) {
    FN1->setText(QStringFromCp1252(ChangeFileExt(documentName, ".ZOV")));
    MN1->setText(NameUpToDot(document));
  }
  FileSpin->setProperty("shown", 1);
  // Storing and reloading makes the screen agree with the record. If the document's file is not
  // found, GetFileInfo stores nothing and SetFileInfo shows the blank entry again.
  GetFileInfo(1);
  SetFileInfo(1);
  ShowStartupKind();
}

TStandAloneDlg::~TStandAloneDlg() {
  DialogActive = false;
  ClearErrorState();
}

// Gives the position in DistributableEntry::Flags of the check box at screen index k, which must
// be 0 to 12. The table holds each position from 0 to 12 once, so GetFileInfo and SetFileInfo can
// use it in both directions. Box 5, "Adjust Diagram Windows to Fit Screen", is flag 9, and box 12,
// the Report window, is flag 10.
std::size_t TStandAloneDlg::FlagOfBox(std::size_t k) {
  static constexpr std::size_t flags[13] = {0, 1, 2, 3, 4, 9, 5, 6, 7, 11, 12, 8, 10};
  return flags[k];
}

// Remembers in bEdit_ the field that Browse will fill. The two file-name fields and the figure
// field turn Browse on; the other text fields and the check boxes turn it off. Other widgets, such
// as the spin box, change nothing, so the last target holds. On the reorder page the call is
// ignored, which keeps Browse disabled there.
void TStandAloneDlg::FN1Enter(QWidget* field) {
  if (Notebook->currentIndex() == 2) return;
  if (field == FN1 || field == FH1 || field == FigureNameEdit) {
    bEdit_ = field;
    Browse->setEnabled(true);
  } else if (field == EXEName || field == MN1 || field == StartupMessage || qobject_cast<QCheckBox*>(field)) {
    bEdit_ = nullptr;
    Browse->setEnabled(false);
  }
}

// Puts one entry back to its default values; a number outside 1 to DistributableEntryCount is
// ignored.
void TStandAloneDlg::ClearFileInfo(Integer i) {
  if (i >= 1 && i <= DistributableEntryCount) Settings.Entries[i] = DistributableEntry{};
}

// Resets the figure position, the entries and a 76-byte block of the stored image, but not the
// startup, splash or menu texts. The size test keeps the fill inside the buffer when Image does
// not have its full length.
void TStandAloneDlg::ClearStandAlone() {
  Settings.FigurePos = 0;
  for (Integer i = 1; i <= DistributableEntryCount; ++i) ClearFileInfo(i);
  if (Settings.Image.size() == DistributableSettingsSize)
    std::fill(Settings.Image.begin() + DistributableOffset::SetupReserved,
              Settings.Image.begin() + DistributableOffset::SetupReserved + 76, 0);
}

// Stores the fields on screen as entry n, with three outcomes. A blank file name clears the entry;
// a name that is neither "-" nor an existing file leaves the entry as it was; anything else
// replaces its names and flags. The name "-" is let through without a file because it marks a row
// that is listed as "-".
void TStandAloneDlg::GetFileInfo(Integer n) {
  if (n < 1 || n > DistributableEntryCount) return;
  const QString name = TrimLeft(FN1->text());
  if (name.isEmpty()) {
    ClearFileInfo(n);
    return;
  }
  if (name != "-" && !FileExistsOnPath(NameFromQString(name))) return;
  DistributableEntry& e = Settings.Entries[n];
  e.FileName = U(name);
  // The help file is kept in the form RelativeHelpPath returns, whatever was typed; an empty box
  // skips the conversion and stores an empty name.
  e.HelpFile = FH1->text().isEmpty() ? std::u16string() : Cp1252ToUtf16(RelativeHelpPath(NameFromQString(FH1->text())));
  e.MenuText = U(TrimLeft(MN1->text()));
  for (std::size_t k = 0; k < 13; ++k) e.Flags[FlagOfBox(k)] = CB[k]->isChecked() ? 1 : 0;
}

// Shows entry n without storing what was on screen, so a caller that wants to keep the old fields
// calls GetFileInfo first. It does not move the spin box; callers that change the number
// themselves do so with its signals blocked.
void TStandAloneDlg::SetFileInfo(Integer n) {
  if (n < 1 || n > DistributableEntryCount) return;
  const DistributableEntry& e = Settings.Entries[n];
  FN1->setText(Q(e.FileName));
  FH1->setText(Q(e.HelpFile));
  MN1->setText(Q(e.MenuText));
  for (std::size_t k = 0; k < 13; ++k) CB[k]->setChecked(e.Flags[FlagOfBox(k)] != 0);
  // Repeated here because the loop may have checked box 5 from its flag while box 4 stayed
  // unchecked and so sent no toggled signal.
  CB[5]->setEnabled(CB[4]->isChecked());
  if (!CB[4]->isChecked()) CB[5]->setChecked(false);
  // Has to follow every load, since the spin box handler uses it to know which entry the fields
  // belong to.
  FileSpin->setProperty("shown", n);
}

// The fields are stored first, so the list is built from current entries. Opening the reorder page
// lists the entries that have a menu text or a file name starting with "-"; leaving it applies the
// order. The signal gives only the new page, so lastTab_ remembers the one being left.
void TStandAloneDlg::TabSetChange(int newTab) {
  GetFileInfo(FileSpin->value());
  if (newTab == 2) {
    MenuName->setText(TXBMenuName->text());
    ListBox->clear();
    for (Integer i = 1; i <= DistributableEntryCount; ++i) {
      const DistributableEntry& e = Settings.Entries[i];
      if (e.MenuText.empty() && !e.FileName.starts_with(u"-")) continue;
      auto* item = new QListWidgetItem(ListText(i));
      // The row keeps its entry number because its position changes with dragging and its text
      // with ShowListNames.
      item->setData(Qt::UserRole, i);
      ListBox->addItem(item);
    }
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
    Browse->setEnabled(false);
    DeleteBtn->setEnabled(true);
  } else if (lastTab_ == 2) {
    doReorder();
    DeleteBtn->setEnabled(false);
  }
  lastTab_ = newTab;
}

QString TStandAloneDlg::ListText(Integer entry) const {
  const DistributableEntry& e = Settings.Entries[entry];
  if (e.FileName.starts_with(u"-")) return "-";
  return Q(showMenuNames_ ? e.MenuText : e.FileName);
}

// Rewrites the row texts in place instead of rebuilding the list, so dragged and deleted rows stay
// as the user left them. The button of the view in force is disabled.
void TStandAloneDlg::ShowListNames(Boolean menuNames) {
  showMenuNames_ = menuNames;
  for (int i = 0; i < ListBox->count(); ++i)
    ListBox->item(i)->setText(ListText(ListBox->item(i)->data(Qt::UserRole).toInt()));
  ShowFileNamesB->setEnabled(menuNames);
  ShowMenuNamesB->setEnabled(!menuNames);
}

// Writes the rows back as entries 1, 2, 3 and so on, and clears the entries after the last row,
// which is how a deleted row loses its entry. With rows carrying 3, 1, 2, entry 1 takes old entry
// 3, entry 2 old entry 1 and entry 3 old entry 2. The copy is needed because entry 3 is
// overwritten while later rows may still refer to it.
void TStandAloneDlg::doReorder() {
  const DistributableSettings copy = Settings;
  Integer k = 0;
  for (; k < ListBox->count() && k < DistributableEntryCount; ++k)
    Settings.Entries[k + 1] = copy.Entries[ListBox->item(k)->data(Qt::UserRole).toInt()];
  for (Integer i = k + 1; i <= DistributableEntryCount; ++i) ClearFileInfo(i);
  // With signals on, the spin box handler would store the fields still on screen into the table
  // just reordered.
  FileSpin->blockSignals(true);
  FileSpin->setValue(1);
  FileSpin->blockSignals(false);
  SetFileInfo(1);
}

void TStandAloneDlg::DeleteBtnClick() {
  // Deleting a list item also takes it out of its list widget. The entry itself stays in Settings
  // until the page is left and doReorder runs.
  if (QListWidgetItem* item = ListBox->currentItem()) delete item;
}

// Fills the field in bEdit_. For the document name several files may be picked, and they go into
// consecutive entries from the one shown: two files picked at entry 3 fill entries 3 and 4, and
// entry 3 is shown again at the end. Files beyond the last entry are dropped.
void TStandAloneDlg::BrowseClick() {
  TModalDialogs& dialogs = ModalDialogs();
  if (bEdit_ == FN1) {
    const int shown = FileSpin->value();
    const QStringList files =
        dialogs.OpenFileNames(this, "Open", {}, "ZOV files (.ZOV)|*.ZOV", "ZOV");
    for (const QString& file : files) {
      AddLibraryFolder(NameFromQString(QFileInfo(file).path()));
      FN1->setText(file);
      MN1->setText(NameUpToDot(file));
      GetFileInfo(FileSpin->value());
      if (FileSpin->value() >= DistributableEntryCount) break;
      FileSpin->blockSignals(true);
      FileSpin->setValue(FileSpin->value() + 1);
      FileSpin->blockSignals(false);
      // Loading the next entry before its name is replaced means that entry keeps its own help
      // file and flags; only the file name and menu text are overwritten.
      SetFileInfo(FileSpin->value());
    }
    FileSpin->blockSignals(true);
    FileSpin->setValue(shown);
    FileSpin->blockSignals(false);
    SetFileInfo(shown);
  } else if (bEdit_ == FH1) {
    const QString file = dialogs.OpenFileName(
        this, "Open", {},
        "HTML files (.HTM)|*.HTM|Help files (.CHM)|*.CHM|Portable Document Files (.PDF)|*.PDF|Text files (.TXT)|*.TXT",
        "CHM");
    // A cancelled dialog returns an empty name and leaves the field untouched.
    if (file.isEmpty()) return;
    AddLibraryFolder(NameFromQString(QFileInfo(file).path()));
    FH1->setText(QStringFromCp1252(RelativeHelpPath(NameFromQString(file))));
  } else if (bEdit_ == FigureNameEdit) {
    const QString file = dialogs.OpenFileName(
        this, "Open", {}, "Bitmap files (.BMP)|*.BMP|JPEG files (.JPG)|*.JPG|Window metafiles (.WMF)|*.WMF", "JPG");
    if (file.isEmpty()) return;
    AddLibraryFolder(NameFromQString(QFileInfo(file).path()));
    FigureNameEdit->setText(file);
  }
}

// Shows only the input that belongs to the chosen startup option. It reads the buttons rather than
// the signal's value, because one change of option sends toggled from two buttons and the last
// call must give the final state. Choosing the figure makes it the Browse target at once, without
// a click into its field.
void TStandAloneDlg::ShowStartupKind() {
  StartupMessage->setVisible(ShowMessageCB->isChecked());
  FigureNameEdit->setVisible(ShowFigureCB->isChecked());
  if (ShowFigureCB->isChecked()) {
    bEdit_ = FigureNameEdit;
    Browse->setEnabled(true);
  } else if (bEdit_ == FigureNameEdit) {
    bEdit_ = nullptr;
    Browse->setEnabled(false);
  }
}

// Gathers the controls into Settings, for a saved file as well as for a build, starting with the
// entry on screen, which may not have been stored yet.
void TStandAloneDlg::FillRecordForSave() {
  GetFileInfo(FileSpin->value());
  Settings.Version = DistributableVersion;
  Settings.StartupMode = ShowFigureCB->isChecked() ? StartupKind::Bitmap
                         : ShowMessageCB->isChecked() ? StartupKind::Message
                                                      : StartupKind::None;
  // One text field serves two uses: the figure's file name or the message, told apart by
  // StartupMode. The cut comes after the conversion to code page 1252, which has one byte per
  // character, so it cannot split a character.
  Settings.StartupText = Cp1252FromQString(ShowFigureCB->isChecked() ? FigureNameEdit->text()
                                                                      : StartupMessage->toPlainText())
                             .substr(0, DistributableStartupTextMax);
  Settings.ProgramSize = 0;
  Settings.USFormat = ForceUSCB->isChecked() ? 1 : 0;
  Settings.ZipOption = ZipAvailable && doZipCB->isChecked() ? 1 : 0;
  // Splash counts from 0 and SplashLine from 1.
  for (int k = 0; k < 3; ++k) Settings.SplashLine[k + 1] = U(Splash[k]->text());
  // This is the size of the whole table, blank entries included, not the number of files in use.
  Settings.FileCount = DistributableEntryCount;
  Settings.FilesMenuName = U(TXBMenuName->text());
}

// Gives true only after the file is written; a path that cannot be resolved or a failed write is
// reported and gives false. The program name is passed separately because it is not part of
// Settings.
Boolean TStandAloneDlg::SaveMdiFile(const std::string& name) {
  FillRecordForSave();
  std::string native;
  if (!FindNewFile(name, native)) {
    ShowIOError(IoPathNotFound, name);
    return false;
  }
  AddLibraryFolder(ExtractFileDir(name));
  if (Integer code = WriteNativeFileReplacing(native, ComposeMdiFile(U(EXEName->text()), Settings))) {
    ShowIOError(code, name);
    return false;
  }
  return true;
}

// Reads and parses into local variables first, so a file that is not found, cannot be read or does
// not parse leaves the settings in the dialog as they were.
Boolean TStandAloneDlg::LoadMdiFile(const std::string& name) {
  std::string native;
  std::vector<Byte> bytes;
  // Preset for the case where FindFile fails: ReadRegularFile is then not called, and this is the
  // code reported.
  Integer code = IoFileNotFound;
  if (!FindFile(name, native, {}, FileKind::File) ||
      !ReadRegularFile(native, bytes, code, MdiFileSize + 64 * 1024)) {
    ShowIOError(code, name);
    return false;
  }
  std::u16string exe;
  DistributableSettings read;
  if (!ParseMdiFile(bytes, exe, read)) {
    SetError(801);
    ShowAlert(GetMessageText(801), 0, true);
    return false;
  }
  ClearStandAlone();
  AddLibraryFolder(ExtractFileDir(name));
  Settings = std::move(read);
  EXEName->setText(Q(exe));
  // Undoes the sharing done in FillRecordForSave: the one stored text goes to the figure field or
  // the message box, and the other is emptied. The option button is set after the texts, so the
  // kind read from the file has the last word.
  const Boolean figure = Settings.StartupMode >= StartupKind::Bitmap;
  StartupMessage->setPlainText(figure ? QString() : QStringFromCp1252(Settings.StartupText));
  FigureNameEdit->setText(figure ? QStringFromCp1252(Settings.StartupText) : QString());
  (Settings.StartupMode == StartupKind::None ? NoMessageCB : figure ? ShowFigureCB : ShowMessageCB)->setChecked(true);
  for (int k = 0; k < 3; ++k) Splash[k]->setText(Q(Settings.SplashLine[k + 1]));
  ForceUSCB->setChecked(Settings.USFormat != 0 && DecimalSeparator == '.');
  ForceUSCB->setEnabled(DecimalSeparator == '.');
  doZipCB->setChecked(Settings.ZipOption != 0);
  TXBMenuName->setText(Q(Settings.FilesMenuName));
  // Signals are blocked so that the handler does not store the old fields over an entry just
  // loaded.
  FileSpin->blockSignals(true);
  FileSpin->setValue(1);
  FileSpin->blockSignals(false);
  SetFileInfo(1);
  // Called directly because setChecked sends no toggled signal when the option was already the
  // chosen one.
  ShowStartupKind();
  return true;
}

// From another page, OK only returns to the first page, which stores the current entry and any new
// order; a second click starts the build. The steps then run in order: check the name, run the
// notice dialog, fill the record, build. Only a build without failure closes the dialog.
void TStandAloneDlg::OKBtnClick() {
  if (Notebook->currentIndex() != 0) {
    Notebook->setCurrentIndex(0);
    return;
  }
  ClearErrorState();
  std::string output = NameFromQString(EXEName->text().trimmed());
  if (CheckDistributableName(output) != 0) {
    SetError(420);
    ShowAlert(GetMessageText(420), 0, true);
    return;
  }
  if (DistributableNameHasNoFile(output)) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    EXEName->setFocus();
    EXEName->selectAll();
    return;
  }
  // The notice copies the chosen library files during its own OK, so they are in place before the
  // build starts. Cancel there ends this attempt and leaves the setup dialog open.
  TStdAloneMsgDlg notice(output, this);
  if (ModalDialogs().Execute(notice) != QDialog::Accepted) return;
  FillRecordForSave();
  DistributableBuild build;
  build.ProgramFile = ProgramFile;
  build.OutputName = output;
  build.Settings = Settings;
  build.ShowMessage = ShowMessageCB->isChecked();
  build.ShowFigure = ShowFigureCB->isChecked();
  // The message goes over at full length, while Settings.StartupText is cut to its maximum.
  build.StartupMessage = Cp1252FromQString(StartupMessage->toPlainText());
  build.FigureFile = NameFromQString(FigureNameEdit->text());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DistributableFailure failure = BuildDistributableProgram(build);
  // Each override cursor must be restored once; doing it before the switch covers all the outcomes
  // below.
  QApplication::restoreOverrideCursor();
  // A failure keeps the dialog open and, where one entry is to blame, takes the user to it: the
  // program name, the figure name or the File Information page.
  switch (failure) {
    case DistributableFailure::None:
      accept();
      return;
    case DistributableFailure::EmptyName:
      EXEName->setFocus();
      EXEName->selectAll();
      return;
    case DistributableFailure::FigureExtension:
      FigureNameEdit->setFocus();
      FigureNameEdit->selectAll();
      return;
    case DistributableFailure::NoDocument:
      Notebook->setCurrentIndex(1);
      return;
    default:
      return;
  }
}

// ---- notice dialog ------------------------------------------------------------------------------

TStdAloneMsgDlg::TStdAloneMsgDlg(const std::string& exeName, QWidget* parent)
    : TDlgForm(parent), theExeName(exeName) {
  setObjectName("StdAloneMsgDlg");
  setWindowTitle("Notice!");
  HelpContext = HelpContextDistributable;
  Memo = new QPlainTextEdit;
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setPlainText(
      "The subdirectory names appearing in the list below exist in the ZOV\\UserLib subdirectory.  It may be\n"
      "necessary to include the files in one or more of these subdirectories with the Distributable program.\n"
      "External libary files that are used by the ZOV file(s) in the Distributable program must be included\n"
      "in a ..\\UserLib subdirectory within the same folder as the Distributable program so that they\n"
      "can be automatically loaded when the Distributable program is started.  If any of the subdirectories\n"
      "listed below are checked, a ..\\UserLib subdirectory will be created in the folder selected for the \n"
      "Distributable program and the checked subdirectories will be copied to that subdirectory.  Additional\n"
      "files can be included in the ..\\UserLib directory by clicking the Include button and selecting the files.");
  FileList = new QListWidget;
  FileList->setObjectName("FileList");
  OK = new QPushButton("OK");
  OK->setObjectName("OK");
  OK->setDefault(true);
  Cancel = new QPushButton("Cancel");
  Cancel->setObjectName("Cancel");
  IncludeBtn = new QPushButton("Include");
  IncludeBtn->setObjectName("IncludeBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {OK, Cancel, IncludeBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo, 2);
  layout->addWidget(FileList, 1);
  layout->addLayout(buttons);

  // The sub-folders of the program's user libraries, unchecked.
  QDir userLib(QStringFromCp1252(ProgramFolder));
  for (const QString& entry : userLib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare("USERLIB", Qt::CaseInsensitive) == 0) {
      QDir libs(userLib.filePath(entry));
      for (const QString& sub : libs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QListWidgetItem(sub, FileList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, libs.filePath(sub));
        // Counts the folder rows, which come first in the list. OKClick tells folders from files
        // by this number alone, so file rows must be added after them and the list must not be
        // sorted.
        ++nDirectories_;
      }
      break;
    }
  connect(IncludeBtn, &QPushButton::clicked, this, &TStdAloneMsgDlg::IncludeBtnClick);
  // The dialog closes only if OKClick reports success; after a failed copy it stays open for
  // another try.
  connect(OK, &QPushButton::clicked, this, [this] {
    if (OKClick()) accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Appends the picked files below the folder rows, already checked, whereas the folders start
// unchecked.
void TStdAloneMsgDlg::IncludeBtnClick() {
  for (const QString& file : ModalDialogs().OpenFileNames(this, "Include File in UserLib folder", {}, "All files|*", "")) {
    auto* item = new QListWidgetItem(file, FileList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, file);
  }
}

namespace {

// Copies one file through the replacing write; 0 or the I/O code.
Integer CopyOneFile(const std::string& from, const std::string& to) {
  // The whole file is held in memory between reading and writing; the bound given to the read is 1
  // << 30, or 1,073,741,824 bytes.
  std::vector<Byte> bytes;
  Integer code = 0;
  if (!ReadRegularFile(from, bytes, code, static_cast<std::size_t>(1) << 30)) return code;
  return WriteNativeFileReplacing(to, bytes);
}

}  // namespace

// Makes the folder and any missing parents. A folder that already exists counts as success but is
// not put in StandAloneDirectoryList, so the list names only folders created here; parents made on
// the way are not listed.
Boolean TStdAloneMsgDlg::MakeFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  if (!std::filesystem::create_directories(folder, ec)) {
    ShowIOError(IOResultOfErrno(ec.value(), IoPathNotFound), NameFromNative(folder));
    return false;
  }
  StandAloneDirectoryList << QString::fromStdString(folder);
  return true;
}

// The target is added to StandAloneFileList only after a successful copy; a failure is reported
// under the target's name.
Boolean TStdAloneMsgDlg::CopyFileTo(const std::string& from, const std::string& to) {
  if (Integer code = CopyOneFile(from, to)) {
    ShowIOError(code, NameFromNative(to));
    return false;
  }
  StandAloneFileList << QString::fromStdString(to);
  return true;
}

// Copies a folder with its sub-folders. Names starting with a dot are skipped, and a file already
// present in the target is kept, not replaced.
Boolean TStdAloneMsgDlg::CopyDirectory(const std::string& fromDir, const std::string& toDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // When the program is built into the folder that holds the user libraries, source and target are
  // the same and there is nothing to copy. A target that does not exist yet makes the test false,
  // so the copy goes on.
  if (fs::equivalent(fromDir, toDir, ec)) return true;
  if (!MakeFolder(toDir)) return false;
  Boolean ok = true;
  for (const fs::directory_entry& e : fs::directory_iterator(fromDir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    const std::string target = (fs::path(toDir) / name).string();
    if (e.is_directory(ec)) {
      // The call stands before "&& ok" so that it still runs after an earlier failure; the other
      // way round, the first failure would stop the rest of the copy.
      ok = CopyDirectory(e.path().string(), target) && ok;
    } else if (e.is_regular_file(ec) && !fs::exists(target, ec)) {
      ok = CopyFileTo(e.path().string(), target) && ok;
    }
  }
  return ok;
}

// Copies the checked rows into a UserLib folder beside the program: for "/out/Pump" that is
// "/out/UserLib". With nothing checked it succeeds without creating the folder.
Boolean TStdAloneMsgDlg::OKClick() {
  namespace fs = std::filesystem;
  bool any = false;
  for (int i = 0; i < FileList->count(); ++i) any = any || FileList->item(i)->checkState() == Qt::Checked;
  if (!any) return true;
  std::string exeNative;
  if (!FindNewFile(theExeName, exeNative)) {
    exeNative = theExeName;
  }
  const fs::path folder = fs::path(exeNative).parent_path();
  const std::string target = (folder / "UserLib").string();
  if (!MakeFolder(target)) return false;
  Boolean ok = true;
  // The first pass takes the folder rows and the second the file rows: with nDirectories_ at 2,
  // rows 0 and 1 are folders and the rest files. A failed row does not stop the others, but the
  // result is then false. On another try, files already copied with a folder are skipped, while
  // the included files are written again.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < FileList->count(); ++i) {
      QListWidgetItem* item = FileList->item(i);
      const bool folderItem = i < nDirectories_;
      if (item->checkState() != Qt::Checked || folderItem != (pass == 0)) continue;
      const std::string from = item->data(Qt::UserRole).toString().toStdString();
      const std::string to = (fs::path(target) / fs::path(from).filename()).string();
      ok = (folderItem ? CopyDirectory(from, to) : CopyFileTo(from, to)) && ok;
    }
  return ok;
}
