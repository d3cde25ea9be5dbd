#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <string>

#include "inspect/ListingTable.h"

namespace lintwell::viewer::qt {

// The table view's model over the core's rows: it holds the order of the shown rows (the rows'
// places, not their text) and reads each cell from the table when the view paints it.
class TTableModel final : public QAbstractTableModel {
 public:
  // Tip gives the tool tip of the row at a shown place.
  explicit TTableModel(QObject* Parent, std::function<std::u16string(std::size_t Shown)> Tip);

  // Shows Order's rows from now on (an order without a table shows none).
  void SetOrder(const inspect::TTableOrder& Order);
  const inspect::TTableOrder& Order() const { return FOrder; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

 private:
  inspect::TTableOrder FOrder;
  std::function<std::u16string(std::size_t)> FTip;
};

}  // namespace lintwell::viewer::qt
