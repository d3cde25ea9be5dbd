#include "tests/win32/TableCheck.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <vector>

#include "inspect/ListingTable.h"
#include "platform/Utf8.h"
#include "platform/win32/WideText.h"
#include "tests/win32/CheckSupport.h"
#include "viewer/SlotWords.h"
#include "viewer/win32/ControlIds.h"

namespace lintwell::check {

namespace {

using namespace lintwell::viewer::win32;

std::string Utf8(const std::u16string& Text) { return platform::Utf16ToUtf8(Text); }

// A block of memory in the viewer's process: the list and header messages that take a pointer
// read and write their arguments there. Under emulated Wine the viewer's memory is not where
// another process reads and writes it (see Reachable).
class TRemoteMemory {
 public:
  TRemoteMemory(HANDLE Process, std::size_t Bytes)
      : FProcess(Process),
        FAddress(
            ::VirtualAllocEx(Process, nullptr, Bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (FAddress == nullptr) Fail("no memory in the viewer's process");
  }
  ~TRemoteMemory() { ::VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE); }
  TRemoteMemory(const TRemoteMemory&) = delete;
  TRemoteMemory& operator=(const TRemoteMemory&) = delete;

  char* At(std::size_t Offset) const { return static_cast<char*>(FAddress) + Offset; }
  void Write(std::size_t Offset, const void* Data, std::size_t Bytes) const {
    if (!::WriteProcessMemory(FProcess, At(Offset), Data, Bytes, nullptr)) {
      Fail("cannot write the viewer's memory");
    }
  }
  void Read(std::size_t Offset, void* Data, std::size_t Bytes) const {
    if (!::ReadProcessMemory(FProcess, At(Offset), Data, Bytes, nullptr)) {
      Fail("cannot read the viewer's memory");
    }
  }

 private:
  HANDLE FProcess;
  void* FAddress;
};

constexpr std::size_t kTextOffset = 1024;
constexpr int kTextUnits = 4096;

// The viewer's list as seen from outside: what needs no pointer (counts, widths, clicks, keys)
// always; cells and header flags through the viewer's memory.
class TListReader {
 public:
  TListReader(HANDLE Viewer, HWND List) : FList(List), FMemory(Viewer, 64 * 1024) {}

  std::size_t Count() const {
    return static_cast<std::size_t>(::SendMessageW(FList, LVM_GETITEMCOUNT, 0, 0));
  }
  std::size_t SelectedCount() const {
    return static_cast<std::size_t>(::SendMessageW(FList, LVM_GETSELECTEDCOUNT, 0, 0));
  }

  std::u16string Cell(std::size_t Row, std::size_t Column) const {
    LVITEMW Item{};
    Item.iSubItem = static_cast<int>(Column);
    Item.pszText = reinterpret_cast<wchar_t*>(FMemory.At(kTextOffset));
    Item.cchTextMax = kTextUnits;
    FMemory.Write(0, &Item, sizeof Item);
    const auto Length =
        ::SendMessageW(FList, LVM_GETITEMTEXTW, Row, reinterpret_cast<LPARAM>(FMemory.At(0)));
    std::u16string Text(static_cast<std::size_t>(std::max<LRESULT>(Length, 0)), u'\0');
    FMemory.Read(kTextOffset, Text.data(), Text.size() * sizeof(char16_t));
    return Text;
  }

  // Whether the viewer reads the arguments written into its memory: the list hands back the
  // cell Expected holds, which is not empty.
  bool Reachable(std::size_t Row, std::size_t Column, const std::u16string& Expected) const {
    return !Expected.empty() && Cell(Row, Column) == Expected;
  }

  // The header item's format flags (HDF_SORTUP, HDF_SORTDOWN).
  int HeaderFormat(std::size_t Column) const {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    FMemory.Write(0, &Item, sizeof Item);
    ::SendMessageW(Header(), HDM_GETITEMW, Column, reinterpret_cast<LPARAM>(FMemory.At(0)));
    FMemory.Read(0, &Item, sizeof Item);
    return Item.fmt;
  }

  HWND List() const { return FList; }
  HWND Header() const { return reinterpret_cast<HWND>(::SendMessageW(FList, LVM_GETHEADER, 0, 0)); }

  // A click on the middle of the column's header, as the mouse makes it.
  void ClickHeader(std::size_t Column) const {
    int Left = 0;
    for (std::size_t I = 0; I < Column; ++I) {
      Left += static_cast<int>(::SendMessageW(FList, LVM_GETCOLUMNWIDTH, I, 0));
    }
    const int Width = static_cast<int>(::SendMessageW(FList, LVM_GETCOLUMNWIDTH, Column, 0));
    RECT Client{};
    ::GetClientRect(Header(), &Client);
    const LPARAM At = MAKELPARAM(Left + Width / 2, Client.bottom / 2);
    ::PostMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    ::PostMessageW(Header(), WM_LBUTTONUP, 0, At);
  }

  // A click on the first shown row, just under the header: it selects that row alone and
  // gives the list the keyboard.
  void ClickFirstRow() const {
    RECT Header{};
    ::GetClientRect(this->Header(), &Header);
    const LPARAM At = MAKELPARAM(20, Header.bottom + 4);
    ::PostMessageW(FList, WM_LBUTTONDOWN, MK_LBUTTON, At);
    ::PostMessageW(FList, WM_LBUTTONUP, 0, At);
  }

 private:
  HWND FList;
  TRemoteMemory FMemory;
};

std::optional<std::size_t> ColumnOf(const inspect::TListingTable& Table,
                                    inspect::TTableColumn Column) {
  const auto& Columns = Table.Columns();
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    if (Columns[I].Column == Column) return I;
  }
  return std::nullopt;
}

// The list shows Order's rows: as many, and the first ones (and the last) with the same cells.
bool ShowsRows(const TListReader& List, const inspect::TTableOrder& Order) {
  const inspect::TListingTable& Table = *Order.Table();
  if (List.Count() != Order.Count()) return false;
  std::vector<std::size_t> Places;
  for (std::size_t I = 0; I < std::min<std::size_t>(Order.Count(), 40); ++I) Places.push_back(I);
  if (Order.Count() > 40) Places.push_back(Order.Count() - 1);
  for (const std::size_t Place : Places) {
    for (std::size_t Column = 0; Column < Table.Columns().size(); ++Column) {
      if (List.Cell(Place, Column) != Table.Cell(Order.RowAt(Place), Column)) return false;
    }
  }
  return true;
}

// A filter that leaves some rows but not all: a piece of a shown name, from the middle of the
// list on.
std::u16string NarrowingFilter(const inspect::TTableOrder& Sorted, std::size_t NameColumn) {
  const inspect::TListingTable& Table = *Sorted.Table();
  for (std::size_t Step = 0; Step < Sorted.Count(); ++Step) {
    const std::size_t Place = (Sorted.Count() / 2 + Step) % Sorted.Count();
    const std::u16string Name = Table.Cell(Sorted.RowAt(Place), NameColumn);
    for (std::size_t Start = 0; Start + 4 <= Name.size(); ++Start) {
      inspect::TTableOrder Trial = Sorted;
      Trial.SetFilter(Name.substr(Start, 4));
      if (Trial.Count() >= 2 && Trial.Count() < Sorted.Count()) return Name.substr(Start, 4);
    }
  }
  Fail("no filter text narrows the table");
}

// What the list shows against what Order holds, for a failure's message.
std::string Seen(const TListReader& List, const inspect::TTableOrder& Order) {
  std::string Text = std::to_string(List.Count()) + " rows shown of " +
                     std::to_string(Order.Count()) + " expected";
  if (List.Count() > 0 && Order.Count() > 0) {
    const auto& Columns = Order.Table()->Columns();
    Text += "; first row shown:";
    for (std::size_t Column = 0; Column < Columns.size(); ++Column) {
      Text += " [" + Utf8(List.Cell(0, Column)) + "]";
    }
    Text += ", expected:";
    for (std::size_t Column = 0; Column < Columns.size(); ++Column) {
      Text += " [" + Utf8(Order.Table()->Cell(Order.RowAt(0), Column)) + "]";
    }
  }
  return Text;
}

struct TFindSearch {
  DWORD Process;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchFindDialog(HWND Window, LPARAM Parameter) {
  auto* Search = reinterpret_cast<TFindSearch*>(Parameter);
  DWORD Process = 0;
  ::GetWindowThreadProcessId(Window, &Process);
  wchar_t Class[16] = {};
  ::GetClassNameW(Window, Class, 16);
  if (Process != Search->Process || std::wcscmp(Class, L"#32770") != 0 ||
      !::IsWindowVisible(Window) || TextOf(Window) != u"Find") {
    return TRUE;
  }
  Search->Found = Window;
  return FALSE;
}

// The viewer's Find dialog while it is shown, else null.
HWND FindDialogOf(HANDLE Viewer) {
  TFindSearch Search{::GetProcessId(Viewer)};
  ::EnumWindows(&MatchFindDialog, reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

void EmptyTheClipboard() {
  if (!::OpenClipboard(nullptr)) Fail("cannot open the clipboard");
  ::EmptyClipboard();
  ::CloseClipboard();
}

std::u16string ClipboardText() {
  if (!::OpenClipboard(nullptr)) return u"";
  std::u16string Text;
  if (HANDLE Data = ::GetClipboardData(CF_UNICODETEXT); Data != nullptr) {
    if (const auto* Units = static_cast<const wchar_t*>(::GlobalLock(Data)); Units != nullptr) {
      Text = platform::FromWide(Units, std::wcslen(Units));
      ::GlobalUnlock(Data);
    }
  }
  ::CloseClipboard();
  return Text;
}

// The first Rows shown rows selected as a user does it (a click on the first, Shift+Down or
// Shift+End for the others), then copied with Ctrl+C: the clipboard's text, once it has some.
std::u16string SelectAndCopy(HWND Main, const TListReader& List, std::size_t Rows) {
  EmptyTheClipboard();
  ::SetForegroundWindow(Main);
  List.ClickFirstRow();
  WaitFor("the first row selected", [&] { return List.SelectedCount() == 1; });
  if (Rows == List.Count()) {
    PressKeys({VK_SHIFT, VK_END});
  } else {
    for (std::size_t I = 1; I < Rows; ++I) PressKeys({VK_SHIFT, VK_DOWN});
  }
  WaitFor(
      "the rows selected", [&] { return List.SelectedCount() == Rows; },
      [&] { return std::to_string(List.SelectedCount()) + " selected"; });
  PressKeys({VK_CONTROL, 'C'});
  std::u16string Text;
  WaitFor("the selected rows on the clipboard", [&] {
    Text = ClipboardText();
    return !Text.empty();
  });
  return Text;
}

// The tab-separated text of the first Rows shown rows of Order, as Ctrl+C gives it.
std::u16string CopiedText(const inspect::TTableOrder& Order, std::size_t Rows) {
  std::vector<std::size_t> TableRows;
  for (std::size_t Place = 0; Place < Rows; ++Place) TableRows.push_back(Order.RowAt(Place));
  return inspect::TableText(*Order.Table(), TableRows, inspect::TTableFormat::tfTsv);
}

// The first line where two texts differ, for a failure's message.
std::string FirstDifference(const std::u16string& Got, const std::u16string& Wanted) {
  std::size_t Line = 0;
  std::size_t At = 0;
  while (At < Got.size() && At < Wanted.size() && Got[At] == Wanted[At]) {
    if (Got[At] == u'\n') ++Line;
    ++At;
  }
  const auto LineOf = [At](const std::u16string& Text) {
    const std::size_t Start = Text.rfind(u'\n', At == 0 ? 0 : At - 1);
    const std::size_t From = Start == std::u16string::npos || At == 0 ? 0 : Start + 1;
    return Utf8(
        Text.substr(From, std::min<std::size_t>(Text.find(u'\n', From), Text.size()) - From));
  };
  return "line " + std::to_string(Line + 1) + " is \"" + LineOf(Got) + "\", expected \"" +
         LineOf(Wanted) + "\"";
}

}  // namespace

void CheckTable(HANDLE Viewer, HWND Main, const std::u16string& File,
                const inspect::TRunOptions& Options,
                const std::function<void(const char*)>& Pause) {
  const auto Control = [Main](int Id) { return ::GetDlgItem(Main, Id); };
  auto Listing = std::make_shared<const inspect::TInspection>(
      inspect::Inspect(File, inspect::TInspectMode::imExports, Options));
  // The rows as the viewer shows them: an export without a name by its ordinal, and the empty
  // slots left out (View > Show Empty Slots is off at start).
  inspect::TTableOrder Order(
      viewer::WithSlotWords(inspect::MakeListingTable(Listing, inspect::TInspectMode::imExports)));
  Order.SetHideEmptySlots(true);
  const inspect::TListingTable& Table = *Order.Table();
  const std::optional<std::size_t> Rva = ColumnOf(Table, inspect::TTableColumn::tcRva);
  const std::optional<std::size_t> Name = ColumnOf(Table, inspect::TTableColumn::tcName);
  if (!Rva || !Name || Order.Count() < 3)
    Fail("the exports table lacks its RVA, its names or rows");
  TListReader List(Viewer, Control(idTable));

  // Ctrl+T, pressed in the Find dialog of the text list, shows the table in the memo's place,
  // the whole table counted beside the filter, and closes the dialog. The window is made large
  // enough to show many rows, within the screen of the tests.
  ::SetWindowPos(Main, nullptr, 0, 0, 1000, 720, SWP_NOZORDER);
  ::SetForegroundWindow(Main);
  PressKeys({VK_CONTROL, 'F'});
  HWND Find = nullptr;
  WaitFor("the Find dialog", [&] {
    Find = FindDialogOf(Viewer);
    return Find != nullptr;
  });
  PressKeys({VK_CONTROL, 'T'});
  const auto CountShown = [&] {
    return List.Count() == Order.Count() && TextOf(Control(idTableCount)) == Order.CountText();
  };
  WaitFor(
      "the table shown by Ctrl+T",
      [&] {
        return ::IsWindowVisible(Control(idTable)) && !::IsWindowVisible(Control(idMemo1)) &&
               ::IsWindowVisible(Control(idTableFilter)) && CountShown();
      },
      [&] {
        return "list " + std::string(::IsWindowVisible(Control(idTable)) ? "shown" : "hidden") +
               ", memo " + (::IsWindowVisible(Control(idMemo1)) ? "shown" : "hidden") +
               ", count \"" + Utf8(TextOf(Control(idTableCount))) + "\", " +
               std::to_string(List.Count()) + " rows";
      });
  WaitFor("the Find dialog to close",
          [&] { return !::IsWindow(Find) || !::IsWindowVisible(Find); });
  const RECT Memo = ChildRect(Main, Control(idMemo1));
  const RECT ListPlace = ChildRect(Main, Control(idTable));
  const RECT FilterPlace = ChildRect(Main, Control(idTableFilter));
  if (ListPlace.left != Memo.left || ListPlace.right != Memo.right ||
      ListPlace.bottom != Memo.bottom || FilterPlace.top != Memo.top ||
      FilterPlace.bottom > ListPlace.top) {
    Fail("the filter and the table do not take the memo's place");
  }
  // Cells are read from the list itself where the viewer's memory can be reached; everywhere,
  // the rows copied with Ctrl+C (all of them) show what the list holds, in its order.
  const bool Reachable = List.Reachable(0, *Rva, Table.Cell(Order.RowAt(0), *Rva));
  const auto ShowsOrder = [&](const std::string& What) {
    if (Reachable) {
      WaitFor(
          What + ", cell by cell", [&] { return ShowsRows(List, Order); },
          [&] { return Seen(List, Order); });
    }
    const std::u16string Copied = SelectAndCopy(Main, List, Order.Count());
    const std::u16string Wanted = CopiedText(Order, Order.Count());
    if (Copied != Wanted)
      Fail(What + ": the rows copied differ: " + FirstDifference(Copied, Wanted));
  };
  ShowsOrder("the table");
  Passed(
      "Ctrl+T shows the table in the memo's place, closing the Find dialog (" +
      std::to_string(Order.Count()) + " rows, \"" + Utf8(Order.CountText()) + "\"; read " +
      (Reachable ? "cell by cell and copied" : "as copied: the viewer's memory is out of reach") +
      ")");

  // A column keeps the width it was given while another mode's table is shown and after.
  const auto Width = [&](std::size_t Column) {
    return static_cast<int>(::SendMessageW(List.List(), LVM_GETCOLUMNWIDTH, Column, 0));
  };
  const int Given = Width(*Name) + 37;
  ::SendMessageW(List.List(), LVM_SETCOLUMNWIDTH, *Name, MAKELPARAM(Given, 0));
  const auto ChooseMode = [&](int Index, std::size_t Rows, std::size_t Columns) {
    ::SendMessageW(Control(idCB), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    ::PostMessageW(Main, WM_COMMAND, MAKEWPARAM(idCB, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Control(idCB)));
    WaitFor("the table of mode " + std::to_string(Index), [&] {
      return TextOf(Control(idLabel4)) == u"Status: Done." && List.Count() == Rows &&
             static_cast<std::size_t>(::SendMessageW(List.Header(), HDM_GETITEMCOUNT, 0, 0)) ==
                 Columns;
    });
  };
  {
    const auto Imports =
        inspect::MakeListingTable(std::make_shared<const inspect::TInspection>(inspect::Inspect(
                                      File, inspect::TInspectMode::imImports, Options)),
                                  inspect::TInspectMode::imImports);
    ChooseMode(1, Imports->RowCount(), Imports->Columns().size());
  }
  ChooseMode(0, Order.Count(), Table.Columns().size());
  if (Width(*Name) != Given) {
    Fail("the Name column is " + std::to_string(Width(*Name)) + " wide, not the " +
         std::to_string(Given) + " given to it, after the imports' table");
  }
  Passed("a column keeps the width given to it over another mode's table");

  // A header click sorts by its column; the same again sorts the other way; the arrow follows.
  const auto SortedBy = [&](std::size_t Column, bool Ascending) {
    Order.SortBy(Column, Ascending);
    const std::string What = "sorted by " + Utf8(std::u16string(Table.Columns()[Column].Title)) +
                             (Ascending ? " up" : " down");
    if (Reachable) {
      WaitFor(
          "the sort arrow of the table " + What,
          [&] {
            return (List.HeaderFormat(Column) & (Ascending ? HDF_SORTUP : HDF_SORTDOWN)) != 0;
          },
          [&] { return "header format " + std::to_string(List.HeaderFormat(Column)); });
      for (std::size_t Other = 0; Other < Table.Columns().size(); ++Other) {
        if (Other != Column && (List.HeaderFormat(Other) & (HDF_SORTUP | HDF_SORTDOWN)) != 0) {
          Fail("a sort arrow left on a column not sorted by, " + What);
        }
      }
    }
    ShowsOrder("the table " + What);
    return What;
  };
  List.ClickHeader(*Name);
  SortedBy(*Name, true);
  List.ClickHeader(*Name);
  SortedBy(*Name, false);
  List.ClickHeader(*Rva);
  Passed("header clicks sort the table, the same column again the other way; now " +
         SortedBy(*Rva, true));

  // Ctrl+F gives the filter field the keyboard; characters typed there narrow the rows, the
  // sort kept, and the count says so.
  const std::u16string Filter = NarrowingFilter(Order, *Name);
  ::SetForegroundWindow(Main);
  PressKeys({VK_CONTROL, 'F'});
  WaitFor("the filter field to have the keyboard after Ctrl+F",
          [&] { return FocusOf(Main) == Control(idTableFilter); });
  TypeText(Filter);
  Order.SetFilter(Filter);
  WaitFor("the filtered rows counted", CountShown, [&] {
    return "count \"" + Utf8(TextOf(Control(idTableCount))) + "\", " +
           std::to_string(List.Count()) + " rows";
  });
  Pause("table");
  ShowsOrder("the filtered table");
  Passed("Ctrl+F and \"" + Utf8(Filter) + "\" typed into the filter narrow the rows: \"" +
         Utf8(Order.CountText()) + "\"");

  // Some rows selected, Ctrl+C: the clipboard holds just those, as tab-separated text.
  const std::size_t Some = std::min<std::size_t>(Order.Count() - 1, 3);
  const std::u16string Copied = SelectAndCopy(Main, List, Some);
  const std::u16string Wanted = CopiedText(Order, Some);
  if (Copied != Wanted) Fail("the selected rows copied differ: " + FirstDifference(Copied, Wanted));
  Passed("Ctrl+C puts the selected rows on the clipboard (" + std::to_string(Some) + " of " +
         std::to_string(Order.Count()) + ")");

  // Ctrl+A selects every row; the rows' context menu, opened from the keyboard, copies their
  // names with its Copy Name (N), a line each.
  ::SetForegroundWindow(Main);
  List.ClickFirstRow();
  WaitFor("the first row selected", [&] { return List.SelectedCount() == 1; });
  PressKeys({VK_CONTROL, 'A'});
  WaitFor(
      "Ctrl+A to select every row", [&] { return List.SelectedCount() == List.Count(); },
      [&] { return std::to_string(List.SelectedCount()) + " selected"; });
  EmptyTheClipboard();
  ::PostMessageW(Main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List.List()), -1);
  WaitFor("the rows' context menu", [] {
    HWND Menu = ::FindWindowW(L"#32768", nullptr);
    return Menu != nullptr && ::IsWindowVisible(Menu);
  });
  Pause("row-menu");
  PressKeys({'N'});
  std::u16string Names;
  WaitFor("the names copied with the context menu's Copy Name", [&] {
    Names = ClipboardText();
    return !Names.empty();
  });
  std::u16string WantedNames;
  std::size_t NameCount = 0;
  for (std::size_t Place = 0; Place < Order.Count(); ++Place) {
    const std::u16string Cell = Table.Cell(Order.RowAt(Place), *Name);
    if (Cell.empty()) continue;
    WantedNames += Cell + u"\n";
    ++NameCount;
  }
  if (NameCount == 1) WantedNames.pop_back();
  if (Names != WantedNames) Fail("Copy Name copied: " + FirstDifference(Names, WantedNames));
  Passed("Ctrl+A selects every row; the rows' context menu's Copy Name copies their names (" +
         std::to_string(NameCount) + ")");

  // The header's menu hides a column (its third, Signature) and shows it again.
  const auto HeaderCount = [&] {
    return static_cast<std::size_t>(::SendMessageW(List.Header(), HDM_GETITEMCOUNT, 0, 0));
  };
  const auto ToggleThirdColumn = [&](std::size_t Expected) {
    RECT Place{};
    ::GetWindowRect(List.Header(), &Place);
    ::SetForegroundWindow(Main);
    ::PostMessageW(Main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List.Header()),
                   MAKELPARAM(Place.left + 20, Place.top + 5));
    WaitFor("the header's menu of columns", [] {
      HWND Menu = ::FindWindowW(L"#32768", nullptr);
      return Menu != nullptr && ::IsWindowVisible(Menu);
    });
    PressKeys({VK_DOWN});
    PressKeys({VK_DOWN});
    PressKeys({VK_DOWN});
    PressKeys({VK_RETURN});
    WaitFor(
        "the table with " + std::to_string(Expected) + " columns",
        [&] { return HeaderCount() == Expected; },
        [&] { return std::to_string(HeaderCount()) + " columns"; });
  };
  ToggleThirdColumn(Table.Columns().size() - 1);
  ToggleThirdColumn(Table.Columns().size());
  Passed("the header's menu hides a column and shows it again");

  // The mouse resting on a name cut by a narrowed column (its tip shows it whole, for a picture).
  {
    const int Before = static_cast<int>(::SendMessageW(List.List(), LVM_GETCOLUMNWIDTH, *Name, 0));
    ::SendMessageW(List.List(), LVM_SETCOLUMNWIDTH, *Name, MAKELPARAM(24, 0));
    int Left = 0;
    for (std::size_t Column = 0; Column < *Name; ++Column) {
      Left += static_cast<int>(::SendMessageW(List.List(), LVM_GETCOLUMNWIDTH, Column, 0));
    }
    RECT Header{};
    ::GetClientRect(List.Header(), &Header);
    POINT At{Left + 12, Header.bottom + 8};
    ::ClientToScreen(List.List(), &At);
    ::SetForegroundWindow(Main);
    // Moved as a mouse moves it, so that the list's tip sees it come to rest.
    const auto MoveTo = [](int X, int Y) {
      INPUT Move{};
      Move.type = INPUT_MOUSE;
      Move.mi.dx = ::MulDiv(X, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
      Move.mi.dy = ::MulDiv(Y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
      Move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      ::SendInput(1, &Move, sizeof Move);
    };
    MoveTo(At.x - 6, At.y);
    ::Sleep(100);
    MoveTo(At.x, At.y);
    Pause("cell-tip");
    ::SendMessageW(List.List(), LVM_SETCOLUMNWIDTH, *Name, MAKELPARAM(Before, 0));
  }

  // Ctrl+T again: the text list is back.
  PressKeys({VK_CONTROL, 'T'});
  WaitFor("the text list shown again by Ctrl+T", [&] {
    return ::IsWindowVisible(Control(idMemo1)) && !::IsWindowVisible(Control(idTable)) &&
           !::IsWindowVisible(Control(idTableFilter));
  });
  Passed("Ctrl+T shows the text list again");

  // The View menu's two items, a radio pair: choosing the one checked changes nothing.
  const auto Choose = [Main](int Id) { ::PostMessageW(Main, WM_COMMAND, MAKEWPARAM(Id, 0), 0); };
  // The check marks, where the viewer's menu can be read from another process (Wine's cannot:
  // it finds no such item).
  const auto State = [Main](int Id) {
    return ::GetMenuState(::GetMenu(Main), static_cast<UINT>(Id), MF_BYCOMMAND);
  };
  const bool MarksReadable = State(idViewTable) != static_cast<UINT>(-1);
  const auto Checked = [&](int Id) { return (State(Id) & MF_CHECKED) != 0; };
  const auto Shows = [&](bool Shown) {
    return ::IsWindowVisible(Control(idTable)) == (Shown ? TRUE : FALSE) &&
           ::IsWindowVisible(Control(idMemo1)) == (Shown ? FALSE : TRUE) &&
           (!MarksReadable || (Checked(idViewTable) == Shown && Checked(idViewTextList) != Shown));
  };
  Choose(idViewTextList);
  Choose(idViewTable);
  Choose(idViewTable);
  WaitFor(
      "View > Table to show the table", [&] { return Shows(true); },
      [&] {
        return std::string("menu checks: table ") + (Checked(idViewTable) ? "on" : "off") +
               ", text list " + (Checked(idViewTextList) ? "on" : "off");
      });
  ::Sleep(300);
  if (!Shows(true)) Fail("View > Table chosen again switched the table off");
  Choose(idViewTextList);
  WaitFor("View > Text List to show the text list", [&] { return Shows(false); });
  Passed(std::string("View > Table and View > Text List show each") +
         (MarksReadable ? ", with its check mark" : " (check marks out of reach)") +
         "; the one shown chosen again changes nothing");
}

}  // namespace lintwell::check
