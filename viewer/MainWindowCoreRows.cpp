// The main window core's row actions: the context menu of the tables' rows, what its items copy,
// Select All, and the tips of the cells the view cuts.
#include "viewer/MainWindowCore.h"

namespace lintwell::viewer {

const inspect::TTableOrder& TMainWindowCore::OrderOf(TTableId Table) const {
  switch (Table) {
    case TTableId::tiImports:
      return FDepImports.Order();
    case TTableId::tiExports:
      return FDepExports.Order();
    case TTableId::tiMain:
      break;
  }
  return FTable.Order();
}

std::vector<TRowMenuItem> TMainWindowCore::RowMenu(TTableId Table,
                                                   const std::vector<std::size_t>& Selected) const {
  return RowMenuItems(OrderOf(Table), Selected);
}

void TMainWindowCore::RowAction(TTableId Table, TRowAction Action,
                                const std::vector<std::size_t>& Selected,
                                const std::vector<std::size_t>& Columns) {
  if (Action == TRowAction::raSelectAll) {
    if (OrderOf(Table).Count() > 0) FView.SelectAllRows(Table);
    return;
  }
  const std::u16string Text = RowActionText(OrderOf(Table), Action, Selected, Columns);
  if (!Text.empty()) FView.CopyToClipboard(Text);
}

std::u16string TMainWindowCore::CellTip(TTableId Table, std::size_t Shown, std::size_t Column,
                                        bool Cut) const {
  const TTableState& State = Table == TTableId::tiImports   ? FDepImports
                             : Table == TTableId::tiExports ? FDepExports
                                                            : FTable;
  return State.CellTip(Shown, Column, Cut);
}

std::u16string TMainWindowCore::DependencyCellTip(std::size_t Node, TTreeColumn Column,
                                                  bool Cut) const {
  if (!FDepTree || Node >= FDepTree->NodeCount()) return {};
  const std::u16string Tip = FDepTree->Tip(Node);
  if (!Cut) return Tip;
  const std::u16string Whole = FDepTree->Cell(Node, Column);
  if (Whole.empty() || Tip.empty()) return Whole.empty() ? Tip : Whole;
  return Whole + u'\n' + Tip;
}

}  // namespace lintwell::viewer
