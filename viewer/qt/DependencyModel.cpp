/*
 * Presents a dependency tree to Qt's item views without an object for each item. SetTree installs
 * the tree and works out each node's row; index, parent and rowCount then translate between Qt's
 * rows and the tree's nodes, with the node number carried in the index. Node 0 is the single
 * top-level row. Texts and marks are read from the tree whenever a view asks.
 */
#include "viewer/qt/DependencyModel.h"

#include <QBrush>
#include <QFont>
#include <iterator>

#include "viewer/qt/FaultMarks.h"
#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

void TDependencyModel::SetTree(std::shared_ptr<const TDependencyTree> Tree) {
  // The tree and FRow change together inside the reset, which makes views drop their old indexes;
  // a kept one would carry a node number of the previous tree.
  beginResetModel();
  FTree = std::move(Tree);
  FRow.assign(FTree ? FTree->NodeCount() : 0, 0);
  for (std::size_t Node = 0; FTree && Node < FTree->NodeCount(); ++Node) {
    const auto& Children = FTree->Node(Node).Children;
    for (std::size_t Place = 0; Place < Children.size(); ++Place) {
      // A node with children 4 and 7 gives FRow[4] = 0 and FRow[7] = 1.
      FRow[Children[Place]] = static_cast<int>(Place);
    }
  }
  endResetModel();
}

QModelIndex TDependencyModel::IndexOf(std::size_t Node) const {
  if (!FTree || Node >= FTree->NodeCount()) return {};
  return createIndex(FTree->Node(Node).Parent == kNoNode ? 0 : FRow[Node], 0,
                     static_cast<quintptr>(Node));
}

std::size_t TDependencyModel::NodeOf(const QModelIndex& Index) {
  // The number is not checked against the tree, so the index must come from this model and its
  // present tree.
  return Index.isValid() ? static_cast<std::size_t>(Index.internalId()) : kNoNode;
}

QModelIndex TDependencyModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (!FTree || FTree->NodeCount() == 0 || Row < 0 || Column < 0 ||
      Column >= static_cast<int>(std::size(kTreeColumnTitles))) {
    return {};
  }
  // An invalid parent stands for Qt's invisible root, which has one child here: row 0, node 0.
  if (!Parent.isValid()) {
    return Row == 0 ? createIndex(0, Column, static_cast<quintptr>(0)) : QModelIndex();
  }
  const auto& Children = FTree->Node(NodeOf(Parent)).Children;
  if (static_cast<std::size_t>(Row) >= Children.size()) return {};
  return createIndex(Row, Column, static_cast<quintptr>(Children[static_cast<std::size_t>(Row)]));
}

QModelIndex TDependencyModel::parent(const QModelIndex& Child) const {
  if (!FTree || !Child.isValid()) return {};
  const std::size_t Parent = FTree->Node(NodeOf(Child)).Parent;
  // IndexOf gives column 0, as Qt expects of a parent whatever column the child is in.
  return Parent == kNoNode ? QModelIndex() : IndexOf(Parent);
}

int TDependencyModel::rowCount(const QModelIndex& Parent) const {
  if (!FTree || FTree->NodeCount() == 0) return 0;
  if (!Parent.isValid()) return 1;
  // By Qt's convention only the first column has children; the other cells of a row report none.
  if (Parent.column() != 0) return 0;
  return static_cast<int>(FTree->Node(NodeOf(Parent)).Children.size());
}

int TDependencyModel::columnCount(const QModelIndex&) const {
  return static_cast<int>(std::size(kTreeColumnTitles));
}

QVariant TDependencyModel::data(const QModelIndex& Index, int Role) const {
  if (!FTree || !Index.isValid()) return {};
  const std::size_t Node = NodeOf(Index);
  const TDependencyNode& Item = FTree->Node(Node);
  switch (Role) {
    case Qt::DisplayRole:
      return ToQString(FTree->Cell(Node, static_cast<TTreeColumn>(Index.column())));
    case Qt::ToolTipRole:
      return ToQString(FTree->Tip(Node));
    case Qt::ForegroundRole:
      // Colour does not depend on the column, so a marked node's whole row is coloured, while the
      // icon below goes into the first column only.
      if (Item.Marked) return QBrush(FaultColour());
      return {};
    case Qt::DecorationRole:
      if (Index.column() == 0 && Item.Marked) return FaultIcon();
      return {};
    case Qt::FontRole:
      // A module met again is shown in italics: its imports are under its first showing.
      if (Item.SeenAbove != kNoNode) {
        QFont Font;
        Font.setItalic(true);
        return Font;
      }
      return {};
    default:
      return {};
  }
}

QVariant TDependencyModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
      Section >= static_cast<int>(std::size(kTreeColumnTitles))) {
    return QAbstractItemModel::headerData(Section, Orientation, Role);
  }
  const std::u16string_view Title = kTreeColumnTitles[static_cast<std::size_t>(Section)];
  // The length is passed along because a string view need not end in a null character.
  return QString::fromUtf16(Title.data(), static_cast<qsizetype>(Title.size()));
}

}  // namespace lintwell::viewer::qt
