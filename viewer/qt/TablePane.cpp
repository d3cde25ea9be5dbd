/*
 * Shows a listing table with a filter field and a count line, and leaves sorting, filtering and
 * row actions to the callbacks in FEvents. Clicks, typing and keys go out through those callbacks,
 * and the result comes back through SetRows, which resets the model and then sets widths, sort
 * arrow and filter text from the new order. Column widths and hidden columns are kept in the
 * settings by group, kind and title, so SetKind has to come before SetRows. FApplying tells the
 * pane's own resizes from the user's.
 */
#include "viewer/qt/TablePane.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

#include "viewer/ColumnWidths.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"
#include "viewer/qt/TableModel.h"

namespace lintwell::viewer::qt {

namespace {

// The header's sort arrow points up while the smallest comes first, as the Windows list's
// does; Qt's own header says "down" for that.
class TSortArrowStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (const auto* Header = qstyleoption_cast<const QStyleOptionHeader*>(Option);
        Element == PE_IndicatorHeaderArrow && Header != nullptr &&
        Header->sortIndicator != QStyleOptionHeader::None) {
      // The header gives SortDown for ascending order, which is drawn here as the plain up arrow.
      // All other primitives pass through unchanged.
      QProxyStyle::drawPrimitive(Header->sortIndicator == QStyleOptionHeader::SortDown
                                     ? PE_IndicatorArrowUp
                                     : PE_IndicatorArrowDown,
                                 Option, Painter, Widget);
      return;
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};

}  // namespace

TTablePane::TTablePane(QWidget* Parent, TTablePaneEvents Events, QString SettingsGroup)
    : QWidget(Parent), FEvents(std::move(Events)), FGroup(std::move(SettingsGroup)) {
  Filter = new QLineEdit(this);
  Filter->setPlaceholderText("Filter");
  Filter->setClearButtonEnabled(true);
  CountLine = new QLabel(this);
  CountLine->setMinimumWidth(120);
  CountLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The model names only a row, so the tip is asked for as if for column 0 with its text not cut.
  // ShowCellTip asks with the real column and width.
  FModel = new TTableModel(this, [this](std::size_t Shown) {
    return FEvents.CellTip ? FEvents.CellTip(Shown, 0, false) : std::u16string();
  });
  View = new QTableView(this);
  View->setModel(FModel);
  View->setSelectionBehavior(QAbstractItemView::SelectRows);
  View->setSelectionMode(QAbstractItemView::ExtendedSelection);
  View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  View->setWordWrap(false);
  View->setAlternatingRowColors(true);
  // Key presses arrive at the view but tool tip events at its viewport, so eventFilter has to
  // watch both.
  View->installEventFilter(this);
  View->viewport()->installEventFilter(this);
  View->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(View, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& At) { ShowRowMenu(At); });
  // Rows of one height, so that a hundred thousand of them cost no measuring.
  QHeaderView* Rows = View->verticalHeader();
  Rows->hide();
  Rows->setSectionResizeMode(QHeaderView::Fixed);
  Rows->setDefaultSectionSize(View->fontMetrics().height() + 4);
  QHeaderView* Header = View->horizontalHeader();
  Header->setSectionsClickable(true);
  Header->setSortIndicatorShown(true);
  // Section -1 means that no column has the arrow.
  Header->setSortIndicator(-1, Qt::AscendingOrder);
  Header->setHighlightSections(false);
  Header->setStretchLastSection(true);
  Header->setSectionsMovable(true);
  auto* Arrows = new TSortArrowStyle;
  // setStyle does not take ownership, so the header is made the parent and deletes the style.
  Arrows->setParent(Header);
  Header->setStyle(Arrows);
  Header->setContextMenuPolicy(Qt::CustomContextMenu);
  // A click sorts nothing here: it only reports the column, and the arrow moves when SetRows
  // brings the new order.
  connect(Header, &QHeaderView::sectionClicked, this, [this](int Section) {
    if (Section >= 0 && FEvents.HeaderClicked) {
      FEvents.HeaderClicked(static_cast<std::size_t>(Section));
    }
  });
  connect(Header, &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& At) { ShowColumnMenu(At); });
  connect(Header, &QHeaderView::sectionResized, this,
          [this](int Section, int, int Width) { KeepColumnWidth(Section, Width); });
  // textChanged is raised by setText as well as by typing, which is why SetRows blocks the signal
  // when it fills the field.
  connect(Filter, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (FEvents.FilterChanged) FEvents.FilterChanged(FromQString(Text));
  });

  auto* Top = new QHBoxLayout;
  Top->setContentsMargins(0, 0, 0, 0);
  Top->addWidget(Filter, 1);
  Top->addWidget(CountLine);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(4);
  Layout->addLayout(Top);
  Layout->addWidget(View, 1);
  // Giving the pane the focus gives it to the rows, so the arrow keys work at once.
  setFocusProxy(View);
}

void TTablePane::SetRows(const inspect::TTableOrder& Order) {
  // The reset's own resizes are no widths the user chose.
  FApplying = true;
  FModel->SetOrder(Order);
  FApplying = false;
  // A reset may give the sections their first sizes again.
  ApplyColumnSettings();
  QHeaderView* Header = View->horizontalHeader();
  // The arrow follows the order that was really applied, not the last click. setSortIndicator does
  // not raise sectionClicked, so this starts no new sort.
  if (const std::optional<std::size_t> Column = Order.SortColumn(); Column && Order.Table()) {
    Header->setSortIndicator(static_cast<int>(*Column),
                             Order.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  } else {
    Header->setSortIndicator(-1, Qt::AscendingOrder);
  }
  // The filter field follows the core's filter: it is kept over runs.
  const QString Kept = ToQString(Order.Filter());
  // Equal text is left alone, since setText would move the cursor to the end while the user types
  // in the middle. The blocker keeps the core's own filter from being reported back to it as a
  // change.
  if (Order.Table() && Filter->text() != Kept) {
    const QSignalBlocker Quiet(Filter);
    Filter->setText(Kept);
  }
}

void TTablePane::SetKind(const QString& Kind) { FKind = Kind; }

// With group G, kind Exports and title Name the key is "G/Exports/Width/Name", and without a kind
// "G/Width/Name". As the title is the key, moving a column keeps its width but renaming it loses
// the width.
QString TTablePane::WidthKey(const QString& Title) const {
  return FGroup + (FKind.isEmpty() ? QString() : "/" + FKind) + "/Width/" + Title;
}
QString TTablePane::HiddenKey(const QString& Title) const {
  return FGroup + (FKind.isEmpty() ? QString() : "/" + FKind) + "/Hidden/" + Title;
}

void TTablePane::SetCountLine(const std::u16string& Text) { CountLine->setText(ToQString(Text)); }

// Gives shown places, not rows of the table. The selection model lists rows in no promised order,
// so they are sorted to come out from top to bottom.
std::vector<std::size_t> TTablePane::SelectedRows() const {
  std::vector<std::size_t> Rows;
  if (View->selectionModel() == nullptr) return Rows;
  for (const QModelIndex& Index : View->selectionModel()->selectedRows()) {
    Rows.push_back(static_cast<std::size_t>(Index.row()));
  }
  std::sort(Rows.begin(), Rows.end());
  return Rows;
}

// Walks the header from left to right, so the result follows dragged columns. If column 2 was
// dragged to the front of 0 and 1, and 1 is hidden, the result is {2, 0}.
std::vector<std::size_t> TTablePane::ShownColumns() const {
  const QHeaderView* Header = View->horizontalHeader();
  std::vector<std::size_t> Columns;
  for (int Visual = 0; Visual < Header->count(); ++Visual) {
    const int Logical = Header->logicalIndex(Visual);
    if (Logical >= 0 && !Header->isSectionHidden(Logical)) {
      Columns.push_back(static_cast<std::size_t>(Logical));
    }
  }
  return Columns;
}

void TTablePane::SelectAll() { View->selectAll(); }

void TTablePane::ShowRowMenu(const QPoint& At) {
  if (!FEvents.RowMenu || !FEvents.RowAction) return;
  // A click on a row that is not selected selects it alone first, as in a file manager.
  const QModelIndex Under = View->indexAt(At);
  // This must come before SelectedRows is read. A click inside a selection of several rows keeps
  // them all, and a click below the last row changes nothing.
  if (Under.isValid() && !View->selectionModel()->isRowSelected(Under.row(), QModelIndex())) {
    View->selectRow(Under.row());
  }
  const std::vector<std::size_t> Selected = SelectedRows();
  QMenu Menu(this);
  for (const TRowMenuItem& Item : FEvents.RowMenu(Selected)) {
    if (Item.Action == TRowAction::raSelectAll) Menu.addSeparator();
    const QString Text = ToQString(std::u16string(Item.Text));
    // The text may carry its shortcut after a tab: "Copy\tCtrl+C" gives the label "Copy" and the
    // shortcut Ctrl+C.
    QAction* Action = Menu.addAction(Text.section('\t', 0, 0));
    if (Text.contains('\t')) Action->setShortcut(QKeySequence(Text.section('\t', 1)));
    Action->setEnabled(Item.Enabled);
    // Selected and the action are captured by value, so the choice applies to the rows the menu
    // was built for. The columns are read when the item is chosen.
    connect(Action, &QAction::triggered, this, [this, Selected, Chosen = Item.Action] {
      FEvents.RowAction(Chosen, Selected, ShownColumns());
    });
  }
  // For a scroll area the requested position is in the viewport's coordinates, so the viewport
  // maps it. exec returns only when the menu closes, so Menu can live on the stack.
  Menu.exec(View->viewport()->mapToGlobal(At));
}

// Event must be a tool tip event of the viewport, as eventFilter makes sure. The result is true on
// every path, so the view does not go on to show the model's own tip.
bool TTablePane::ShowCellTip(QEvent* Event) {
  const auto* Help = static_cast<QHelpEvent*>(Event);
  const QModelIndex Index = View->indexAt(Help->pos());
  if (!Index.isValid() || !FEvents.CellTip) {
    QToolTip::hideText();
    return true;
  }
  // Cut: the text and the cell's margins need more than the column gives it.
  const QString Text = Index.data().toString();
  const int Margin =
      2 * (View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1);
  // If the style's frame margin is 2, Margin is 2 * (2 + 1) = 6. A column 100 wide then leaves 94,
  // or 74 beside an icon 16 wide, and text of exactly that width still counts as whole.
  const int Room = View->visualRect(Index).width() - Margin -
                   (Index.data(Qt::DecorationRole).isValid() ? View->iconSize().width() + 4 : 0);
  const bool Cut = View->fontMetrics().horizontalAdvance(Text) > Room;
  const QString Tip = ToQString(FEvents.CellTip(static_cast<std::size_t>(Index.row()),
                                                static_cast<std::size_t>(Index.column()), Cut));
  if (Tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    // Given the cell's rectangle, Qt hides the tip once the mouse leaves the cell.
    QToolTip::showText(Help->globalPos(), Tip, View->viewport(), View->visualRect(Index));
  }
  return true;
}

void TTablePane::ShowColumnMenu(const QPoint& At) {
  QHeaderView* Header = View->horizontalHeader();
  QMenu Menu(this);
  for (int Section = 0; Section < Header->count(); ++Section) {
    QAction* Column = Menu.addAction(ColumnTitle(Section));
    Column->setCheckable(true);
    Column->setChecked(!Header->isSectionHidden(Section));
    // The last column shown stays: a table of no columns could not be brought back.
    Column->setEnabled(Header->isSectionHidden(Section) ||
                       Header->count() - Header->hiddenSectionCount() > 1);
    // Connected after setChecked, so that building the menu writes nothing to the settings.
    connect(Column, &QAction::toggled, this,
            [this, Section](bool Shown) { KeepColumnShown(Section, Shown); });
  }
  Menu.exec(Header->mapToGlobal(At));
}

bool TTablePane::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == View->viewport() && Event->type() == QEvent::ToolTip) return ShowCellTip(Event);
  // Without a RowAction the keys stay with the view. With one, returning true keeps the view from
  // handling copy and select all a second time.
  if (Watched == View && Event->type() == QEvent::KeyPress && FEvents.RowAction) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (Key->matches(QKeySequence::Copy)) {
      FEvents.RowAction(TRowAction::raCopyRow, SelectedRows(), ShownColumns());
      return true;
    }
    if (Key->matches(QKeySequence::SelectAll)) {
      FEvents.RowAction(TRowAction::raSelectAll, {}, {});
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TTablePane::ApplyColumnSettings() {
  const inspect::TTableOrder& Order = FModel->Order();
  if (!Order.Table()) return;
  QHeaderView* Header = View->horizontalHeader();
  const QSettings Kept = Settings();
  // resizeSection raises sectionResized. Without the flag KeepColumnWidth would store the first
  // widths as if the user had chosen them.
  FApplying = true;
  for (int Section = 0; Section < Header->count(); ++Section) {
    const QString Title = ColumnTitle(Section);
    Header->setSectionHidden(Section, Kept.value(HiddenKey(Title), false).toBool());
    const int Width = Kept.value(WidthKey(Title), 0).toInt();
    // A kept width of 0 stands for none, so the column gets its first width.
    Header->resizeSection(Section, Width > 0 ? Width : FirstWidth(Section));
  }
  FApplying = false;
}

// The order must have a table, as it is dereferenced at once; ApplyColumnSettings returns early
// when there is none.
int TTablePane::FirstWidth(int Section) {
  const inspect::TListingTable& Table = *FModel->Order().Table();
  const auto Place = static_cast<std::size_t>(Section);
  const TColumnWidth Rule = FirstColumnWidth(Table.Columns()[Place].Column);
  if (!Rule.FitsContent) return Rule.Width;
  // As wide as the widest cell and the cell's margins, within the rule's bounds; measured once
  // per table, not at every sort or filter.
  if (FMeasured != FModel->Order().Table()) {
    FMeasured = FModel->Order().Table();
    FContentWidths.clear();
  }
  if (const auto Known = FContentWidths.find(Section); Known != FContentWidths.end()) {
    return Known->second;
  }
  int Widest = 0;
  for (const std::u16string& Cell : WidestCells(Table, Place)) {
    Widest = std::max(Widest, View->fontMetrics().horizontalAdvance(ToQString(Cell)));
  }
  // A widest cell of 80 is passed on as 92, and the rule then bounds it.
  return FContentWidths[Section] = ContentWidth(Rule, Widest + 12);
}

void TTablePane::KeepColumnShown(int Section, bool Shown) {
  View->horizontalHeader()->setSectionHidden(Section, !Shown);
  QSettings Kept = Settings();
  if (Shown) {
    // A missing key reads as not hidden, so showing a column removes its key, and only hidden
    // columns are stored.
    Kept.remove(HiddenKey(ColumnTitle(Section)));
  } else {
    Kept.setValue(HiddenKey(ColumnTitle(Section)), true);
  }
}

void TTablePane::KeepColumnWidth(int Section, int Width) {
  // A hidden section is resized to 0: that is no width to keep; the last one shown takes what
  // room the view has, which is no width the user chose either.
  if (FApplying || Width <= 0) return;
  const std::vector<std::size_t> Shown = ShownColumns();
  // ShownColumns runs from left to right, so its last entry is the stretched column. With columns
  // 0, 1 and 2 in place and 2 hidden, the width of 1 is not stored.
  if (!Shown.empty() && Shown.back() == static_cast<std::size_t>(Section)) return;
  Settings().setValue(WidthKey(ColumnTitle(Section)), Width);
}

// The column menu and the settings keys both take their titles from here, so they agree.
QString TTablePane::ColumnTitle(int Section) const {
  return FModel->headerData(Section, Qt::Horizontal).toString();
}

}  // namespace lintwell::viewer::qt
