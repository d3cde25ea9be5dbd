/*
 * Shows a dependency tree beside two tables, imports above exports, and reports what the user does
 * there through the callbacks in FEvents. Actions in the tree are reduced to a node number, and
 * those in a table to a flag that tells exports from imports; a callback that is not set is passed
 * over. In the other direction the owner fills the views with SetTree, SetImports and SetExports.
 * Node numbers refer to the tree FModel holds at the time, so they lose their meaning when SetTree
 * replaces it.
 */
#include "viewer/qt/DependencyPane.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolTip>
#include <QTreeView>

#include "viewer/qt/DependencyModel.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/TablePane.h"

namespace lintwell::viewer::qt {

namespace {

// A heading over one of the tables, its text cut with an ellipsis where the room ends (the whole
// text is its tip).
QLabel* Heading(QWidget* Parent) {
  auto* Label = new QLabel(Parent);
  // Names are shown literally, even when they contain characters that Qt would otherwise read as
  // markup.
  Label->setTextFormat(Qt::PlainText);
  Label->setMinimumWidth(50);
  // Ignoring the text's width keeps a long heading from forcing its side of the splitter wider;
  // the minimum width above still holds.
  Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QFont Bold = Label->font();
  Bold.setBold(true);
  Label->setFont(Bold);
  return Label;
}

// A heading and a table under it.
QWidget* Titled(QWidget* Parent, QLabel* Label, TTablePane* Table) {
  auto* Box = new QWidget(Parent);
  auto* Layout = new QVBoxLayout(Box);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  // Both widgets were created as children of the pane; from here on Box owns them.
  Label->setParent(Box);
  Table->setParent(Box);
  Layout->addWidget(Label);
  Layout->addWidget(Table, 1);
  return Box;
}

}  // namespace

TDependencyPane::TDependencyPane(QWidget* Parent, TDependencyPaneEvents Events)
    : QWidget(Parent), FEvents(std::move(Events)) {
  FModel = new TDependencyModel(this);
  Tree = new QTreeView(this);
  Tree->setModel(FModel);
  Tree->setUniformRowHeights(true);  // ten thousand modules cost no measuring
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setExpandsOnDoubleClick(false);  // a double-click opens the module
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  Tree->header()->setStretchLastSection(true);
  for (const auto& [Column, Width] :
       {std::pair{TTreeColumn::tcModule, 230}, std::pair{TTreeColumn::tcNote, 190},
        std::pair{TTreeColumn::tcFound, 130}, std::pair{TTreeColumn::tcMachine, 60}}) {
    Tree->header()->resizeSection(static_cast<int>(Column), Width);
  }
  // Two filters are needed because key presses arrive at the tree itself, while tool tip events
  // arrive at its viewport.
  Tree->installEventFilter(this);
  Tree->viewport()->installEventFilter(this);
  // The selection model exists only once setModel has run, and another setModel would replace it
  // and lose this connection. Changing trees resets the same model, so the connection lasts.
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& Current) {
            const std::size_t Node = TDependencyModel::NodeOf(Current);
            // When nothing is current the index is invalid, NodeOf gives kNoNode and no selection
            // is reported.
            if (Node != kNoNode && FEvents.Selected) FEvents.Selected(Node);
          });
  connect(Tree, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
    const std::size_t Node = TDependencyModel::NodeOf(Index);
    if (Node != kNoNode && FEvents.Opened) FEvents.Opened(Node);
  });
  connect(Tree, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& At) { ShowTreeMenu(At); });

  // Builds the callbacks for one table. IsExports is captured by value because the parameter is
  // gone by the time they run; callbacks that must return something answer with an empty menu or
  // tip when the owner set none.
  const auto TableEvents = [this](bool IsExports) {
    return TTablePaneEvents{
        [this, IsExports](std::size_t Column) {
          if (FEvents.HeaderClicked) FEvents.HeaderClicked(IsExports, Column);
        },
        [this, IsExports](std::u16string Text) {
          if (FEvents.FilterChanged) FEvents.FilterChanged(IsExports, std::move(Text));
        },
        [this, IsExports](const std::vector<std::size_t>& Selected) {
          return FEvents.RowMenu ? FEvents.RowMenu(IsExports, Selected)
                                 : std::vector<TRowMenuItem>();
        },
        [this, IsExports](TRowAction Action, const std::vector<std::size_t>& Selected,
                          const std::vector<std::size_t>& Columns) {
          if (FEvents.RowAction) FEvents.RowAction(IsExports, Action, Selected, Columns);
        },
        [this, IsExports](std::size_t Shown, std::size_t Column, bool Cut) {
          return FEvents.CellTip ? FEvents.CellTip(IsExports, Shown, Column, Cut)
                                 : std::u16string();
        }};
  };
  ImportsHeading = Heading(this);
  ExportsHeading = Heading(this);
  Imports = new TTablePane(this, TableEvents(false), "DependencyImports");
  Exports = new TTablePane(this, TableEvents(true), "DependencyExports");

  auto* Right = new QSplitter(Qt::Vertical, this);
  Right->addWidget(Titled(Right, ImportsHeading, Imports));
  Right->addWidget(Titled(Right, ExportsHeading, Exports));
  Right->setChildrenCollapsible(false);
  Split = new QSplitter(Qt::Horizontal, this);
  Split->addWidget(Tree);
  Split->addWidget(Right);
  Split->setChildrenCollapsible(false);
  // Qt weighs these factors by each side's initial size, so they do not fix an exact 2 to 3 split.
  Split->setStretchFactor(0, 2);
  Split->setStretchFactor(1, 3);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Split);
  // Giving the pane the focus puts it on the tree, where the key handling in eventFilter applies.
  setFocusProxy(Tree);
}

void TDependencyPane::SetTree(std::shared_ptr<const TDependencyTree> Shown) {
  FModel->SetTree(std::move(Shown));
  // Must follow the model's reset, which makes the view forget what was expanded.
  ExpandMarked();
}

void TDependencyPane::ExpandMarked() {
  const auto& Model = FModel->Tree();
  if (!Model || Model->NodeCount() == 0) return;
  Tree->expand(FModel->IndexOf(0));
  // Opens marked nodes that have something to show, but not repeats, whose imports stand under the
  // first showing. Each call opens just the node given, not those above it.
  for (const std::size_t Node : Model->ShownOrder()) {
    const TDependencyNode& Item = Model->Node(Node);
    if (Item.Marked && Item.SeenAbove == kNoNode && !Item.Children.empty()) {
      Tree->expand(FModel->IndexOf(Node));
    }
  }
}

void TDependencyPane::SetImports(const inspect::TTableOrder& Order, const std::u16string& Heading) {
  Imports->SetRows(Order);
  // CountText is asked only when there is a table; otherwise an empty line replaces the previous
  // count.
  Imports->SetCountLine(Order.Table() ? Order.CountText() : std::u16string());
  ImportsHeading->setText(ToQString(Heading));
  ImportsHeading->setToolTip(ToQString(Heading));
}

void TDependencyPane::SetExports(const inspect::TTableOrder& Order, const std::u16string& Heading) {
  Exports->SetRows(Order);
  Exports->SetCountLine(Order.Table() ? Order.CountText() : std::u16string());
  ExportsHeading->setText(ToQString(Heading));
  ExportsHeading->setToolTip(ToQString(Heading));
}

void TDependencyPane::Select(std::size_t Node) {
  const QModelIndex Index = FModel->IndexOf(Node);
  if (!Index.isValid()) return;
  // Opens each ancestor up to the root so that the row can be seen; the node itself is left as it
  // was.
  for (QModelIndex Up = Index.parent(); Up.isValid(); Up = Up.parent()) Tree->expand(Up);
  // This fires currentChanged when the node was not current already, so the Selected callback runs
  // as it would after a click.
  Tree->setCurrentIndex(Index);
  Tree->scrollTo(Index);
}

std::size_t TDependencyPane::CurrentNode() const {
  return TDependencyModel::NodeOf(Tree->currentIndex());
}

void TDependencyPane::ShowTreeMenu(const QPoint& At) {
  const std::size_t Node = TDependencyModel::NodeOf(Tree->indexAt(At));
  // Both callbacks are required: one supplies the items, the other carries out the chosen one.
  if (Node == kNoNode || !FModel->Tree() || !FEvents.NodeMenu || !FEvents.NodeAction) return;
  QMenu Menu(this);
  for (const TNodeMenuItem& Item : FEvents.NodeMenu(Node)) {
    QAction* Action =
        Menu.addAction(ToQString(std::u16string(Item.Text)), this,
                       [this, Node, Chosen = Item.Action] { FEvents.NodeAction(Node, Chosen); });
    Action->setEnabled(Item.Enabled);
  }
  // The position is in viewport coordinates, the same ones indexAt used above, so the viewport
  // does the mapping to the screen.
  Menu.exec(Tree->viewport()->mapToGlobal(At));
}

// Event must be a tool tip event, as the cast relies on it. The result is true on each path, which
// keeps the view from showing the model's own tip text instead.
bool TDependencyPane::ShowNodeTip(QEvent* Event) {
  const auto* Help = static_cast<QHelpEvent*>(Event);
  const QModelIndex Index = Tree->indexAt(Help->pos());
  const std::size_t Node = TDependencyModel::NodeOf(Index);
  if (Node == kNoNode || !FEvents.NodeTip) {
    QToolTip::hideText();
    return true;
  }
  const QRect Cell = Tree->visualRect(Index);
  const int Icon = Index.data(Qt::DecorationRole).isValid() ? Tree->iconSize().width() + 4 : 0;
  // Estimates whether the text fits: without an icon, a text 125 pixels wide needs 133 and counts
  // as cut in a cell of 130, but not in one of 140.
  const bool Cut =
      Tree->fontMetrics().horizontalAdvance(Index.data().toString()) + Icon + 8 > Cell.width();
  const QString Tip =
      ToQString(FEvents.NodeTip(Node, static_cast<TTreeColumn>(Index.column()), Cut));
  if (Tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves that cell, so the
    // next cell can ask for its own.
    QToolTip::showText(Help->globalPos(), Tip, Tree->viewport(), Cell);
  }
  return true;
}

// Returning true consumes the event, even where the callback is not set; whatever is not handled
// here goes on to the tree as usual.
bool TDependencyPane::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Tree->viewport() && Event->type() == QEvent::ToolTip) return ShowNodeTip(Event);
  if (Watched == Tree && Event->type() == QEvent::KeyPress) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const std::size_t Node = CurrentNode();
    // Qt reports the main key as Return and the keypad's as Enter, so both are tested. Without a
    // current node the key is left to the tree.
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && Node != kNoNode) {
      if (FEvents.Opened) FEvents.Opened(Node);
      return true;
    }
    // Taken before the tree sees it, since Qt's item views would copy the current cell's text on
    // this shortcut.
    if (Key->matches(QKeySequence::Copy) && Node != kNoNode) {
      if (FEvents.CopyPath) FEvents.CopyPath(Node);
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace lintwell::viewer::qt
