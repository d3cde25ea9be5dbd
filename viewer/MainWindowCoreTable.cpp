// The main window core's table: the handlers of the View menu's switch, the table's header,
// filter field and copy, and the hand-over of each run's table.
#include "viewer/MainWindowCore.h"

namespace lintwell::viewer {

void TMainWindowCore::TakeTable(std::shared_ptr<const inspect::TListingTable> Table) {
  FTable.Take(std::move(Table));
  ShowTableRows();
}

std::u16string_view TMainWindowCore::TableKind() const {
  if (!FComparedWith.empty()) return u"Compare";
  switch (FRunMode) {
    case 1:
      return u"Imports";
    case kDependenciesMode:
      return u"Dependencies";
    default:
      return u"Exports";
  }
}

void TMainWindowCore::ShowTableRows() {
  FView.SetTableRows(FTable.Order());
  FView.SetTableCountLine(FTable.CountLine());
}

void TMainWindowCore::ViewTableToggled() {
  if (FRunMode == kDependenciesMode && FComparedWith.empty()) {
    FDepTextShown = !FDepTextShown;
  } else {
    FTable.Toggle();
  }
  ShowListArea();
}

void TMainWindowCore::TableHeaderClicked(std::size_t Column) {
  if (FTable.HeaderClicked(Column)) ShowTableRows();
}

void TMainWindowCore::TableFilterChanged(std::u16string Text) {
  FTable.SetFilter(std::move(Text));
  ShowTableRows();
}

void TMainWindowCore::ShowEmptySlotsToggled(bool Checked) {
  FTable.SetShowEmptySlots(Checked);
  ShowTableRows();
}

std::u16string TMainWindowCore::ListLineTip(std::size_t Line) const {
  // A comparison's lines are its table's rows, a line per change.
  return FTable.ListLineTip(Line, FView.MemoLineCount());
}

}  // namespace lintwell::viewer
