// The main window's row actions in its tables: the context menu of the rows, Ctrl+C and Ctrl+A,
// and the tips of the cells the lists cut; each asks the core.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/WideText.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/MainWindow.h"

namespace lintwell::viewer::win32 {

// Carries out the row actions, menus and cell tips of the main table and the dependency view's
// two. TableOf turns a list's handle into its view and the id the core knows it by; for another
// window it returns null and leaves Table as it was. Keys and menu choices both end in the core's
// RowAction, while SelectAllRows is the way back, by which the core has a view select its rows.
TTableView* TMainWindow::TableOf(HWND List, TTableId& Table) const {
  if (FTable && List == FTable->List()) {
    Table = TTableId::tiMain;
    return FTable.get();
  }
  if (FDeps && List == FDeps->Imports().List()) {
    Table = TTableId::tiImports;
    return &FDeps->Imports();
  }
  if (FDeps && List == FDeps->Exports().List()) {
    Table = TTableId::tiExports;
    return &FDeps->Exports();
  }
  return nullptr;
}

void TMainWindow::OnRowKey(HWND List, WORD Key) {
  TTableId Table{};
  TTableView* View = TableOf(List, Table);
  // GetKeyState is negative while the key is down, so a plain C or A does nothing here.
  if (View == nullptr || ::GetKeyState(VK_CONTROL) >= 0) return;
  if (Key == 'C') {
    FCore->RowAction(Table, TRowAction::raCopyRow, View->SelectedRows(), View->ShownColumns());
  }
  if (Key == 'A') FCore->RowAction(Table, TRowAction::raSelectAll, {}, {});
}

// At holds screen coordinates, or -1 when the menu was asked for from the keyboard. False means
// the window is neither a header nor a list of the three tables.
bool TMainWindow::OnRowContextMenu(HWND List, LPARAM At) {
  POINT Point{static_cast<short>(LOWORD(At)), static_cast<short>(HIWORD(At))};
  // The header's menu hides and shows columns.
  for (TTableView* Columns : {FTable.get(), &FDeps->Imports(), &FDeps->Exports()}) {
    if (Columns != nullptr && List == Columns->Header()) {
      if (At == -1) ::GetCursorPos(&Point);
      return Columns->ShowColumnMenu(FWindow, Point);
    }
  }
  TTableId Table{};
  TTableView* View = TableOf(List, Table);
  if (View == nullptr) return false;
  if (At == -1) {
    // From the keyboard: under the focused row, or at the list's corner.
    RECT Place{};
    const int Focused = ListView_GetNextItem(List, -1, LVNI_FOCUSED);
    if (Focused < 0 || !ListView_GetItemRect(List, Focused, &Place, LVIR_LABEL)) {
      // With an empty rectangle the menu opens at (8, 0) in the list; a focused row whose label
      // has left 4 and bottom 40 gives (12, 40).
      Place = {};
    }
    Point = {Place.left + 8, Place.bottom};
    ::ClientToScreen(List, &Point);
  }
  // Read once before the menu opens, so that the items offered and the action chosen work on the
  // same rows.
  const std::vector<std::size_t> Selected = View->SelectedRows();
  const std::vector<TRowMenuItem> Items = FCore->RowMenu(Table, Selected);
  HMENU Menu = ::CreatePopupMenu();
  for (std::size_t I = 0; I < Items.size(); ++I) {
    // The separator takes no id of its own: ids follow I, so they still match the places in Items.
    if (Items[I].Action == TRowAction::raSelectAll) ::AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(Menu, MF_STRING | (Items[I].Enabled ? 0 : MF_GRAYED),
                  static_cast<UINT_PTR>(idRowMenuFirst + I),
                  platform::WidePointer(std::u16string(Items[I].Text)));
  }
  const int Chosen = ::TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, Point.x, Point.y, 0,
                                      FWindow, nullptr);
  ::DestroyMenu(Menu);
  if (Chosen >= idRowMenuFirst && Chosen < idRowMenuFirst + static_cast<int>(Items.size())) {
    FCore->RowAction(Table, Items[static_cast<std::size_t>(Chosen - idRowMenuFirst)].Action,
                     Selected, View->ShownColumns());
  }
  return true;
}

// The main table and the dependency view must both exist by now, as each is used without a test.
void TMainWindow::CreateCellTips() {
  for (const TTableId Table : {TTableId::tiMain, TTableId::tiImports, TTableId::tiExports}) {
    TTableView& View = Table == TTableId::tiMain      ? *FTable
                       : Table == TTableId::tiImports ? FDeps->Imports()
                                                      : FDeps->Exports();
    // Table is captured by value because the callback outlives the loop. Until the core is made, a
    // tip's text is empty.
    View.SetCellTips([this, Table](std::size_t Shown, std::size_t Column, bool Cut) {
      return FCore ? FCore->CellTip(Table, Shown, Column, Cut) : std::u16string();
    });
  }
}

// Each table has its own tip window, and the sender's handle tells which view fills in the text; a
// tip of another control gives false.
bool TMainWindow::OnCellTipNotify(const NMHDR& Notice) {
  if (Notice.code != TTN_GETDISPINFOW) return false;
  for (TTableView* View : {FTable.get(), &FDeps->Imports(), &FDeps->Exports()}) {
    if (View != nullptr && Notice.hwndFrom == View->Tip()) {
      View->FillTip(*reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(&Notice)));
      return true;
    }
  }
  return false;
}

void TMainWindow::SelectAllRows(TTableId Table) {
  TTableView* View = Table == TTableId::tiMain      ? FTable.get()
                     : Table == TTableId::tiImports ? &FDeps->Imports()
                                                    : &FDeps->Exports();
  if (View != nullptr) View->SelectAll();
}

}  // namespace lintwell::viewer::win32
