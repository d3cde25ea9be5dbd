#include "viewer/qt/TablePane.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <algorithm>

#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"
#include "viewer/qt/TableModel.h"

namespace lintwell::viewer::qt {

namespace {

// A column's width before the user sets one: names and paths get room, numbers little.
int FirstWidth(const inspect::TColumnInfo& Info) {
  using inspect::TTableColumn;
  if (Info.Numeric) return 80;
  switch (Info.Column) {
    case TTableColumn::tcName:
    case TTableColumn::tcSignature:
    case TTableColumn::tcStoredName:
    case TTableColumn::tcModule:
    case TTableColumn::tcFoundIn:
      return 260;
    default:
      return 110;
  }
}

}  // namespace

TTablePane::TTablePane(QWidget* Parent, TTablePaneEvents Events, QString SettingsGroup)
    : QWidget(Parent), FEvents(std::move(Events)), FGroup(std::move(SettingsGroup)) {
  Filter = new QLineEdit(this);
  Filter->setPlaceholderText("Filter");
  Filter->setClearButtonEnabled(true);
  CountLine = new QLabel(this);
  CountLine->setMinimumWidth(120);
  CountLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  FModel = new TTableModel(this, FEvents.RowTip);
  View = new QTableView(this);
  View->setModel(FModel);
  View->setSelectionBehavior(QAbstractItemView::SelectRows);
  View->setSelectionMode(QAbstractItemView::ExtendedSelection);
  View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  View->setWordWrap(false);
  View->setAlternatingRowColors(true);
  View->installEventFilter(this);
  // Rows of one height, so that a hundred thousand of them cost no measuring.
  QHeaderView* Rows = View->verticalHeader();
  Rows->hide();
  Rows->setSectionResizeMode(QHeaderView::Fixed);
  Rows->setDefaultSectionSize(View->fontMetrics().height() + 4);
  QHeaderView* Header = View->horizontalHeader();
  Header->setSectionsClickable(true);
  Header->setSortIndicatorShown(true);
  Header->setSortIndicator(-1, Qt::AscendingOrder);
  Header->setHighlightSections(false);
  Header->setStretchLastSection(false);
  Header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Header, &QHeaderView::sectionClicked, this, [this](int Section) {
    if (Section >= 0 && FEvents.HeaderClicked) {
      FEvents.HeaderClicked(static_cast<std::size_t>(Section));
    }
  });
  connect(Header, &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& At) { ShowColumnMenu(At); });
  connect(Header, &QHeaderView::sectionResized, this,
          [this](int Section, int, int Width) { KeepColumnWidth(Section, Width); });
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
  if (const std::optional<std::size_t> Column = Order.SortColumn(); Column && Order.Table()) {
    Header->setSortIndicator(static_cast<int>(*Column),
                             Order.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  } else {
    Header->setSortIndicator(-1, Qt::AscendingOrder);
  }
  // The filter field follows the core's filter: it is kept over runs.
  const QString Kept = ToQString(Order.Filter());
  if (Order.Table() && Filter->text() != Kept) {
    const QSignalBlocker Quiet(Filter);
    Filter->setText(Kept);
  }
}

QString TTablePane::WidthKey(const QString& Title) const { return FGroup + "/Width/" + Title; }
QString TTablePane::HiddenKey(const QString& Title) const { return FGroup + "/Hidden/" + Title; }

void TTablePane::SetCountLine(const std::u16string& Text) { CountLine->setText(ToQString(Text)); }

std::vector<std::size_t> TTablePane::SelectedRows() const {
  std::vector<std::size_t> Rows;
  if (View->selectionModel() == nullptr) return Rows;
  for (const QModelIndex& Index : View->selectionModel()->selectedRows()) {
    Rows.push_back(static_cast<std::size_t>(Index.row()));
  }
  std::sort(Rows.begin(), Rows.end());
  return Rows;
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
    connect(Column, &QAction::toggled, this,
            [this, Section](bool Shown) { KeepColumnShown(Section, Shown); });
  }
  Menu.exec(Header->mapToGlobal(At));
}

bool TTablePane::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == View && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Copy)) {
    if (FEvents.Copy) FEvents.Copy();
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

void TTablePane::ApplyColumnSettings() {
  const inspect::TTableOrder& Order = FModel->Order();
  if (!Order.Table()) return;
  QHeaderView* Header = View->horizontalHeader();
  const QSettings Kept = Settings();
  FApplying = true;
  for (int Section = 0; Section < Header->count(); ++Section) {
    const QString Title = ColumnTitle(Section);
    Header->setSectionHidden(Section, Kept.value(HiddenKey(Title), false).toBool());
    const int Width = Kept.value(WidthKey(Title), 0).toInt();
    Header->resizeSection(
        Section, Width > 0
                     ? Width
                     : FirstWidth(Order.Table()->Columns()[static_cast<std::size_t>(Section)]));
  }
  FApplying = false;
}

void TTablePane::KeepColumnShown(int Section, bool Shown) {
  View->horizontalHeader()->setSectionHidden(Section, !Shown);
  QSettings Kept = Settings();
  if (Shown) {
    Kept.remove(HiddenKey(ColumnTitle(Section)));
  } else {
    Kept.setValue(HiddenKey(ColumnTitle(Section)), true);
  }
}

void TTablePane::KeepColumnWidth(int Section, int Width) {
  // A hidden section is resized to 0: that is no width to keep.
  if (FApplying || Width <= 0) return;
  Settings().setValue(WidthKey(ColumnTitle(Section)), Width);
}

QString TTablePane::ColumnTitle(int Section) const {
  return FModel->headerData(Section, Qt::Horizontal).toString();
}

}  // namespace lintwell::viewer::qt
