#include "viewer/win32/TableView.h"

#include <algorithm>
#include <array>

#include "inspect/TableCells.h"
#include "platform/win32/WideText.h"
#include "viewer/ColumnWidths.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/Dpi.h"

namespace lintwell::viewer::win32 {

namespace {

using inspect::TTableColumn;

// The filter row, in pixels at 96 dpi: "Filter:", the field, the count beside it.
constexpr int kFilterLabelWidth = 36;
constexpr int kFilterWidth = 240;
constexpr int kFilterHeight = 21;
constexpr int kCountGap = 10;
constexpr int kCountWidth = 200;
constexpr int kRowGap = 6;  // between the filter row and the list

HMENU ChildId(int Id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)); }

void PlaceControl(HWND Control, int Left, int Top, int Width, int Height) {
  ::SetWindowPos(Control, nullptr, Left, Top, std::max(Width, 0), std::max(Height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TTableView::TTableView(HWND Parent, HINSTANCE Instance, HFONT Font, int FirstId) {
  // The list's window class is registered on demand, also in a program that made none of
  // the common controls before.
  INITCOMMONCONTROLSEX Classes{sizeof(INITCOMMONCONTROLSEX),
                               ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&Classes);
  auto Make = [&](const wchar_t* Class, const wchar_t* Text, DWORD Style, DWORD ExStyle, int Id) {
    HWND Control = ::CreateWindowExW(ExStyle, Class, Text, WS_CHILD | Style, 0, 0, 0, 0, Parent,
                                     ChildId(Id), Instance, nullptr);
    ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return Control;
  };
  FLabel = Make(L"STATIC", L"Filter:", SS_LEFT | SS_NOPREFIX, 0, FirstId + 3);
  FFilter = Make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, FirstId + 1);
  FCount = Make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, FirstId + 2);
  FList = Make(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
               WS_EX_CLIENTEDGE, FirstId);
  ListView_SetExtendedListViewStyle(
      FList, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP);
  // A tip of our own over the list: the list's own tips know no columns.
  FTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Parent,
                           nullptr, Instance, nullptr);
  if (FTip != nullptr) {
    TOOLINFOW Tool{};
    Tool.cbSize = sizeof Tool;
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Tool.hwnd = Parent;
    Tool.uId = reinterpret_cast<UINT_PTR>(FList);
    Tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    // Tips of several lines, and long ones, wrap instead of running off the screen.
    ::SendMessageW(FTip, TTM_SETMAXTIPWIDTH, 0, 800);
  }
  ::SetWindowSubclass(FList, &TTableView::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

bool TTableView::Owns(HWND Window) const {
  return Window != nullptr && (Window == FLabel || Window == FFilter || Window == FCount ||
                               Window == FList || ::IsChild(FList, Window));
}

void TTableView::SetRows(const inspect::TTableOrder& Order) {
  FOrder = Order;
  if (FOrder.Table() != nullptr) MakeColumns(FOrder.Table()->Columns());
  ListView_SetItemState(FList, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ::SendMessageW(FList, LVM_SETITEMCOUNT, static_cast<WPARAM>(FOrder.Count()), 0);
  if (FOrder.Count() > 0) ListView_EnsureVisible(FList, 0, FALSE);
  ShowSortArrow();
  ::InvalidateRect(FList, nullptr, TRUE);
  // The filter field follows the core's filter (another file opened clears it).
  if (FOrder.Table() != nullptr && FilterText() != FOrder.Filter()) {
    ::SetWindowTextW(FFilter, platform::WidePointer(FOrder.Filter()));
  }
}

void TTableView::SetKind(std::u16string Kind, const TKeptSettings* Kept) {
  FKept = Kept;
  if (Kind == FKind) return;
  KeepColumns();
  FKind = std::move(Kind);
  // Made again for this kind of table at the next rows.
  FColumns.clear();
  FPlaces.clear();
}

std::wstring TTableView::KeyOf(TTableColumn Column, const wchar_t* What) const {
  const std::u16string Key = u"Column." + FKind + u"." +
                             std::u16string(inspect::ColumnInfos(std::array{Column})[0].Title) +
                             u"." + std::u16string(reinterpret_cast<const char16_t*>(What));
  return std::wstring(platform::WidePointer(Key));
}

bool TTableView::Hidden(inspect::TTableColumn Column) const {
  if (const auto Known = FHidden.find({FKind, Column}); Known != FHidden.end()) {
    return Known->second;
  }
  return FKept != nullptr && FKept->Number(KeyOf(Column, L"Hidden").c_str(), 0) != 0;
}

void TTableView::KeepColumns() {
  const std::vector<std::size_t> Shown = ShownColumns();
  for (std::size_t I = 0; I < FPlaces.size(); ++I) {
    // The last column shown takes the room the list has: no width the user gave it.
    if (FPlaces[I] >= FColumns.size() || (!Shown.empty() && FPlaces[I] == Shown.back())) continue;
    const TTableColumn Column = FColumns[FPlaces[I]];
    const int Width = ListView_GetColumnWidth(FList, static_cast<int>(I));
    FWidths[{FKind, Column}] = Width;
    if (FKept != nullptr) FKept->SetNumber(KeyOf(Column, L"Width").c_str(), Width);
  }
}

int TTableView::KeptWidth(TTableColumn Column) const {
  if (const auto Known = FWidths.find({FKind, Column}); Known != FWidths.end()) {
    return Known->second;
  }
  return FKept != nullptr ? FKept->Number(KeyOf(Column, L"Width").c_str(), 0) : 0;
}

void TTableView::MakeColumns(const std::vector<inspect::TColumnInfo>& Columns) {
  std::vector<TTableColumn> Wanted;
  for (const inspect::TColumnInfo& Info : Columns) Wanted.push_back(Info.Column);
  if (Wanted == FColumns) return;
  ::SendMessageW(FList, WM_SETREDRAW, FALSE, 0);
  KeepColumns();
  while (ListView_DeleteColumn(FList, 0)) {
  }
  FColumns = std::move(Wanted);
  FPlaces.clear();
  for (std::size_t Place = 0; Place < Columns.size(); ++Place) {
    // A table shows one column at least, whatever was hidden.
    if (Hidden(Columns[Place].Column) && !(Place + 1 == Columns.size() && FPlaces.empty())) {
      continue;
    }
    const std::u16string Title(Columns[Place].Title);
    LVCOLUMNW Column{};
    Column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // Numbers line up on the right; the first column cannot.
    const int At = static_cast<int>(FPlaces.size());
    Column.fmt = Columns[Place].Numeric && At > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    const int Kept = KeptWidth(Columns[Place].Column);
    Column.cx = Kept > 0 ? Kept : FirstWidth(Place);
    Column.pszText = const_cast<wchar_t*>(platform::WidePointer(Title));
    Column.iSubItem = At;
    ::SendMessageW(FList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(At),
                   reinterpret_cast<LPARAM>(&Column));
    FPlaces.push_back(Place);
  }
  FillLastColumn();
  ::SendMessageW(FList, WM_SETREDRAW, TRUE, 0);
}

std::optional<std::size_t> TTableView::PlaceOfColumn(int ListColumn) const {
  if (ListColumn < 0 || static_cast<std::size_t>(ListColumn) >= FPlaces.size()) return std::nullopt;
  return FPlaces[static_cast<std::size_t>(ListColumn)];
}

bool TTableView::ShowColumnMenu(HWND Owner, POINT Screen) {
  if (!FOrder.Table()) return false;
  const std::vector<inspect::TColumnInfo>& Columns = FOrder.Table()->Columns();
  HMENU Menu = ::CreatePopupMenu();
  for (std::size_t Place = 0; Place < Columns.size(); ++Place) {
    const bool Shown = std::find(FPlaces.begin(), FPlaces.end(), Place) != FPlaces.end();
    // The last column shown stays: a table of no columns could not be brought back.
    ::AppendMenuW(
        Menu, MF_STRING | (Shown ? MF_CHECKED : 0) | (Shown && FPlaces.size() == 1 ? MF_GRAYED : 0),
        static_cast<UINT_PTR>(Place + 1),
        platform::WidePointer(std::u16string(Columns[Place].Title)));
  }
  const int Chosen = ::TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, Screen.x, Screen.y, 0,
                                      Owner, nullptr);
  ::DestroyMenu(Menu);
  if (Chosen <= 0 || static_cast<std::size_t>(Chosen) > Columns.size()) return true;
  const TTableColumn Column = Columns[static_cast<std::size_t>(Chosen - 1)].Column;
  const bool Hide = !Hidden(Column);
  FHidden[{FKind, Column}] = Hide;
  if (FKept != nullptr) FKept->SetNumber(KeyOf(Column, L"Hidden").c_str(), Hide ? 1 : 0);
  KeepColumns();
  FColumns.clear();  // made again without it, or with it
  SetRows(inspect::TTableOrder(FOrder));
  return true;
}

int TTableView::FirstWidth(std::size_t Place) const {
  const TDpiScale S;
  const TColumnWidth Rule = FirstColumnWidth(FOrder.Table()->Columns()[Place].Column);
  if (!Rule.FitsContent) return S(Rule.Width);
  // As wide as the widest cell, within the rule's bounds; the list keeps a margin each side.
  int Widest = 0;
  for (const std::u16string& Cell : WidestCells(*FOrder.Table(), Place)) {
    Widest = std::max(Widest, ListView_GetStringWidth(FList, platform::WidePointer(Cell)));
  }
  return std::clamp(Widest + S(Place == 0 ? 20 : 12), S(Rule.Width), S(Rule.Cap));
}

void TTableView::FillLastColumn() {
  // The last column as shown (a column may be dragged to another place) takes the rest.
  std::vector<int> Order(FPlaces.size());
  if (Order.empty() ||
      !ListView_GetColumnOrderArray(FList, static_cast<int>(Order.size()), Order.data())) {
    return;
  }
  ListView_SetColumnWidth(FList, Order.back(), LVSCW_AUTOSIZE_USEHEADER);
}

void TTableView::ShowSortArrow() {
  HWND Header = ListView_GetHeader(FList);
  const int Count = Header != nullptr ? Header_GetItemCount(Header) : 0;
  for (int I = 0; I < Count; ++I) {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    ::SendMessageW(Header, HDM_GETITEMW, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Item));
    Item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (FOrder.SortColumn() && FOrder.SortColumn() == PlaceOfColumn(I)) {
      Item.fmt |= FOrder.Ascending() ? HDF_SORTUP : HDF_SORTDOWN;
    }
    ::SendMessageW(Header, HDM_SETITEMW, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Item));
  }
}

void TTableView::SetCountLine(const std::u16string& Text) {
  ::SetWindowTextW(FCount, platform::WidePointer(Text));
}

void TTableView::Show(bool Shown) {
  for (HWND Control : {FLabel, FFilter, FCount, FList}) {
    ::ShowWindow(Control, Shown ? SW_SHOW : SW_HIDE);
  }
}

void TTableView::Place(int Left, int Top, int Width, int Height) {
  const TDpiScale S;
  const int TextTop = Top + S(3);  // the labels' text on the field's line
  const int CountLeft = Left + S(kFilterLabelWidth + kFilterWidth + kCountGap);
  PlaceControl(FLabel, Left, TextTop, S(kFilterLabelWidth), S(16));
  PlaceControl(FFilter, Left + S(kFilterLabelWidth), Top, S(kFilterWidth), S(kFilterHeight));
  PlaceControl(FCount, CountLeft, TextTop, std::min(S(kCountWidth), Left + Width - CountLeft),
               S(16));
  const int ListTop = Top + S(kFilterHeight + kRowGap);
  PlaceControl(FList, Left, ListTop, Width, Top + Height - ListTop);
  FillLastColumn();
}

std::u16string TTableView::FilterText() const {
  const int Length = ::GetWindowTextLengthW(FFilter);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const int Copied = ::GetWindowTextW(FFilter, Text.data(), Length + 1);
  return platform::FromWide(Text.c_str(), static_cast<std::size_t>(std::max(Copied, 0)));
}

std::vector<std::size_t> TTableView::SelectedRows() const {
  std::vector<std::size_t> Rows;
  int Item = -1;
  while ((Item = ListView_GetNextItem(FList, Item, LVNI_SELECTED)) >= 0) {
    if (static_cast<std::size_t>(Item) < FOrder.Count()) {
      Rows.push_back(static_cast<std::size_t>(Item));
    }
  }
  return Rows;
}

std::vector<std::size_t> TTableView::ShownColumns() const {
  std::vector<int> Order(FPlaces.size());
  std::vector<std::size_t> Places;
  if (Order.empty() ||
      !ListView_GetColumnOrderArray(FList, static_cast<int>(Order.size()), Order.data())) {
    return Places;
  }
  for (const int Column : Order) {
    if (const std::optional<std::size_t> Place = PlaceOfColumn(Column)) Places.push_back(*Place);
  }
  return Places;
}

void TTableView::SelectAll() { ListView_SetItemState(FList, -1, LVIS_SELECTED, LVIS_SELECTED); }

bool TTableView::CellAt(POINT Screen, int& Row, int& Column, bool& Cut) const {
  LVHITTESTINFO Hit{};
  Hit.pt = Screen;
  ::ScreenToClient(FList, &Hit.pt);
  if (ListView_SubItemHitTest(FList, &Hit) < 0 || Hit.iItem < 0 || Hit.iSubItem < 0) return false;
  const auto Shown = static_cast<std::size_t>(Hit.iItem);
  const std::optional<std::size_t> Place = PlaceOfColumn(Hit.iSubItem);
  if (!FOrder.Table() || Shown >= FOrder.Count() || !Place) return false;
  Row = Hit.iItem;
  Column = static_cast<int>(*Place);
  const std::u16string Text = FOrder.Table()->Cell(FOrder.RowAt(Shown), *Place);
  // The list keeps a few pixels of margin on each side of a cell's text.
  const TDpiScale S;
  const int Needed =
      ListView_GetStringWidth(FList, platform::WidePointer(Text)) + S(Column == 0 ? 20 : 12);
  Cut = Needed > ListView_GetColumnWidth(FList, Hit.iSubItem);
  return true;
}

void TTableView::SetCellTips(
    std::function<std::u16string(std::size_t Shown, std::size_t Column, bool Cut)> Text) {
  FTipText = std::move(Text);
}

void TTableView::FillTip(NMTTDISPINFOW& Info) {
  FTipShown.clear();
  int Row = -1;
  int Column = 0;
  bool Cut = false;
  POINT At{};
  ::GetCursorPos(&At);
  if (FTipText && CellAt(At, Row, Column, Cut)) {
    const std::u16string Text =
        FTipText(static_cast<std::size_t>(Row), static_cast<std::size_t>(Column), Cut);
    FTipShown.assign(platform::WidePointer(Text), Text.size());
  }
  Info.lpszText = FTipShown.data();
  Info.szText[0] = L'\0';
  Info.hinst = nullptr;
}

LRESULT CALLBACK TTableView::ListProc(HWND List, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                                      DWORD_PTR Data) {
  auto* Self = reinterpret_cast<TTableView*>(Data);
  if (Message == WM_MOUSEMOVE && Self->FTip != nullptr) {
    POINT At{static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))};
    ::ClientToScreen(List, &At);
    int Row = -1;
    int Column = -1;
    bool Cut = false;
    if (!Self->CellAt(At, Row, Column, Cut)) Row = Column = -1;
    if (Row != Self->FTipRow || Column != Self->FTipColumn) {
      Self->FTipRow = Row;
      Self->FTipColumn = Column;
      // Another cell: the tip goes, and asks for its text again when the mouse rests.
      ::SendMessageW(Self->FTip, TTM_POP, 0, 0);
    }
  }
  if (Message == WM_NOTIFY && !Self->FFilling) {
    const auto* Notice = reinterpret_cast<const NMHDR*>(L);
    if (Notice->code == HDN_ENDTRACKW || Notice->code == HDN_ENDTRACKA ||
        Notice->code == HDN_ENDDRAG) {
      const LRESULT Answer = ::DefSubclassProc(List, Message, W, L);
      ::PostMessageW(List, WM_APP + 7, 0, 0);  // once the header has its new widths
      return Answer;
    }
  }
  if (Message == WM_APP + 7) {
    Self->FFilling = true;
    Self->FillLastColumn();
    Self->FFilling = false;
    return 0;
  }
  if (Message == WM_NCDESTROY) ::RemoveWindowSubclass(List, &TTableView::ListProc, 1);
  return ::DefSubclassProc(List, Message, W, L);
}

void TTableView::MarkFaults(HIMAGELIST Marks) {
  FMarks = true;
  // The marks are the caller's: the list must not destroy them with itself.
  ::SetWindowLongPtrW(FList, GWL_STYLE,
                      ::GetWindowLongPtrW(FList, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  ListView_SetImageList(FList, Marks, LVSIL_SMALL);
}

LRESULT TTableView::CustomDraw(NMLVCUSTOMDRAW& Draw) const {
  if (Draw.nmcd.dwDrawStage == CDDS_PREPAINT) return FMarks ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  if (Draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const auto Shown = static_cast<std::size_t>(Draw.nmcd.dwItemSpec);
    if (FOrder.Table() != nullptr && Shown < FOrder.Count() &&
        FOrder.Table()->Marked(FOrder.RowAt(Shown))) {
      Draw.clrText = kFaultColour;
    }
  }
  return CDRF_DODEFAULT;
}

void TTableView::FillCell(NMLVDISPINFOW& Info) const {
  LVITEMW& Item = Info.item;
  if ((Item.mask & LVIF_IMAGE) != 0 && Item.iSubItem == 0) {
    const auto Row = static_cast<std::size_t>(Item.iItem);
    Item.iImage = FMarks && Item.iItem >= 0 && Row < FOrder.Count() &&
                          FOrder.Table()->Marked(FOrder.RowAt(Row))
                      ? 1
                      : 0;
  }
  if ((Item.mask & LVIF_TEXT) == 0 || Item.pszText == nullptr || Item.cchTextMax <= 0) return;
  Item.pszText[0] = L'\0';
  const auto Shown = static_cast<std::size_t>(Item.iItem);
  const std::optional<std::size_t> Column = PlaceOfColumn(Item.iSubItem);
  if (Item.iItem < 0 || Shown >= FOrder.Count() || !Column) return;
  const std::u16string Cell = FOrder.Table()->Cell(FOrder.RowAt(Shown), *Column);
  const std::size_t Length = std::min(Cell.size(), static_cast<std::size_t>(Item.cchTextMax - 1));
  std::copy_n(Cell.data(), Length, reinterpret_cast<char16_t*>(Item.pszText));
  Item.pszText[Length] = L'\0';
}

}  // namespace lintwell::viewer::win32
