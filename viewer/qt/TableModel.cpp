/*
 * Answers the view's questions through FOrder: a view row is a shown place, RowAt turns it into a
 * row of the table, and the cell is read from there. SetOrder swaps the order inside a model
 * reset, after which the view asks for the counts again. Without a table both counts are 0 and
 * data is empty, so each method tests Table() before it reads from it.
 */
#include "viewer/qt/TableModel.h"

#include <QBrush>

#include "viewer/qt/FaultMarks.h"
#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

TTableModel::TTableModel(QObject* Parent, std::function<std::u16string(std::size_t Shown)> Tip)
    : QAbstractTableModel(Parent), FTip(std::move(Tip)) {}

void TTableModel::SetOrder(const inspect::TTableOrder& Order) {
  // The swap has to lie inside the reset: indexes that the view still holds are places in the old
  // order.
  beginResetModel();
  FOrder = Order;  // the places of the rows only: the cells stay in the table
  endResetModel();
}

int TTableModel::rowCount(const QModelIndex& Parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  if (Parent.isValid() || !FOrder.Table()) return 0;
  return static_cast<int>(FOrder.Count());
}

int TTableModel::columnCount(const QModelIndex& Parent) const {
  if (Parent.isValid() || !FOrder.Table()) return 0;
  return static_cast<int>(FOrder.Table()->Columns().size());
}

QVariant TTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || !FOrder.Table()) return {};
  const auto Shown = static_cast<std::size_t>(Index.row());
  const auto Column = static_cast<std::size_t>(Index.column());
  if (Shown >= FOrder.Count() || Column >= FOrder.Table()->Columns().size()) return {};
  switch (Role) {
    case Qt::DisplayRole:
      return ToQString(FOrder.Table()->Cell(FOrder.RowAt(Shown), Column));
    case Qt::ToolTipRole: {
      // The tip belongs to the whole row, as only the shown place is passed on. An empty one
      // becomes an invalid QVariant, so that no empty tip appears.
      const std::u16string Tip = FTip ? FTip(Shown) : std::u16string();
      if (Tip.empty()) return {};
      return ToQString(Tip);
    }
    case Qt::ForegroundRole:
      // A row that does not resolve is red, and has a mark in its first column: not by
      // colour alone.
      if (FOrder.Table()->Marked(FOrder.RowAt(Shown))) return QBrush(FaultColour());
      return {};
    case Qt::DecorationRole:
      if (Column == 0 && FOrder.Table()->Marked(FOrder.RowAt(Shown))) return FaultIcon();
      return {};
    case Qt::TextAlignmentRole:
      // Numbers line up on their last digit.
      if (FOrder.Table()->Columns()[Column].Numeric) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      }
      return {};
    default:
      return {};
  }
}

QVariant TTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || !FOrder.Table()) {
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  }
  const auto& Columns = FOrder.Table()->Columns();
  if (Section < 0 || static_cast<std::size_t>(Section) >= Columns.size()) return {};
  const std::u16string_view Title = Columns[static_cast<std::size_t>(Section)].Title;
  // A string_view promises no terminator, so its length goes along.
  return QString::fromUtf16(Title.data(), static_cast<qsizetype>(Title.size()));
}

}  // namespace lintwell::viewer::qt
