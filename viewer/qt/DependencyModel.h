#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "viewer/DependencyTree.h"

namespace lintwell::viewer::qt {

// The tree view's model over the core's dependency tree: an index's internal id is its node,
// every cell is read from the tree as the view paints it; marked nodes are red with a mark.
class TDependencyModel final : public QAbstractItemModel {
 public:
  explicit TDependencyModel(QObject* Parent) : QAbstractItemModel(Parent) {}

  void SetTree(std::shared_ptr<const TDependencyTree> Tree);
  const std::shared_ptr<const TDependencyTree>& Tree() const { return FTree; }
  // The index of a node's first column; invalid for none.
  QModelIndex IndexOf(std::size_t Node) const;
  // The node of an index; kNoNode for an invalid one.
  static std::size_t NodeOf(const QModelIndex& Index);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const TDependencyTree> FTree;
  // Each node's place among its parent's children.
  std::vector<int> FRow;
};

}  // namespace lintwell::viewer::qt
