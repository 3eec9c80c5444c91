/*
 * Shows the tables of one kind in a window: a tab for each table and a grid over the current one.
 * The model, the headers and the delegate hold no cell values but ask TableStores[Kind] at each
 * call, so a command changes the store first and then resets the model or calls RefreshFromStore.
 * Typed text waits in the model's Edit until RegisterEdit accepts it. While refreshing_ is set,
 * the handlers for tabs, widths and scrolling ignore the changes the code makes itself. The
 * functions at the end create, reuse and retire the window registered in WindowTable.
 */
#include "tables/ui/TTableForm.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QHash>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolTip>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/TableSolve.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "documents/TableFiles.h"
#include "platform/FileIO.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "shell/ShellState.h"
#include "tables/ArraysTables.h"
#include "tables/ColumnFormat.h"
#include "tables/ParametricTables.h"
#include "tables/TableHeaderLayout.h"
#include "tables/TablePrinting.h"
#include "tables/TableStore.h"
#include "tables/ui/TFormatTableDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TLookupTablePaste.h"
#include "tables/ui/TSortForm.h"
#include "uikit/TTabInfoDlg.h"
#include "tables/ui/TTableChgDlg.h"
#include "uikit/TTableChoiceBox.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {

// Background colours of rows and columns ($00BBGGRR values of the table).
constexpr Cardinal TableColorTable[8] = {0xFFFFFF, 0xFFFF00, 0xC0C0C0, 0x00FFFF,
                                         0x808000, 0xFF00FF, 0x00FF00, 0xCEFFFF};
// Marks a tab without a colour of its own, which the tab bar leaves to the style.
constexpr Cardinal ButtonFaceColour = 0xFF00000Fu;

// An index outside 0 to 7 falls back to entry 0, white, so a stored value cannot read past the
// table.
QColor TableColour(Integer index) { return QColorFromBGR(TableColorTable[index >= 0 && index <= 7 ? index : 0]); }
QColor UnitsColour() { return QColor::fromRgb(HeaderUnitsRgb); }
QColor AutoUnitsColour() { return QColor::fromRgb(HeaderAutoUnitsRgb); }

// Paints (or, without a painter, measures) header runs from x on the base line y.
int PaintRuns(QPainter* painter, const QFont& base, const std::vector<HeaderRun>& runs, int x, int y) {
  // Measuring and painting take the same walk through the runs, so a width measured without a
  // painter fits the text drawn later.
  int width = 0;
  // Where an accent goes: the start stays at x, and the width becomes that of the first run in
  // normal size and position.
  int baseStart = x;
  int baseWidth = 0;
  for (const HeaderRun& r : runs) {
    QFont f = base;
    // Small sizes stop at 4 points: a base of 7 with a step of -4 gives 4, not 3.
    if (r.SizeStep != 0) f.setPointSizeF(std::max(4.0, base.pointSizeF() + r.SizeStep));
    QFontMetrics m(f);
    const QString text = r.Symbol ? QString::fromStdU16String(SymbolTextToUtf16(r.Text)) : QStringFromCp1252(r.Text);
    // The shift is a third of the base font's height, and y grows downwards, so a positive shift
    // lowers the run. A height of 15 gives 5 pixels down or up.
    const int shift = r.Shift == 0 ? 0 : (r.Shift > 0 ? QFontMetrics(base).height() / 3 : -QFontMetrics(base).height() / 3);
    // An accent is drawn over the base text already painted and takes no width, so the next run
    // continues where the last one ended.
    if (r.Accent != 0) {
      if (painter) {
        const int top = y - QFontMetrics(base).ascent() - 1;
        switch (r.Accent) {
          case '_': painter->drawLine(baseStart, top, baseStart + baseWidth, top); break;
          case '^':
            painter->drawLine(baseStart + 1, top + 3, baseStart + baseWidth / 2, top);
            painter->drawLine(baseStart + baseWidth / 2, top, baseStart + baseWidth - 1, top + 3);
            break;
          case '~': painter->drawText(baseStart + baseWidth / 4, top + 2, "~"); break;
          case '.': painter->drawEllipse(QPoint(baseStart + baseWidth / 2, top + 1), 1, 1); break;
          default:
            painter->drawEllipse(QPoint(baseStart + baseWidth / 2 - 2, top + 1), 1, 1);
            painter->drawEllipse(QPoint(baseStart + baseWidth / 2 + 2, top + 1), 1, 1);
        }
      }
      continue;
    }
    if (painter) {
      painter->setFont(f);
      painter->drawText(x + width, y + shift, text);
    }
    // Measured in the run's own font, so a smaller index moves the next run on by less.
    const int w = m.horizontalAdvance(text);
    if (r.Shift == 0 && r.SizeStep == 0 && baseWidth == 0) baseWidth = w;
    width += w;
  }
  // The loop leaves the last run's font set, so the caller's font is put back.
  if (painter) painter->setFont(base);
  return width;
}

// Parametric rows beyond the runs are the sum. An Arrays label follows the index base: row 1 reads
// [0] with a base of 0 and [1] with a base of 1.
std::string SelectedRowsLabel(Integer kind, Integer row, const TTableStore* store) {
  const Integer rows = TableRows[kind];
  if (kind == TableKindParametric) {
    if (row > rows) return "Sum";
    return "Run " + std::to_string(row);
  }
  if (kind == TableKindArrays) return "[" + std::to_string(row + ArrayIndexBase - 1) + "]";
  return "Row " + std::to_string(row);
}

// Null without a store. Callers fetch the record again at each use instead of keeping it, as
// commands can delete or move tables.
MultipleTableRec* CurrentRecord(Integer kind) {
  TTableStore* s = TableStores[kind];
  return s ? s->Table(s->MultipleTableID) : nullptr;
}

// Tabs filled with their table's colour.
class TTableTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  // One entry for each tab, in tab order; a tab without an entry is drawn in the plain style.
  std::vector<Cardinal> Colours;

 protected:
  // A coloured tab is drawn in three steps, with the fill between shape and label: filled later,
  // the colour would cover the caption, and earlier the shape would cover the colour.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      if (i < static_cast<int>(Colours.size()) && Colours[i] != ButtonFaceColour) {
        opt.palette.setColor(QPalette::Button, QColorFromBGR(Colours[i]));
        opt.palette.setColor(QPalette::Window, QColorFromBGR(Colours[i]));
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        p.fillRect(tabRect(i).adjusted(2, 2, -2, -1), QColorFromBGR(Colours[i]));
        p.drawControl(QStyle::CE_TabBarTabLabel, opt);
      } else {
        p.drawControl(QStyle::CE_TabBarTab, opt);
      }
    }
  }
};

}  // namespace

// ---- model --------------------------------------------------------------------------------------

TTableModel::TTableModel(Integer kind, QObject* parent) : QAbstractTableModel(parent), Kind(kind) {}

// Read anew at each call, because closing the last table empties the slot while the window may
// still be there.
TTableStore* TTableModel::Store() const { return TableStores[Kind]; }

// A flat table has no child rows, hence 0 for a valid parent. Parametric tables add the sum rows:
// 10 runs and one extra row give 11.
int TTableModel::rowCount(const QModelIndex& parent) const {
  TTableStore* s = Store();
  if (parent.isValid() || !s || s->MultipleTableID < 1) return 0;
  return std::max<Integer>(TableRows[Kind], 0) + (Kind == TableKindParametric ? s->NExtraRows : 0);
}

int TTableModel::columnCount(const QModelIndex& parent) const {
  TTableStore* s = Store();
  if (parent.isValid() || !s || s->MultipleTableID < 1) return 0;
  return std::max<Integer>(TableCols[Kind], 0);
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
  TTableStore* s = Store();
  if (!s || !index.isValid()) return {};
  const Integer row = index.row() + 1, col = index.column() + 1;
  if (role == Qt::EditRole) return QStringFromCp1252(EditTextOfCell(*s, Edit, row, col));
  if (role != Qt::DisplayRole) return {};
  String255 text;
  Boolean entered = false;
  s->GetMyCell(0, row, col, text, 255, entered, 2);
  std::string t = text.str();
  TDataLink* link = s->theDataLink(col);
  if (t == "not defined" || (link && link->isStrVar && t == "??")) t.clear();
  return QStringFromCp1252(t);
}

// The text is first noted as the pending edit and then offered to the store. After a refusal the
// edit stays pending and OnRefused opens the cell again; after success the whole grid is reported
// as changed, not just this cell.
bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TTableStore* s = Store();
  if (!s || role != Qt::EditRole) return false;
  SetEditText(*s, Edit, index.row() + 1, index.column() + 1, Cp1252FromQString(value.toString()));
  if (!RegisterEdit(*s, Edit)) {
    if (OnRefused) OnRefused(index);
    return false;
  }
  CellsChanged();
  return true;
}

// Editing is limited to Parametric and Lookup tables, stops before the sum row and is off during a
// calculation.
Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if ((Kind == TableKindParametric || Kind == TableKindLookup) && Editing && index.row() < TableRows[Kind] &&
      !CalculationInProgress)
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical && role == Qt::DisplayRole)
    return QStringFromCp1252(SelectedRowsLabel(Kind, section + 1, Store()));
  // SelTop and SelBottom count from 1. The pair -1, -1 matches no row, so no label is red.
  if (orientation == Qt::Vertical && role == Qt::ForegroundRole)
    return section + 1 >= SelTop && section + 1 <= SelBottom ? QColor(Qt::red) : QColor(Qt::black);
  // The run marked by ShowAnimatedRun is bold, which also changes the label's size;
  // TTableRowHeader therefore asks for this role when it measures.
  if (orientation == Qt::Vertical && role == Qt::FontRole && MarkedRun > 0 && section + 1 == MarkedRun &&
      Kind == TableKindParametric) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    TTableStore* s = Store();
    TDataLink* link = s ? s->theDataLink(section + 1) : nullptr;
    if (!link) return {};
    return QStringFromCp1252(Kind == TableKindParametric ? ParametricColumnName(link->VarNo)
                                                         : ColumnTitleName(link).str());
  }
  return {};
}

// The store has already changed by now, so nothing stands between the two calls. A reset drops the
// view's selection and current cell, and callers that need a current cell set it afterwards.
void TTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

// For changed values in an unchanged shape: unlike Reset it keeps the selection. An empty grid has
// no corner cells to name, hence the test.
void TTableModel::CellsChanged() {
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---- header and cells ---------------------------------------------------------------------------

// The header's alter icon: three rising bars under a small arrow.
static const QPixmap& AlterIcon() {
  // Drawn at the first call and then kept. A pixmap needs the running application, so it must not
  // be made during static initialisation.
  static const QPixmap icon = [] {
    QPixmap p(13, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 0, 0xC0));
    // The bars share their lower edge at 12: the first starts at 10 and is 2 high, the third
    // starts at 4 and is 8 high.
    for (int k = 0; k < 3; ++k) g.drawRect(1 + 4 * k, 10 - 3 * k, 3, 2 + 3 * k);
    g.setPen(QColor(0xC0, 0, 0));
    g.drawLine(1, 5, 6, 0);
    g.drawLine(4, 0, 6, 0);
    g.drawLine(6, 0, 6, 2);
    return p;
  }();
  return icon;
}

TTableHeader::TTableHeader(Integer kind, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), kind_(kind) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultSectionSize(90);
  // Room for the three things paintSection stacks: the column number, the name and the units.
  setMinimumHeight(44);
}

// The same for all columns, so no header text is measured here; the real widths come from
// ApplyColumnWidths.
QSize TTableHeader::sectionSizeFromContents(int logicalIndex) const { return QSize(90, 44); }

namespace {

// Counts the labels really measured, which shows from outside whether the remembered sizes are
// used.
std::uint64_t RowLabelsMeasured = 0;

}  // namespace

TTableRowHeader::TTableRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
}

QSize TTableRowHeader::sectionSizeFromContents(int logicalIndex) const {
  // The font and style the measure takes are the polished ones.
  ensurePolished();
  const QAbstractItemModel* m = model();
  const Qt::Orientation o = orientation();
  const QStyle* s = style();
  // A label of text and font alone is remembered; a size, an icon, a sort
  // mark or a style sheet's rules are measured each time.
  const bool plain = m != nullptr && !isSortIndicatorShown() &&
                     !m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() &&
                     !m->headerData(logicalIndex, o, Qt::DecorationRole).isValid() &&
                     std::strcmp(s->metaObject()->className(), "QStyleSheetStyle") != 0;
  // Qt keeps its style sheet style private, so the test above knows it by class name.
  if (!plain) {
    ++RowLabelsMeasured;
    return QHeaderView::sectionSizeFromContents(logicalIndex);
  }
  // The bold label of the marked run has another font and so another entry; its size does not mix
  // with that of the plain label.
  const QVariant fontRole = m->headerData(logicalIndex, o, Qt::FontRole);
  const QFont shown = fontRole.canConvert<QFont>() ? qvariant_cast<QFont>(fontRole) : font();
  const int dpi = logicalDpiY();
  const int alignment = int(defaultAlignment());
  // The sizes for each font, style and screen met lately.
  struct Measured {
    QFont Font;
    const QStyle* Style;
    int Dpi, Alignment;
    QHash<QString, QSize> Sizes;
  };
  // Shared by the row headers of all table windows, whose labels are largely the same texts.
  static std::vector<Measured> measured;
  auto same = std::find_if(measured.begin(), measured.end(), [&](const Measured& entry) {
    return entry.Style == s && entry.Dpi == dpi && entry.Alignment == alignment && entry.Font == shown;
  });
  // At most four entries are held and the oldest goes first. Adding one can move the vector's
  // contents, so the iterator is taken again afterwards.
  if (same == measured.end()) {
    if (measured.size() >= 4) measured.erase(measured.begin());
    measured.push_back({shown, s, dpi, alignment, {}});
    same = measured.end() - 1;
  }
  const QString text = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
  if (const auto found = same->Sizes.constFind(text); found != same->Sizes.constEnd()) return *found;
  ++RowLabelsMeasured;
  const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Bounds the memory for very long tables: at 65536 labels the sizes are forgotten together and
  // collected anew.
  if (same->Sizes.size() >= 65536) same->Sizes.clear();
  same->Sizes.insert(text, size);
  return size;
}

std::uint64_t RowLabelsMeasuredForTest() { return RowLabelsMeasured; }

// Paints one column's header straight from the store: number at the top left, name in the middle,
// units at the bottom. A section without a column gets just the background and frame, and each way
// out restores the painter saved here.
void TTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  painter->fillRect(rect, palette().button());
  painter->setPen(palette().mid().color());
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  TTableStore* s = TableStores[kind_];
  TDataLink* link = s ? s->theDataLink(logicalIndex + 1) : nullptr;
  if (!link) {
    painter->restore();
    return;
  }
  QFont base = font();
  QFont small = base;
  small.setPointSizeF(7);
  painter->setFont(small);
  painter->setPen(QColor(0, 0x80, 0));
  painter->drawText(rect.left() + 2, rect.top() + QFontMetrics(small).ascent() + 1, QString::number(logicalIndex + 1));

  std::string name;
  std::string units;
  Boolean autoUnits = false;
  if (kind_ == TableKindParametric) {
    // A Parametric column belongs to a variable, whose present name and units are used. If the
    // variable is gone, the title kept in the column stands in, without units.
    VariableRec* v = BlockVariableAt(MainBlock, link->VarNo);
    name = v ? ParametricColumnName(link->VarNo) : link->Title.str();
    if (v) {
      units = std::string(v->Units.view());
      autoUnits = v->AutoSetUnits;
      // Display style 6 shows times, so the units give way to the pattern: one digit reads hr:min,
      // any other number hr:min:sec.
      if (v->DisplayF.Style == 6) units = v->DisplayF.Digits == 1 ? "hr:min" : "hr:min:sec";
    }
  } else {
    const std::string title = link->Title.str();
    // The title holds name and units with a carriage return between: "T", return, "[C]" gives the
    // name T and the units C. Without a return the whole title is the name.
    std::size_t cr = title.find('\r');
    name = title.substr(0, cr);
    if (cr != std::string::npos) units = StripBrackets(title.substr(cr + 1));
    if (link->LForm.Style == 6 && !units.empty()) units = link->LForm.Digits == 1 ? "hr:min" : "hr:min:sec";
    if (kind_ == TableKindArrays) {
      const MultipleTableRec* t = s->Table(s->MultipleTableID);
      // Units found for an array replace those in the title and take the colour of units set
      // automatically.
      const std::string given = ArraysColumnAutoUnits(t ? t->Name.view() : s->TableName.view(), *link);
      if (!given.empty()) {
        units = given;
        autoUnits = true;
      }
    }
  }
  // Drawn before the name, so a long name runs over the icon and stays readable.
  if (HasAlterIcon(kind_)) painter->drawPixmap(rect.right() - 14, rect.top(), AlterIcon());
  const Boolean subscripts = ActiveFormatInfo.ShowSubscripts;
  painter->setPen(Qt::black);
  const std::vector<HeaderRun> nameRuns = HeaderNameRuns(name, subscripts);
  const QFontMetrics m(base);
  const int nameWidth = PaintRuns(nullptr, base, nameRuns, 0, 0);
  painter->setClipRect(rect);
  // Centred, but starting at least one pixel inside the section: in a width of 90 a name of 120
  // would start 15 pixels too far left, so it starts at 1 and the clip cuts its end.
  PaintRuns(painter, base, nameRuns, std::max(rect.left() + (rect.width() - nameWidth) / 2, rect.left() + 1),
            rect.top() + 10 + m.ascent());
  if (!units.empty()) {
    const std::vector<HeaderRun> unitRuns = HeaderUnitsRuns("[" + units + "]", subscripts);
    const int w = PaintRuns(nullptr, base, unitRuns, 0, 0);
    painter->setPen(autoUnits ? AutoUnitsColour() : UnitsColour());
    PaintRuns(painter, base, unitRuns, rect.left() + std::max((rect.width() - w) / 2, 1), rect.bottom() - 4);
  }
  painter->restore();
}

// The number of rows goes to the base class as a function, so it can follow the table as rows come
// and go.
TTableDelegate::TTableDelegate(Integer kind, QAbstractItemView* view)
    : TValueGridDelegate(view, [kind] { return int(TableRows[kind]); }), kind_(kind) {}

void TTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TTableStore* s = TableStores[kind_];
  if (!s) return;
  const Integer row = index.row() + 1, col = index.column() + 1;
  TDataLink* link = s->theDataLink(col);
  if (!link) return;
  MultipleTableRec* table = s->Table(s->MultipleTableID);
  // RowInfo can be shorter than the grid, for instance at the sum row; such a row has no border
  // and takes its column's colour.
  const TRowInfoItem* info =
      table && row >= 1 && static_cast<std::size_t>(row) <= table->RowInfo.size() ? &table->RowInfo[row - 1] : nullptr;
  const bool selected = option.state & QStyle::State_Selected;
  const QItemSelectionModel* selection = qobject_cast<const QAbstractItemView*>(option.widget)
                                             ? qobject_cast<const QAbstractItemView*>(option.widget)->selectionModel()
                                             : nullptr;
  // Counting ranges, not cells: a whole-table selection stays cheap to paint.
  bool blockSelected = false;
  if (selected && selection) {
    qsizetype cells = 0;
    for (const QItemSelectionRange& r : selection->selection()) {
      cells += static_cast<qsizetype>(r.width()) * r.height();
      if (cells > 1) break;
    }
    blockSelected = cells > 1;
  }
  String255 text;
  Boolean entered = false;
  s->GetMyCell(0, row, col, text, 255, entered, 2);
  std::string t = text.str();
  if (t == "not defined" || (link->isStrVar && t == "??")) t.clear();
  // From here on, entered picks the text's colour and style: slot 0 for entered values, slot 1 for
  // computed ones. Lookup cells count as entered, Arrays and Integral cells as computed, whatever
  // GetMyCell reported.
  if (kind_ == TableKindLookup) entered = true;
  if (kind_ == TableKindArrays || kind_ == TableKindIntegral) entered = false;
  painter->save();
  if (blockSelected) {
    painter->fillRect(option.rect, option.palette.highlight());
    painter->setPen(option.palette.highlightedText().color());
  } else {
    // A row's own colour wins over the column's. The menu's "None" stores -1, which lets the
    // column's colour show again.
    const Integer colour = info && info->ColorNo >= 0 && info->ColorNo <= 7 ? info->ColorNo : link->BackColorIndex;
    painter->fillRect(option.rect, TableColour(colour));
    const TColor c = RGBOfColorIndex(ActiveFormatInfo.HiliteTableColorNo[entered ? 0 : 1]);
    painter->setPen(QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)));
  }
  const bool sumRow = kind_ == TableKindParametric && s->NExtraRows > 0 && row > TableRows[kind_];
  // Set after the choices above, so the sum is black whatever colour they gave.
  if (sumRow) painter->setPen(Qt::black);
  QFont f = option.font;
  const Integer style = ActiveFormatInfo.HiliteTableStyleNo[entered ? 0 : 1];
  f.setBold(style == 1);
  f.setItalic(style == 2);
  painter->setFont(f);
  const QString shown = QStringFromCp1252(t);
  const int w = QFontMetrics(f).horizontalAdvance(shown);
  // Painting also notes the widest text seen in the column, so cells not yet painted are not
  // counted.
  if (w > link->MaxColWidth) link->MaxColWidth = w;
  // Right-aligned with a margin of 8: in a cell from 100 to 189 a text 40 wide starts at 141. A
  // text too wide for the cell starts at the left edge and loses its end.
  const int x = std::max(option.rect.right() - w - 8, option.rect.left());
  painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, shown);
  // The line lies on the row's lower edge, so a line above a block belongs to the row before it.
  if (info && info->Border) {
    painter->setPen(QPen(Qt::black, 2));
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
  }
  // A single selected cell keeps its own colours and gets a frame; the highlight fill is for
  // blocks.
  if (selected && !blockSelected) {
    painter->setPen(QPen(option.palette.highlight().color(), 2));
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

// ---- window -------------------------------------------------------------------------------------

namespace {

// The help topic of a kind's window (F1 in it).
Integer TableKindHelpContext(Integer kind) {
  switch (kind) {
    case TableKindParametric: return 6;
    case TableKindLookup: return 8;
    case TableKindArrays: return 4;
    case TableKindIntegral: return 319;
    default: return 0;
  }
}

}  // namespace

// Builds the window once: tabs, grid, headers and model, then the connections, and last the
// contents from the store. The order matters at several points below.
TTableForm::TTableForm(QWidget* mainWindow, Integer kind)
    : TGForm(mainWindow, TableKindToWindowType(kind)), Kind(kind) {
  setWindowTitle(QStringFromCp1252(TableKindName(kind).str()));
  // F1 inside the window opens the table's topic, not the main window's.
  setProperty("HelpContext", TableKindHelpContext(kind));
  HasTitleButton = true;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new TTableTabBar(this);
  tabs_ = bar;
  tabs_->setMovable(true);
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setExpanding(false);
  grid_ = new QTableView(this);
  model_ = new TTableModel(kind, this);
  // Shaped before the model comes: with it, each setting would go over every
  // row of a table that already holds thousands.
  grid_->setHorizontalHeader(new TTableHeader(kind, grid_));
  grid_->setVerticalHeader(new TTableRowHeader(grid_));
  grid_->setItemDelegate(new TTableDelegate(kind, grid_));
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setMinimumWidth(kind == TableKindArrays ? 50 : 60);
  // A key, a double click or the edit key opens an editor, but the model's flags decide whether
  // the cell allows it.
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setModel(model_);
  grid_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse and paint events of a scrolling view arrive at its viewport, key presses at the view
  // itself; hence a filter on both.
  grid_->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);
  // The top-left cell of a Parametric table: the solve triangle and the runs;
  // of a Lookup table: the Paste Special box while the clipboard holds text.
  if (auto* corner = grid_->findChild<QAbstractButton*>()) {
    // Qt gives no access to this button, so it is searched for among the children. It may not be
    // found, and corner_ is tested before use.
    corner_ = corner;
    corner->installEventFilter(this);
    if (kind == TableKindLookup)
      connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, corner, [corner] { corner->update(); });
  }
  // The refusal comes from inside setData, while the old editor is still closing, so the new one
  // waits for the event loop.
  model_->OnRefused = [this](const QModelIndex& index) {
    // The refused text comes back for correction in the same cell.
    QTimer::singleShot(0, this, [this, index] {
      grid_->setCurrentIndex(index);
      grid_->edit(index);
    });
  };
  tabs_->installEventFilter(this);
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(tabs_, 1);
  if (kind == TableKindArrays) {
    sortButton_ = new QPushButton("Sort", this);
    sortButton_->setToolTip("Sort columns by array name");
    bottom->addWidget(sortButton_);
    connect(sortButton_, &QPushButton::clicked, this, [this] {
      if (TTableStore* s = TableStores[Kind]) {
        SortArraysColumns(*s);
        model_->Reset();
        ApplyColumnWidths();
      }
    });
  }
  layout->addLayout(bottom);
  connect(tabs_, &QTabBar::currentChanged, this, &TTableForm::TabChanged);
  connect(tabs_, &QTabBar::tabMoved, this, &TTableForm::TabMoved);
  connect(grid_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowColumnMenu(grid_->horizontalHeader()->mapToGlobal(p), grid_->horizontalHeader()->logicalIndexAt(p)); });
  connect(grid_->verticalHeader(), &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowRowMenu(grid_->verticalHeader()->mapToGlobal(p), grid_->verticalHeader()->logicalIndexAt(p)); });
  // Keeps the width the user dragged in the column itself. Widths set by ApplyColumnWidths arrive
  // here as well and are stopped by refreshing_.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (refreshing_) return;
    TTableStore* s = TableStores[Kind];
    if (TDataLink* l = s ? s->theDataLink(section + 1) : nullptr) {
      l->ColWidth = size;
      MarkTablesChanged();
    }
  });
  // The view's own move is taken back first, with refreshing_ set so that the move back is not
  // handled as another drag. The store then does the reordering; with both in force the columns
  // would be moved twice.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    if (refreshing_) return;
    refreshing_ = true;
    grid_->horizontalHeader()->moveSection(to, from);  // the store's order rules
    refreshing_ = false;
    if (TTableStore* s = TableStores[Kind]) Reorder(*s, from + 1, to + 1);
    RefreshFromStore();
  });
  grid_->horizontalHeader()->setSectionsMovable(true);
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RememberScroll(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { RememberScroll(); });
  // setModel gives the grid a new selection model, so this connection has to come after it. The
  // header is repainted because its labels turn red from SelTop to SelBottom.
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const TableSelection sel = Selection();
    model_->Editing = EditingSwitch(Kind, sel, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier,
                                    false, model_->Editing);
    model_->SelTop = sel.Top;
    model_->SelBottom = sel.Bottom;
    grid_->verticalHeader()->viewport()->update();
  });
  resize(520, 300);
  RefreshFromStore();
}

// The slot is emptied just when it still holds this window: SyncTableWindow may have cleared it
// already, and a newer window may stand there.
TTableForm::~TTableForm() {
  TableUndoOf(Kind).DisposeUndo();
  const Integer n = TableKindToWindowType(Kind);
  if (n >= 1 && n <= MaxWindowNo && WindowTable[n] == this) WindowTable[n] = nullptr;
}

void TTableForm::UpdateTabColours() {
  // The cast holds because the constructor makes tabs_ as a TTableTabBar.
  auto* bar = static_cast<TTableTabBar*>(tabs_);
  bar->Colours.clear();
  if (TTableStore* s = TableStores[Kind])
    for (MultipleTableRec* t : s->Tables) bar->Colours.push_back(static_cast<Cardinal>(t->TabColor));
  tabs_->update();
}

// Rebuilds tabs, grid and widths after any change of the store. Removing and adding tabs fires
// currentChanged, and without refreshing_ TabChanged would select other tables in the store
// halfway through.
void TTableForm::RefreshFromStore() {
  TTableStore* s = TableStores[Kind];
  refreshing_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(0);
  if (s) {
    for (MultipleTableRec* t : s->Tables) {
      const int i = tabs_->addTab(QStringFromCp1252(t->Name.str()));
      if (t->ShowDescriptionHint && !t->Description.empty())
        tabs_->setTabToolTip(i, QStringFromCp1252(t->Description.str()));
    }
    // Table ids count from 1, tabs from 0.
    if (s->MultipleTableID >= 1) tabs_->setCurrentIndex(s->MultipleTableID - 1);
  }
  UpdateTabColours();
  model_->Reset();
  // The widths come before the scrolling, since a column's pixel position depends on them.
  ApplyColumnWidths();
  ScrollToStored();
  refreshing_ = false;
}

// Brings a window back to the state of a new one, so that SyncTableWindow can keep it for the next
// Arrays table.
void TTableForm::ClearAsMade() {
  // What its end would take with it.
  TableUndoOf(Kind).DisposeUndo();
  refreshing_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(0);
  UpdateTabColours();
  // Text still pending, or a run still marked, belongs to the old table and must not turn up in
  // the next one.
  model_->Edit = TPendingEdit();
  model_->Editing = true;
  model_->SelTop = model_->SelBottom = -1;
  model_->MarkedRun = 0;
  model_->Reset();
  grid_->clearSelection();
  grid_->setCurrentIndex(QModelIndex());
  refreshing_ = false;
  ForgetPlacement();
}

void TTableForm::ScrollToStored() {
  MultipleTableRec* t = CurrentRecord(Kind);
  if (!t || model_->rowCount() == 0 || model_->columnCount() == 0) return;
  // The stored position counts from 1 and may come from a longer table: row 50 in a table of 20
  // becomes the last row, index 19.
  const int row = std::clamp<int>(t->TopRow - 1, 0, model_->rowCount() - 1);
  const int col = std::clamp<int>(t->LeftCol - 1, 0, model_->columnCount() - 1);
  grid_->scrollTo(model_->index(row, col), QAbstractItemView::PositionAtTop);
  // The column's position is relative to the view, so the present scroll value is added: a column
  // at -30 with the bar at 200 lies at 170. This needs the scrolling by pixels set in the
  // constructor.
  grid_->horizontalScrollBar()->setValue(grid_->columnViewportPosition(col) + grid_->horizontalScrollBar()->value());
}

// Marks a run's label and brings the run into view; a number outside the table, such as 0, removes
// the mark.
void TTableForm::ShowAnimatedRun(Integer run) {
  const Integer lastMarked = model_->MarkedRun;
  model_->MarkedRun = run > 0 && run <= TableRows[Kind] ? run : 0;
  const int rows = model_->rowCount();
  // The labels that lose and gain the mark are both reported, as each changes its font.
  if (lastMarked >= 1 && lastMarked <= rows) emit model_->headerDataChanged(Qt::Vertical, lastMarked - 1, lastMarked - 1);
  if (model_->MarkedRun >= 1 && model_->MarkedRun <= rows)
    emit model_->headerDataChanged(Qt::Vertical, model_->MarkedRun - 1, model_->MarkedRun - 1);
  model_->CellsChanged();
  const int row = static_cast<int>(run) - 1;
  if (row < 0 || row >= model_->rowCount()) return;
  // rowAt gives -1 below the last row, so a negative bottom means that the view reaches past the
  // table's end.
  const int top = grid_->rowAt(0);
  const int bottom = grid_->rowAt(grid_->viewport()->height() - 1);
  // Scrolls when the row is out of sight, and leaves one row above it: for row index 30 the top
  // becomes 29.
  if (row < top || (bottom >= 0 && row > bottom))
    grid_->scrollTo(model_->index(std::max(row - 1, 0), 0), QAbstractItemView::PositionAtTop);
}

// The counterpart of ScrollToStored, again counted from 1. It must not run during a refresh, when
// passing positions would overwrite the stored one.
void TTableForm::RememberScroll() {
  if (refreshing_) return;
  if (MultipleTableRec* t = CurrentRecord(Kind)) {
    t->TopRow = std::max(grid_->rowAt(0), 0) + 1;
    t->LeftCol = std::max(grid_->columnAt(0), 0) + 1;
  }
}

void TTableForm::ApplyColumnWidths() {
  TTableStore* s = TableStores[Kind];
  if (!s) return;
  // RefreshFromStore calls this with refreshing_ already set. Restoring the former value, not
  // false, keeps its protection to the end.
  const bool held = refreshing_;
  refreshing_ = true;
  for (TDataLink* l = s->FirstDataLink; l; l = l->Next)
    grid_->setColumnWidth(l->Column - 1, l->ColWidth > 0 ? l->ColWidth : 90);
  refreshing_ = held;
}

void TTableForm::TabChanged(int index) {
  if (refreshing_ || index < 0) return;
  TTableStore* s = TableStores[Kind];
  if (!s) return;
  // Typed text must be accepted before its table is left. After a refusal the old tab is chosen
  // again, with refreshing_ set so that this does not count as another change.
  if ((Kind == TableKindParametric || Kind == TableKindLookup) && !RegisterEdit(*s, model_->Edit)) {
    refreshing_ = true;
    tabs_->setCurrentIndex(s->MultipleTableID - 1);
    refreshing_ = false;
    return;
  }
  // The undo state belongs to the table being left, so it goes before the switch.
  TableUndoOf(Kind).DisposeUndo();
  s->SelectTable(index + 1);
  model_->Reset();
  ApplyColumnWidths();
  ScrollToStored();
}

void TTableForm::TabMoved(int from, int to) {
  if (refreshing_) return;
  TTableStore* s = TableStores[Kind];
  if (!s) return;
  s->MoveTable(from + 1, to + 1);
  // Equations address tables by position.
  if (Kind != TableKindArrays) CompiledModelCurrent = false;
  MarkTablesChanged();
  // Colours are matched to tabs by position, so they are collected again after a move.
  UpdateTabColours();
}

std::vector<std::string> TTableForm::TabCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < tabs_->count(); ++i) captions.push_back(Cp1252FromQString(tabs_->tabText(i)));
  return captions;
}

void TTableForm::SelectTab(Integer index) { tabs_->setCurrentIndex(index); }

// The smallest rectangle around the selected cells, counted from 1. With nothing selected the
// current cell stands in, and without that the result is a default selection, which callers test
// with Empty.
TableSelection TTableForm::Selection() const {
  TableSelection sel;
  const QModelIndexList list = grid_->selectionModel() ? grid_->selectionModel()->selectedIndexes() : QModelIndexList();
  if (list.isEmpty()) {
    const QModelIndex c = grid_->currentIndex();
    if (!c.isValid()) return sel;
    return TableSelection{c.column() + 1, c.row() + 1, c.column() + 1, c.row() + 1};
  }
  // Starting values beyond any cell, so the first cell of the list sets all four sides.
  sel.Left = sel.Top = 1 << 30;
  sel.Right = sel.Bottom = 0;
  for (const QModelIndex& i : list) {
    sel.Left = std::min(sel.Left, i.column() + 1);
    sel.Right = std::max(sel.Right, i.column() + 1);
    sel.Top = std::min(sel.Top, i.row() + 1);
    sel.Bottom = std::max(sel.Bottom, i.row() + 1);
  }
  return sel;
}

// An empty selection clears the grid's.
void TTableForm::SetSelection(const TableSelection& sel) {
  if (sel.Empty()) {
    grid_->clearSelection();
    return;
  }
  QItemSelection s(model_->index(sel.Top - 1, sel.Left - 1), model_->index(sel.Bottom - 1, sel.Right - 1));
  grid_->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current cell without reducing the block just selected to that cell.
  grid_->selectionModel()->setCurrentIndex(model_->index(sel.Top - 1, sel.Left - 1), QItemSelectionModel::NoUpdate);
}

void TTableForm::CopyTtoClip(Boolean withHeaders, Boolean eFormat) {
  TTableStore* s = TableStores[Kind];
  if (!s) return;
  TableSelection sel = Selection();
  const std::string text = TableCopyText(*s, sel, withHeaders, eFormat);
  QGuiApplication::clipboard()->setText(QStringFromCp1252(text));
  // After copying, the selection shrinks to its top left cell.
  if (!sel.Empty()) SetSelection(TableSelection{sel.Left, sel.Top, sel.Left, sel.Top});
}

void TTableForm::Paste() {
  TTableStore* s = TableStores[Kind];
  if (!s || (Kind != TableKindParametric && Kind != TableKindLookup)) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const QModelIndex c = grid_->currentIndex();
  // Without a current cell the text goes in at row 1, column 1.
  TablePasteResult r = TablePaste(*s, Cp1252FromQString(text), c.isValid() ? c.row() + 1 : 1,
                                  c.isValid() ? c.column() + 1 : 1);
  model_->Reset();
  ApplyColumnWidths();
  // The reset dropped the current cell, so it is set again from the row TablePaste returned. The
  // column comes from the index taken earlier, where an invalid one gives -1 and is raised to 0.
  grid_->setCurrentIndex(model_->index(r.Row - 1, std::max(c.column(), 0)));
}

// An empty rectangle means that there is no box; painting and clicking in eventFilter both test
// for it. A corner of 60 by 44 gives a box of 40 by 26.
QRect TTableForm::PasteSpecialRect() const {
  if (Kind != TableKindLookup || !corner_ || QGuiApplication::clipboard()->text().isEmpty()) return {};
  return corner_->rect().adjusted(10, 9, -10, -9);
}

void TTableForm::PasteSpecial() {
  TTableStore* s = TableStores[Kind];
  if (!s || Kind != TableKindLookup) return;
  // The text is read before the dialog opens, so a clipboard that changes meanwhile has no effect
  // on the paste.
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty() || !RegisterEdit(*s, model_->Edit)) return;
  TLookupTablePaste dlg(this);
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return;
  const Integer column = dlg.Column();
  TablePaste(*s, Cp1252FromQString(text), 1, column, dlg.Option());
  model_->Reset();
  ApplyColumnWidths();
  // A column beyond the table selects the last one: column 5 of 4 gives index 3.
  const int col = std::min<int>(column, std::max<int>(model_->columnCount(), 1)) - 1;
  grid_->setCurrentIndex(model_->index(0, col));
}

// Clearing can remove the table itself. SyncTableWindow may then retire this window, so the method
// returns at once instead of refreshing.
void TTableForm::Clear() {
  const TableSelection sel = Selection();
  const TableClearResult r = ClearTableSelection(Kind, sel);
  if (r == TableClearResult::TableDeleted) {
    SyncTableWindow(WindowHost(), Kind);
    return;
  }
  RefreshFromStore();
}

// Without a state to return to, the grid is left as it is.
void TTableForm::Undo() {
  TTableStore* s = TableStores[Kind];
  if (s && TableUndoOf(Kind).Undo(*s)) {
    model_->Reset();
    ApplyColumnWidths();
  }
}

void TTableForm::SelectAll() { grid_->selectAll(); }

// Builds the menu for the selected rows. Its actions hold the selection by value, so they work on
// the rows the menu was opened for.
void TTableForm::ShowRowMenu(const QPoint& global, int row) {
  if (RefuseWhenBusy()) return;
  TTableStore* s = TableStores[Kind];
  MultipleTableRec* table = CurrentRecord(Kind);
  if (!s || !table || row < 0) return;
  TableSelection sel = Selection();
  if (sel.Empty() || row + 1 < sel.Top || row + 1 > sel.Bottom) {
    // A click outside the selected rows selects the clicked row over its full width first, which
    // shows what the menu will act on.
    sel = TableSelection{1, row + 1, std::max<Integer>(TableCols[Kind], 1), row + 1};
    SetSelection(sel);
  }
  // Called before RowInfo is read. The size tests stay, because the selection can reach past it,
  // down to the sum row.
  s->ManageRowInfo();
  QMenu menu(this);
  const Boolean bordered = sel.Bottom <= static_cast<Integer>(table->RowInfo.size()) && table->RowInfo[sel.Bottom - 1].Border;
  menu.addAction(bordered ? "Remove Border" : "Add Border", this, [=, this] {
    MultipleTableRec* t = CurrentRecord(Kind);
    if (!t || sel.Bottom > static_cast<Integer>(t->RowInfo.size())) return;
    t->RowInfo[sel.Bottom - 1].Border ^= 1;
    // The upper line of a block is the lower line of the row above it: for rows 3 to 5 the marks
    // of rows 5 and 2 change. A block that starts at row 1 has no row above to carry it.
    if (sel.Bottom > sel.Top && sel.Top >= 2) t->RowInfo[sel.Top - 2].Border ^= 1;
    MarkTablesChanged();
    grid_->viewport()->update();
  });
  QMenu* colours = menu.addMenu("Background Color");
  // The tag is the colour number stored in the row, -1 for none and otherwise an index of
  // TableColorTable.
  for (int tag = -1; tag <= 7; ++tag) {
    QAction* a;
    if (tag < 0) {
      a = colours->addAction("None");
    } else {
      QPixmap swatch(40, 14);
      swatch.fill(TableColour(tag));
      a = colours->addAction(QIcon(swatch), "");
    }
    connect(a, &QAction::triggered, this, [=, this] {
      MultipleTableRec* t = CurrentRecord(Kind);
      if (!t) return;
      for (Integer r = sel.Top; r <= sel.Bottom && r <= static_cast<Integer>(t->RowInfo.size()); ++r)
        t->RowInfo[r - 1].ColorNo = static_cast<SmallInt>(tag);
      MarkTablesChanged();
      grid_->viewport()->update();
    });
  }
  menu.addSeparator();
  const bool editable = Kind == TableKindParametric || Kind == TableKindLookup;
  const char* word = Kind == TableKindParametric ? "Runs" : "Rows";
  for (const Boolean insert : {true, false}) {
    QAction* a = menu.addAction(QString(insert ? "Insert " : "Delete ") + word, this, [=, this] {
      // Asked again, because a calculation may have started while the menu was open.
      if (RefuseWhenBusy()) return;
      InsertDeleteRowsDialog(insert, sel);
    });
    a->setEnabled(editable);
  }
  QAction* clear = menu.addAction(QString("Clear ") + word, this, [=, this] {
    if (RefuseWhenBusy()) return;
    if (TTableStore* st = TableStores[Kind]) ClearTableRows(*st, sel.Top, sel.Bottom);
    grid_->clearSelection();
    model_->CellsChanged();
  });
  clear->setEnabled(editable);
  QAction* sum = menu.addAction(ActiveFormatInfo.ShowSum ? "Hide Sum" : "Show Sum", this, [this] {
    if (TTableStore* st = TableStores[Kind]) ToggleTableSum(*st);
    // The sum changes the number of rows, so a report of changed cells would not be enough.
    model_->Reset();
  });
  sum->setEnabled(Kind == TableKindParametric);
  menu.exec(global);
}

void TTableForm::ShowColumnMenu(const QPoint& global, int column) {
  if (RefuseWhenBusy()) return;
  TTableStore* s = TableStores[Kind];
  TDataLink* link = s ? s->theDataLink(column + 1) : nullptr;
  if (!link) return;
  QMenu menu(this);
  menu.addAction("Properties...", this, [this, column] {
    if (RefuseWhenBusy()) return;
    TTableStore* st = TableStores[Kind];
    // A typed text that is refused stops the command before the dialog opens; the other commands
    // that go through RegisterEdit do the same.
    if (!st || !RegisterEdit(*st, model_->Edit)) return;
    TableUndoOf(Kind).MakeUndo(*st);
    TFormatTableDlg dlg(this, Kind, column + 1, Selection());
    const int result = ModalDialogs().Execute(dlg);
    if (result == QDialog::Accepted) {
      ApplyColumnFormat(*st, column + 1, dlg.Request());
    } else if (result == TFormatTableDlg::DeleteResult) {
      st->DeleteColumn(column + 1);
      // Deleting the last column can leave no table at all, or no store. The window is then
      // retired, and a refresh would have nothing to show.
      if (!TableStores[Kind] || TableStores[Kind]->Tables.empty()) {
        if (TableStores[Kind]) CloseTableStore(Kind);
        SyncTableWindow(WindowHost(), Kind);
        return;
      }
    }
    RefreshFromStore();
  });
  if (Kind == TableKindParametric || Kind == TableKindLookup) {
    menu.addAction("Alter Values...", this, [this, column] { AlterValues(column + 1); });
    menu.addAction("Sort...", this, [this, column] {
      if (RefuseWhenBusy()) return;
      TTableStore* st = TableStores[Kind];
      if (!st || !RegisterEdit(*st, model_->Edit)) return;
      // The sort runs inside the dialog, so the undo state has to exist before it opens; after a
      // cancel nothing has changed and it is dropped.
      TableUndoOf(Kind).MakeUndo(*st);
      TSortForm dlg(this, Kind, column + 1);
      if (ModalDialogs().Execute(dlg) != QDialog::Accepted) TableUndoOf(Kind).DisposeUndo();
      RefreshFromStore();
    });
    menu.addSeparator();
    menu.addAction("Insert Column to the Left", this, [this, column] { InsertColumnBeside(column + 1, true); });
    menu.addAction("Insert Column to the Right", this, [this, column] { InsertColumnBeside(column + 1, false); });
    menu.addAction("Delete column", this, [this, column] { DeleteColumnOfMenu(column + 1); });
  }
  menu.exec(global);
}

void TTableForm::contextMenuEvent(QContextMenuEvent* event) {
  if (!grid_->geometry().contains(event->pos()) || RefuseWhenBusy()) return;
  // The event's position refers to the window, whereas indexAt expects a position in the viewport.
  const QPoint inGrid = grid_->viewport()->mapFrom(this, event->pos());
  const QModelIndex at = grid_->indexAt(inGrid);
  // A right click inside the selection keeps the block; one outside moves to the clicked cell, so
  // the menu acts on what was clicked.
  if (at.isValid() && !grid_->selectionModel()->isSelected(at)) grid_->setCurrentIndex(at);
  QMenu menu(this);
  const bool changeable = Kind == TableKindParametric || Kind == TableKindLookup;
  QAction* cut = menu.addAction("Cut", this, [this] {
    TTableStore* s = TableStores[Kind];
    if (!s) return;
    TableUndoOf(Kind).MakeUndo(*s);
    const TableSelection sel = Selection();
    // The text is taken before the cells are cleared; the other way round the clipboard would get
    // blanks.
    QGuiApplication::clipboard()->setText(QStringFromCp1252(TableCopyText(*s, sel, false, true)));
    ClearSelectedCells(*s, sel);
    grid_->clearSelection();
    model_->CellsChanged();
  });
  cut->setEnabled(changeable);
  menu.addAction("Copy", this, [this] { CopyTtoClip(false, false); });
  menu.addAction("Copy (E-format)", this, [this] { CopyTtoClip(false, true); });
  menu.addAction("Copy with Headers", this, [this] { CopyTtoClip(true, false); });
  QAction* paste = menu.addAction("Paste", this, [this] { Paste(); });
  paste->setEnabled(changeable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  QAction* alter = menu.addAction("Alter Values", this, [this] {
    const TableSelection sel = Selection();
    // With nothing selected the dialog opens for the first column.
    AlterValues(sel.Empty() ? 1 : sel.Left);
  });
  alter->setEnabled(changeable);
  menu.addSeparator();
  menu.addAction("Print Selection", this, [this] { PrintSelection1Click(); });
  menu.exec(event->globalPos());
}


void TTableForm::PrintSelection1Click() {
  if (RefuseWhenBusy()) return;
  TTableStore* s = TableStores[Kind];
  // Typed text is settled first, so the print does not miss it.
  if (!s || !RegisterEdit(*s, model_->Edit)) return;
  const TableSelection sel = Selection();
  PrintWindowJob(this, [&](TQtPrintTarget&) {
    AdvancePrintLines(1);
    // Without a selection a null pointer is passed instead of an empty range.
    PrintTable(Kind, 0, sel.Empty() ? nullptr : &sel);
  }, "Print Selection");
}

// Serves the corner button, the alter icons, the grid's keys and the right click on a tab.
// Returning true keeps the event from the widget; what is not handled goes on to the base class.
bool TTableForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && Kind == TableKindParametric) {
    // Centres the triangle, 8 pixels wide: a corner of 60 gives 26. Painting and clicking share
    // this value, so the area that reacts is the one that is seen.
    const int x = (corner_->width() - 8) / 2;
    if (event->type() == QEvent::Paint) {
      QPainter p(corner_);
      p.fillRect(corner_->rect(), palette().button());
      const QPoint triangle[3] = {QPoint(x, 10), QPoint(x, 24), QPoint(x + 7, 17)};
      p.setPen(Qt::black);
      p.setBrush(QColor(0, 255, 0));
      p.drawPolygon(triangle, 3);
      Integer first = 1, last = TableRows[Kind];
      if (MultipleTableRec* t = CurrentRecord(Kind)) {
        first = t->FirstR;
        last = t->LastR;
      }
      // With Shift held the label names the selected rows, the same range a click would then take.
      if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        const TableSelection sel = Selection();
        if (!sel.Empty()) {
          first = sel.Top;
          last = sel.Bottom;
        }
      }
      QFont f = font();
      f.setPointSizeF(8);
      p.setFont(f);
      p.setPen(QColor(0, 0x80, 0));
      p.drawText(QRect(0, 25, corner_->width(), corner_->height() - 25), Qt::AlignHCenter | Qt::AlignTop,
                 QString("%1..%2").arg(first).arg(last));
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      const QPoint at = static_cast<QMouseEvent*>(event)->pos();
      // The solve triangle solves the table's run range, or with Shift the selected runs.
      if (QRect(x, 10, 8, 15).contains(at) && !RefuseWhenBusy()) {
        MultipleTableRec* t = CurrentRecord(Kind);
        if (!t) return true;
        // A last run below 1 stands for the table's last run.
        Integer first = t->FirstR, last = t->LastR < 1 ? t->NR : t->LastR;
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
          const TableSelection sel = Selection();
          if (!sel.Empty()) {
            first = sel.Top;
            last = sel.Bottom;
          }
        }
        {
          CommandGuard command;
          // SolveParametricTable takes no arguments, so the range is first left in RunRangeFirst
          // and RunRangeLast.
          ChooseRunRange(t->NR, first, last, RunRangeFirst, RunRangeLast);
          SolveParametricTable();
        }
        // The model's flags refuse editing while this is set, so it is cleared before the grid is
        // read again.
        CalculationInProgress = false;
        model_->Reset();
      }
      // Presses beside the triangle end here as well, so the corner button does not select the
      // whole table as it otherwise would.
      return true;
    }
  }
  if (watched == corner_ && Kind == TableKindLookup) {
    const QRect box = PasteSpecialRect();
    if (event->type() == QEvent::Paint && !box.isEmpty()) {
      QPainter p(corner_);
      p.fillRect(corner_->rect(), palette().button());
      p.setPen(QColor(0, 0x80, 0));
      p.drawRect(box);
      QFont f = font();
      f.setPointSizeF(8);
      p.setFont(f);
      // The two words meet at the middle of the box, one aligned to the bottom of the upper half
      // and one to the top of the lower.
      const int half = box.height() / 2;
      p.drawText(QRect(0, box.top(), corner_->width(), half), Qt::AlignHCenter | Qt::AlignBottom, "Paste");
      p.drawText(QRect(0, box.top() + half, corner_->width(), box.height() - half), Qt::AlignHCenter | Qt::AlignTop,
                 "Special");
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      if (!box.isEmpty() && box.contains(static_cast<QMouseEvent*>(event)->pos()) && !RefuseWhenBusy())
        PasteSpecial();
      return true;
    }
  }
  if (watched == grid_->horizontalHeader()->viewport() && HasAlterIcon(Kind) &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::ToolTip)) {
    QHeaderView* header = grid_->horizontalHeader();
    const QPoint at = event->type() == QEvent::ToolTip ? static_cast<QHelpEvent*>(event)->pos()
                                                        : static_cast<QMouseEvent*>(event)->pos();
    const int section = header->logicalIndexAt(at);
    // The section's last pixel, as in paintSection: a section at 100 with a width of 90 ends at
    // 189. With -1 there is no section under the mouse.
    const int right = section >= 0 ? header->sectionViewportPosition(section) + header->sectionSize(section) - 1 : -1;
    TTableStore* s = TableStores[Kind];
    if (section >= 0 && s && s->theDataLink(section + 1) && InAlterIconArea(right, 0, at.x(), at.y())) {
      if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), "Alter Values", header);
        return true;
      }
      auto* me = static_cast<QMouseEvent*>(event);
      // Other buttons, and kinds whose values cannot be altered, go on to the header's usual
      // handling.
      if (me->button() == Qt::LeftButton && (Kind == TableKindParametric || Kind == TableKindLookup)) {
        if (!RefuseWhenBusy()) AlterValues(section + 1);
        return true;
      }
    }
  }
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // These keys are taken before the grid sees them, as it might open an editor. Copying changes
    // nothing and is allowed during a calculation; pasting and deleting are not.
    if (key->matches(QKeySequence::Copy)) {
      CopyTtoClip(false, false);
      return true;
    }
    if (key->matches(QKeySequence::Paste)) {
      if (!RefuseWhenBusy()) Paste();
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      if (!RefuseWhenBusy()) Clear();
      return true;
    }
  }
  if (watched == tabs_ && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::RightButton) {
      const int index = tabs_->tabAt(me->pos());
      if (index >= 0) {
        // The clicked tab is made current before its dialog opens, so the grid shows the table
        // being described.
        tabs_->setCurrentIndex(index);
        if (!RefuseWhenBusy()) ShowTabInfo(index + 1);
        return true;
      }
    }
  }
  return TGForm::eventFilter(watched, event);
}

void TTableForm::AlterValues(Integer column) {
  if (Kind != TableKindParametric && Kind != TableKindLookup) return;
  TTableStore* s = TableStores[Kind];
  TDataLink* link = s ? s->theDataLink(column) : nullptr;
  if (!link || RefuseWhenBusy()) return;
  TableUndoOf(Kind).MakeUndo(*s);
  if (!RegisterEdit(*s, model_->Edit)) return;
  std::string name, units;
  DecForm form;
  HeaderInfo(*s, link, name, form, units);
  // Read before the grid's selection is cleared, because the dialog takes its row range from it.
  const TableSelection sel = Selection();
  grid_->clearSelection();
  TTableChgDlg dlg(this, Kind, column, sel, units);
  dlg.setWindowTitle(QStringFromCp1252(name + ":  Column " + std::to_string(column)));
  // The result is not needed: the dialog has either written its values or put the old ones back,
  // and the window is brought up to date in both cases.
  ModalDialogs().Execute(dlg);
  SyncTableWindow(WindowHost(), Kind);
}

void TTableForm::InsertColumnBeside(Integer column, Boolean toLeft) {
  if (RefuseWhenBusy()) return;
  TTableStore* s = TableStores[Kind];
  if (!s || !s->theDataLink(column) || !RegisterEdit(*s, model_->Edit)) return;
  // The selection's columns when the menu's column lies in it.
  TableSelection sel = Selection();
  if (sel.Empty() || column < sel.Left || column > sel.Right) sel = TableSelection{column, 1, column, 1};
  // The number of the column to insert after, with 0 for a place before the first. For selected
  // columns 3 to 5, left gives 2 and right gives 5.
  const Integer after = toLeft ? sel.Left - 1 : std::min(sel.Right, TableCols[Kind]);
  if (Kind == TableKindParametric) {
    // Parametric columns stand for variables, so the host handles the choice of what to insert.
    if (TWindowHost* host = WindowHost()) host->InsertDeleteVarsAfter(after);
    return;
  }
  if (Kind != TableKindLookup) return;
  TTableUndo& undo = TableUndoOf(Kind);
  undo.MakeUndo(*s);
  std::string name;
  ClearErrorState();
  if (!s->InsertLookupColumn(after, 1, name, true)) {
    // The message is fetched before the error state is cleared, and shown once the undo has taken
    // back what the failed insertion had done.
    const std::string message = ErrorNo > 0 ? GetMessageText(ErrorNo) : std::string();
    ClearErrorState();
    undo.Undo(*s);
    if (!message.empty()) ShowAlert(message, 0, true);
  }
  RefreshFromStore();
}

void TTableForm::DeleteColumnOfMenu(Integer column) {
  if (RefuseWhenBusy()) return;
  TTableStore* s = TableStores[Kind];
  if (!s || !s->theDataLink(column) || !RegisterEdit(*s, model_->Edit)) return;
  // Whole selected columns go together; otherwise the menu's column.
  TableSelection sel = Selection();
  // Whole columns means that the selection runs from the first row to the last and contains the
  // menu's column.
  const Boolean wholeColumns = !sel.Empty() && sel.Top <= 1 && sel.Bottom >= TableRows[Kind] &&
                               column >= sel.Left && column <= sel.Right;
  if (!wholeColumns) sel = TableSelection{column, 1, column, std::max<Integer>(TableRows[Kind], 1)};
  // Clear works on the grid's selection, so the columns to delete must be selected first.
  SetSelection(sel);
  Clear();
}

// Runs the tab's dialog and carries out its result. The dialog changes nothing in the record by
// itself, apart from what a save writes through the callback set here.
void TTableForm::ShowTabInfo(Integer id) {
  TTableStore* s = TableStores[Kind];
  MultipleTableRec* t = s ? s->Table(id) : nullptr;
  if (!t) return;
  // Indexed by the kind, which counts from 1; the first entry is a filler.
  static const char* const words[] = {"", "Parametric ", "Lookup ", "Arrays ", "Integral "};
  TTabInfoDlg dlg(this);
  dlg.TN = Kind;
  if (Kind == TableKindLookup) {
    std::string file = t->CopyLookupName.str();
    std::size_t dot = file.rfind('.');
    // Dot and three letters in upper case, the form the dialog compares: "props.lkt" gives ".LKT".
    // A name without a dot gives an empty extension.
    dlg.Ext = dot == std::string::npos ? std::string() : AsciiUpperText(file.substr(dot, 4));
    dlg.FileName = t->Name.str();
  }
  dlg.Modified = t->Modified;
  dlg.Fill("Information for " + std::string(words[Kind]) + "Table " + std::to_string(id), t->Name.str(),
           t->Description.str(), id, static_cast<Integer>(s->Tables.size()), t->PrintDescription, t->TabColor);
  // Runs while the dialog is open, so the reference to dlg holds. The record is looked up by its
  // id instead of being captured.
  dlg.SaveTable = [this, &dlg, id](const std::string& path, Boolean columnNames, Boolean lookupFormat) {
    TTableStore* st = TableStores[Kind];
    MultipleTableRec* rec = st ? st->Table(id) : nullptr;
    if (!rec) return;
    // For a Lookup table the description, print flag and colour go into the record before the file
    // is written, even though OK was not pressed.
    if (Kind == TableKindLookup) {
      rec->Description = dlg.Description();
      rec->PrintDescription = dlg.PrintDescription();
      rec->TabColor = dlg.TabColor();
    }
    // A failed save leaves the table marked as modified.
    if (SaveLookupFile(path, Kind, false, false, false, columnNames, lookupFormat)) rec->Modified = false;
  };
  const int result = ModalDialogs().Execute(dlg);
  // Store and record are fetched again, since the pointers from before the modal dialog may no
  // longer hold.
  s = TableStores[Kind];
  t = s ? s->Table(id) : nullptr;
  if (!t) return;
  if (result == QDialog::Accepted) {
    // Arrays tables keep their names, and an empty title keeps the old one.
    if (Kind != TableKindArrays && !dlg.Title().empty()) t->Name = dlg.Title();
    // TableName repeats the current table's name. The id is compared before MoveTable below, while
    // it still means this table.
    if (id == s->MultipleTableID) s->TableName = t->Name;
    t->Description = dlg.Description();
    t->PrintDescription = dlg.PrintDescription();
    t->TabColor = dlg.TabColor();
    if (dlg.Position() != id) {
      s->MoveTable(id, dlg.Position());
      if (Kind != TableKindArrays) CompiledModelCurrent = false;
    }
    MarkTablesChanged();
  } else if (result == TTabInfoDlg::DuplicateResult) {
    TableUndoOf(Kind).DisposeUndo();
    // The duplication works on the current table, so the clicked one is selected first; "Steam"
    // becomes "Steam (copy)".
    s->SelectTable(id);
    s->DuplicateCurrentTable(t->Name.str() + " (copy)");
    MarkTablesChanged();
  } else if (result == TTabInfoDlg::DeleteResult) {
    // Recorded before the deletion, while the name can still be read.
    if (Kind == TableKindLookup && MacroRecording) RecordMacroLine("DELETELOOKUP " + MacroQuotedText(t->Name.str()));
    TableUndoOf(Kind).DisposeUndo();
    s->DeleteSingleTable(id);
    MarkTablesChanged();
    // With the last table gone the window is retired; otherwise the first table becomes the
    // current one.
    if (s->Tables.empty()) {
      SyncTableWindow(WindowHost(), Kind);
      return;
    }
    s->SelectTable(1);
  }
  RefreshFromStore();
}

// ---- window life --------------------------------------------------------------------------------

TTableForm* ExistingTableForm(Integer kind) {
  const Integer n = TableKindToWindowType(kind);
  // The cast gives null for an empty slot as well as for a window of another type.
  return n < 1 ? nullptr : qobject_cast<TTableForm*>(WindowTable[n]);
}

namespace {

// The Arrays window its last table left, hidden and as made. The next solve
// with arrays takes it rather than making one: a script's RUN after RUN (each
// a new document) would otherwise make and destroy a window of widgets, with
// its sub-window and header measures, every time.
QPointer<TTableForm> keptArraysForm;

}  // namespace

// Finds the window of a kind: the registered one, else the kept Arrays window, else a new one that
// is still hidden. Null for a kind without a window type or without a store.
TTableForm* TableFormOf(TWindowHost* mainWindow, Integer kind) {
  const Integer n = TableKindToWindowType(kind);
  if (n < 1 || !TableStores[kind]) return nullptr;
  if (auto* form = ExistingTableForm(kind)) return form;
  // The kept window is taken just when it lies in this main window's area; in another it would
  // appear in the wrong place.
  if (kind == TableKindArrays && keptArraysForm && mainWindow && keptArraysForm->SubWindow() &&
      keptArraysForm->SubWindow()->mdiArea() == mainWindow->MdiArea()) {
    // Taking it empties keptArraysForm, so the same window cannot be handed out a second time.
    TTableForm* form = std::exchange(keptArraysForm, nullptr);
    WindowTable[n] = form;
    return form;
  }
  auto* form = new TTableForm(mainWindow != nullptr ? mainWindow->HostWidget() : nullptr, kind);
  if (mainWindow) form->AttachTo(mainWindow->MdiArea());
  form->Hide();
  WindowTable[n] = form;
  return form;
}

// Brings the window in line with the store and may be called after any change. Without tables the
// store is closed and the window goes; otherwise the window is made if needed and filled again.
void SyncTableWindow(TWindowHost* mainWindow, Integer kind) {
  const Integer n = TableKindToWindowType(kind);
  if (n < 1) return;
  TTableStore* s = TableStores[kind];
  auto* form = qobject_cast<TTableForm*>(WindowTable[n]);
  if (!s || s->Tables.empty()) {
    if (s) CloseTableStore(kind);
    if (form) {
      form->Hide();
      // Emptied at once, so that ExistingTableForm no longer finds a window that is on its way
      // out.
      WindowTable[n] = nullptr;
      // A floating window is not kept, since reuse needs one that still sits in its sub-window.
      if (kind == TableKindArrays && form->SubWindow() && !form->Floating()) {
        // One window is kept at a time; an earlier one goes with its sub-window.
        if (keptArraysForm) keptArraysForm->SubWindow()->deleteLater();
        form->ClearAsMade();
        keptArraysForm = form;
      } else {
        // Deleted later, not here, because methods of the window itself, such as Clear, call this
        // function and have yet to return.
        if (form->SubWindow()) form->SubWindow()->deleteLater();
        // A floating window is no longer its sub-window's child.
        if (!form->SubWindow() || form->Floating()) form->deleteLater();
      }
      // Otherwise the pointer to the active window would outlive the window or name a hidden one.
      if (ActiveChildWindow == form) ActiveChildWindow = nullptr;
    }
    return;
  }
  if (!form) form = TableFormOf(mainWindow, kind);
  if (form) form->RefreshFromStore();
}

void TTableForm::InsertDeleteRowsDialog(Boolean insert, const TableSelection& sel) {
  if (!TableStores[Kind]) return;
  TInsertRunsDlg dlg(this, Kind);
  // Turns the selected rows into the dialog's proposals for place, row and number of rows.
  const TRowDialogPreset p = PresetRowDialog(insert, sel.Top, sel.Bottom, TableRows[Kind]);
  dlg.doInsert = insert;
  dlg.Where = p.Where;
  dlg.Row = p.Row;
  dlg.NRows = p.NRows;
  (insert ? dlg.DeleteButton() : dlg.InsertButton())->setEnabled(false);
  // The menu has settled both the action and the table, so the other action's button and the
  // choice of table are disabled.
  dlg.TableIDBox()->setEnabled(false);
  dlg.FormActivate();
  // The result is not looked at; the tables are marked changed and the window is brought up to
  // date in either case.
  ModalDialogs().Execute(dlg);
  MarkTablesChanged();
  SyncTableWindow(WindowHost(), Kind);
}
