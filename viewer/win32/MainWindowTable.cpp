// The main window's table: the View menu that switches the memo's place between the text list
// and the table, the table's controls, and the core's handlers its events call.
#include "viewer/win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "viewer/win32/Clipboard.h"
#include "viewer/win32/ControlIds.h"

namespace lintwell::viewer::win32 {

HMENU TMainWindow::CreateViewMenu() {
  FViewMenu = ::CreatePopupMenu();
  ::AppendMenuW(FViewMenu, MF_STRING, idViewTextList, L"Te&xt List");
  ::AppendMenuW(FViewMenu, MF_STRING, idViewTable, L"&Table\tCtrl+T");
  ::CheckMenuRadioItem(FViewMenu, idViewTextList, idViewTable, idViewTextList, MF_BYCOMMAND);
  ::AppendMenuW(FViewMenu, MF_STRING, idShowEmptySlots, L"&Show Empty Slots");
  ::AppendMenuW(FViewMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FViewMenu, MF_STRING, idModeFirst, L"&Exports\tCtrl+1");
  ::AppendMenuW(FViewMenu, MF_STRING, idModeFirst + 1, L"&Imports\tCtrl+2");
  ::AppendMenuW(FViewMenu, MF_STRING, idModeFirst + 2, L"&Dependencies\tCtrl+3");
  ::AppendMenuW(FViewMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FViewMenu, MF_STRING | MF_GRAYED, idBack, L"&Back\tAlt+Left");
  return FViewMenu;
}

void TMainWindow::CreateTable() {
  FTable = std::make_unique<TTableView>(FWindow, FInstance, FFont.Handle());
  RECT Client{};
  ::GetClientRect(FWindow, &Client);
  LayOutControls(Client.right, Client.bottom);
}

void TMainWindow::OnTableCommand(int Id, int Notification) {
  switch (Id) {
    case idViewTextList:
      if (!FCore->TextListShown()) FCore->ViewTableToggled();
      FKept.SetNumber(L"TableShown", FCore->TableShown() ? 1 : 0);
      break;
    case idViewTable:
      if (FCore->TextListShown()) FCore->ViewTableToggled();
      FKept.SetNumber(L"TableShown", FCore->TableShown() ? 1 : 0);
      break;
    case idToggleTable:
      FCore->ViewTableToggled();
      FKept.SetNumber(L"TableShown", FCore->TableShown() ? 1 : 0);
      break;
    case idShowEmptySlots:
      FCore->ShowEmptySlotsToggled(!FCore->EmptySlotsShown());
      ::CheckMenuItem(FViewMenu, idShowEmptySlots,
                      MF_BYCOMMAND | (FCore->EmptySlotsShown() ? MF_CHECKED : MF_UNCHECKED));
      break;
    case idTableFilter:
      if (Notification == EN_CHANGE) FCore->TableFilterChanged(FTable->FilterText());
      break;
    default:
      break;
  }
}

LRESULT TMainWindow::OnTableNotify(const NMHDR& Notice) {
  switch (Notice.code) {
    case LVN_GETDISPINFOW:
      FTable->FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&Notice)));
      return 0;
    case LVN_ODFINDITEMW:
      return -1;  // typing in the list finds nothing rather than jumping to the first row
    case LVN_COLUMNCLICK: {
      const auto& Click = reinterpret_cast<const NMLISTVIEW&>(Notice);
      if (const auto Place = FTable->PlaceOfColumn(Click.iSubItem))
        FCore->TableHeaderClicked(*Place);
      return 0;
    }
    case LVN_KEYDOWN:
      OnRowKey(Notice.hwndFrom, reinterpret_cast<const NMLVKEYDOWN&>(Notice).wVKey);
      return 0;
    default:
      return 0;
  }
}

bool TMainWindow::FindInTable() {
  if (FCore->DependencyViewShown()) {
    // In the dependency view the keyboard goes to the filter of the module's exports.
    ::SetFocus(FDeps->Exports().Filter());
    ::SendMessageW(FDeps->Exports().Filter(), EM_SETSEL, 0, -1);
    return true;
  }
  if (!FCore->TableShown()) return false;
  ::SetFocus(FTable->Filter());
  ::SendMessageW(FTable->Filter(), EM_SETSEL, 0, -1);
  return true;
}

void TMainWindow::SetTableRows(const inspect::TTableOrder& Order) {
  // Each mode's table keeps its own columns.
  FTable->SetKind(std::u16string(FCore->TableKind()), &FKept);
  FTable->SetRows(Order);
}

void TMainWindow::SetTableCountLine(const std::u16string& Text) { FTable->SetCountLine(Text); }

void TMainWindow::ShowTable(bool Table) {
  ::CheckMenuRadioItem(FViewMenu, idViewTextList, idViewTable, Table ? idViewTable : idViewTextList,
                       MF_BYCOMMAND);
  if (Table == FTableShown) return;
  FTableShown = Table;
  // The Find dialog finds in the text list; the table has its filter field.
  if (Table && FFindDialog != nullptr) ::SendMessageW(FFindDialog, WM_COMMAND, IDCANCEL, 0);
  HWND Focus = ::GetFocus();
  const bool FocusInTable = FTable->Owns(Focus);
  FTable->Show(Table);
  ::ShowWindow(FMemo1, Table ? SW_HIDE : SW_SHOW);
  // The view shown takes the keyboard from the one hidden, so that Ctrl+C and the arrow keys
  // work in it at once; a window in the background keeps its focus as it is.
  if (Table && ::GetActiveWindow() == FWindow && !FocusInTable) ::SetFocus(FTable->List());
  if (!Table && FocusInTable) ::SetFocus(FMemo1);
}

void TMainWindow::CopyToClipboard(const std::u16string& Text) { PutOnClipboard(FWindow, Text); }

}  // namespace lintwell::viewer::win32
