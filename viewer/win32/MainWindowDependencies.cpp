// The main window's dependency view: the tree and the two tables in the memo's place, what
// their notifications and commands ask of the core, and the view calls of the core's dependency
// view, each drawn as the core says.
#include "viewer/win32/MainWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/WideText.h"
#include "viewer/win32/ControlIds.h"

namespace lintwell::viewer::win32 {

// Passes what happens in the dependency tree and its two tables to the core, and shows what the
// core sends back. Notifications, commands, the context menu and Enter arrive through handlers
// that return false when the event is not theirs, and also while FDeps is still null. The Set,
// Select and Show calls go the other way, from the core to the controls, and use FDeps without a
// test, so the view has to be created before any of them runs.
void TMainWindow::CreateDependencyView() {
  FDeps = std::make_unique<TDependencyView>(FWindow, FInstance, FFont.Handle());
  FDeps->Imports().SetKind(u"DependencyImports", &FKept);
  FDeps->Exports().SetKind(u"DependencyExports", &FKept);
  RECT Client{};
  ::GetClientRect(FWindow, &Client);
  LayOutControls(Client.right, Client.bottom);
}

// Answer is the result for the sender of the notification, 0 unless a case sets it. True means the
// sender was the tree or one of the two tables, even when nothing was done about the code.
bool TMainWindow::OnDependencyNotify(const NMHDR& Notice, LRESULT& Answer) {
  if (!FDeps) return false;
  Answer = 0;
  if (Notice.hwndFrom == FDeps->Tree()) {
    switch (Notice.code) {
      case TVN_SELCHANGEDW: {
        const auto& Change = reinterpret_cast<const NMTREEVIEWW&>(Notice);
        FCore->DependencyNodeSelected(static_cast<std::size_t>(Change.itemNew.lParam));
        return true;
      }
      case NM_DBLCLK: {
        // Where the mouse was when the double-click came.
        const DWORD Where = ::GetMessagePos();
        // The halves are signed: on a screen left of the primary one x can be -10, which arrives
        // as 0xFFF6 and would read as 65526 without the cast to short.
        const POINT At{static_cast<short>(LOWORD(Where)), static_cast<short>(HIWORD(Where))};
        const std::size_t Node = FDeps->NodeAt(At);
        if (Node != kNoNode) FCore->DependencyNodeOpened(Node);
        Answer = TRUE;  // no expanding as well
        return true;
      }
      case TVN_KEYDOWN: {
        const auto& Key = reinterpret_cast<const NMTVKEYDOWN&>(Notice);
        if (Key.wVKey == 'C' && ::GetKeyState(VK_CONTROL) < 0) {
          const std::size_t Node = FDeps->SelectedNode();
          if (Node != kNoNode) FCore->CopyModulePath(Node);
          Answer = TRUE;
        }
        return true;
      }
      default:
        Answer = FDeps->OnTreeNotify(Notice);
        return true;
    }
  }
  // One body serves both tables; the flag matters again only for the header click, where the core
  // has a handler for each.
  for (const bool Exports : {false, true}) {
    TTableView& Table = Exports ? FDeps->Exports() : FDeps->Imports();
    if (Notice.hwndFrom != Table.List()) continue;
    switch (Notice.code) {
      case LVN_GETDISPINFOW:
        // The list reads the cell's text back from the structure it sent, so the const has to be
        // cast away to fill it in.
        Table.FillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&Notice)));
        return true;
      case NM_CUSTOMDRAW:
        Answer = Table.CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&Notice)));
        return true;
      case LVN_ODFINDITEMW:
        // -1 tells the list that no row matches, so typing letters in it does not move the focus.
        Answer = -1;
        return true;
      case LVN_COLUMNCLICK: {
        const auto& Click = reinterpret_cast<const NMLISTVIEW&>(Notice);
        const std::optional<std::size_t> Place = Table.PlaceOfColumn(Click.iSubItem);
        // A column without a place is taken as handled, and the core hears nothing of it.
        if (!Place) return true;
        const std::size_t Column = *Place;
        if (Exports) {
          FCore->DependencyExportsHeaderClicked(Column);
        } else {
          FCore->DependencyImportsHeaderClicked(Column);
        }
        return true;
      }
      case LVN_KEYDOWN:
        OnRowKey(Notice.hwndFrom, reinterpret_cast<const NMLVKEYDOWN&>(Notice).wVKey);
        return true;
      default:
        return true;
    }
  }
  return false;
}

// The filter fields' ids are one above their tables' ids. Their other notifications, such as
// gaining the focus, also return true and go no further.
bool TMainWindow::OnDependencyCommand(int Id, int Notification) {
  if (!FDeps) return false;
  switch (Id) {
    case idBack:
      FCore->Back1Click();
      return true;
    case idDependencyImports + 1:
      if (Notification == EN_CHANGE) {
        FCore->DependencyImportsFilterChanged(FDeps->Imports().FilterText());
      }
      return true;
    case idDependencyExports + 1:
      if (Notification == EN_CHANGE) {
        FCore->DependencyExportsFilterChanged(FDeps->Exports().FilterText());
      }
      return true;
    default:
      return false;
  }
}

// Returns true for the tree even where no node was hit, so that no other handler offers a menu
// there; without a loaded tree it returns false.
bool TMainWindow::OnDependencyContextMenu(HWND Window, LPARAM At) {
  if (!FDeps || Window != FDeps->Tree() || !FCore->DependencyTree()) return false;
  POINT Point{static_cast<short>(LOWORD(At)), static_cast<short>(HIWORD(At))};
  std::size_t Node = kNoNode;
  if (At == -1) {
    // From the keyboard: the selected node, at its place.
    Node = FDeps->SelectedNode();
    RECT Place{};
    HTREEITEM Item = TreeView_GetSelection(FDeps->Tree());
    if (Item != nullptr && TreeView_GetItemRect(FDeps->Tree(), Item, &Place, TRUE)) {
      // Just under the item's text, turned into screen coordinates because TrackPopupMenu expects
      // those.
      Point = {Place.left, Place.bottom};
      ::ClientToScreen(FDeps->Tree(), &Point);
    }
  } else {
    Node = FDeps->NodeAt(Point);
    // A right click alone does not move a tree view's selection; selecting the node shows which
    // one the menu is for.
    if (Node != kNoNode) FDeps->Select(Node);
  }
  if (Node == kNoNode) return true;
  const std::vector<TNodeMenuItem> Items = FCore->DependencyNodeMenu(Node);
  HMENU Menu = ::CreatePopupMenu();
  for (std::size_t I = 0; I < Items.size(); ++I) {
    ::AppendMenuW(Menu, MF_STRING | (Items[I].Enabled ? 0 : MF_GRAYED),
                  static_cast<UINT_PTR>(idNodeMenuFirst + I),
                  platform::WidePointer(std::u16string(Items[I].Text)));
  }
  const int Chosen = ::TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, Point.x, Point.y, 0,
                                      FWindow, nullptr);
  ::DestroyMenu(Menu);
  if (Chosen >= idNodeMenuFirst && Chosen < idNodeMenuFirst + static_cast<int>(Items.size())) {
    FCore->DependencyNodeAction(Node,
                                Items[static_cast<std::size_t>(Chosen - idNodeMenuFirst)].Action);
  }
  return true;
}

bool TMainWindow::PreTranslateDependency(const MSG& Message) {
  // Enter on a module opens it; the dialog manager would make it the window's default button.
  if (!FDeps || Message.hwnd != FDeps->Tree() || Message.message != WM_KEYDOWN ||
      Message.wParam != VK_RETURN) {
    return false;
  }
  const std::size_t Node = FDeps->SelectedNode();
  if (Node != kNoNode) FCore->DependencyNodeOpened(Node);
  // Handled even with no node selected, so that Enter in the tree does not press the default
  // button.
  return true;
}

void TMainWindow::SetDependencyTree(std::shared_ptr<const TDependencyTree> Tree) {
  FDeps->SetTree(std::move(Tree));
}

void TMainWindow::SetDependencyImports(const inspect::TTableOrder& Order,
                                       const std::u16string& Heading) {
  FDeps->SetImports(Order, Heading);
}

void TMainWindow::SetDependencyExports(const inspect::TTableOrder& Order,
                                       const std::u16string& Heading) {
  FDeps->SetExports(Order, Heading);
}

void TMainWindow::SelectDependencyNode(std::size_t Node) { FDeps->Select(Node); }

// Covers the text list or the table without changing FTableShown, so hiding it brings back the one
// that was there: with FTableShown true the table returns, else the memo. The menu mark is set
// before the early return, so it is refreshed even when the view stays as it is.
void TMainWindow::ShowDependencyView(bool Shown) {
  ::CheckMenuRadioItem(FViewMenu, idViewTextList, idViewTable,
                       Shown || FTableShown ? idViewTable : idViewTextList, MF_BYCOMMAND);
  if (Shown == FDepsShown) return;
  FDepsShown = Shown;
  if (Shown && FFindDialog != nullptr) ::SendMessageW(FFindDialog, WM_COMMAND, IDCANCEL, 0);
  // Asked before anything is hidden, since a hidden window loses the focus and the answer would
  // then be false.
  const bool FocusInView = FDeps->Owns(::GetFocus());
  FDeps->Show(Shown);
  FTable->Show(!Shown && FTableShown);
  ::ShowWindow(FMemo1, !Shown && !FTableShown ? SW_SHOW : SW_HIDE);
  // Only while this window is the active one, so that a change made in the background does not
  // move the focus.
  if (Shown && ::GetActiveWindow() == FWindow) ::SetFocus(FDeps->Tree());
  if (!Shown && FocusInView) ::SetFocus(FTableShown ? FTable->List() : FMemo1);
}

void TMainWindow::SetModeIndex(int Index) {
  ::SendMessageW(FCB, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
}

void TMainWindow::SetBackEnabled(bool Enabled) {
  ::EnableMenuItem(FViewMenu, idBack, MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace lintwell::viewer::win32
