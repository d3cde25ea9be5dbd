#include "viewer/win32/TableView.h"

#include <algorithm>

#include "platform/win32/WideText.h"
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

// A width at 96 dpi that shows a column's usual values whole.
int ColumnWidth(TTableColumn Column) {
  switch (Column) {
    case TTableColumn::tcOrdinal:
      return 60;
    case TTableColumn::tcOldOrdinal:
    case TTableColumn::tcNewOrdinal:
    case TTableColumn::tcBreaking:
      return 80;
    case TTableColumn::tcHint:
      return 50;
    case TTableColumn::tcRva:
    case TTableColumn::tcOldRva:
    case TTableColumn::tcNewRva:
      return 90;
    case TTableColumn::tcKind:
    case TTableColumn::tcScheme:
    case TTableColumn::tcUsed:
      return 75;
    case TTableColumn::tcNamedFromLibrary:
    case TTableColumn::tcChange:
      return 120;
    case TTableColumn::tcLibrary:
    case TTableColumn::tcVia:
    case TTableColumn::tcMissing:
    case TTableColumn::tcOldTarget:
    case TTableColumn::tcNewTarget:
      return 140;
    case TTableColumn::tcName:
    case TTableColumn::tcModule:
      return 240;
    case TTableColumn::tcSignature:
    case TTableColumn::tcStoredName:
    case TTableColumn::tcForwarder:
    case TTableColumn::tcFoundIn:
      return 260;
  }
  return 100;
}

HMENU ChildId(int Id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)); }

void PlaceControl(HWND Control, int Left, int Top, int Width, int Height) {
  ::SetWindowPos(Control, nullptr, Left, Top, std::max(Width, 0), std::max(Height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TTableView::TTableView(HWND Parent, HINSTANCE Instance, HFONT Font, int FirstId) {
  // The list's window class is registered on demand, also in a program that made none of
  // the common controls before.
  INITCOMMONCONTROLSEX Classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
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
  ListView_SetExtendedListViewStyle(FList,
                                    LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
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

void TTableView::MakeColumns(const std::vector<inspect::TColumnInfo>& Columns) {
  std::vector<TTableColumn> Wanted;
  for (const inspect::TColumnInfo& Info : Columns) Wanted.push_back(Info.Column);
  if (Wanted == FColumns) return;
  ::SendMessageW(FList, WM_SETREDRAW, FALSE, 0);
  for (std::size_t I = 0; I < FColumns.size(); ++I) {
    FWidths[FColumns[I]] = ListView_GetColumnWidth(FList, static_cast<int>(I));
  }
  while (ListView_DeleteColumn(FList, 0)) {
  }
  const TDpiScale S;
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    const std::u16string Title(Columns[I].Title);
    LVCOLUMNW Column{};
    Column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // Numbers line up on the right; the first column cannot.
    Column.fmt = Columns[I].Numeric && I > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    const auto Kept = FWidths.find(Columns[I].Column);
    Column.cx = Kept != FWidths.end() ? Kept->second : S(ColumnWidth(Columns[I].Column));
    Column.pszText = const_cast<wchar_t*>(platform::WidePointer(Title));
    Column.iSubItem = static_cast<int>(I);
    ::SendMessageW(FList, LVM_INSERTCOLUMNW, I, reinterpret_cast<LPARAM>(&Column));
  }
  FColumns = std::move(Wanted);
  ::SendMessageW(FList, WM_SETREDRAW, TRUE, 0);
}

void TTableView::ShowSortArrow() {
  HWND Header = ListView_GetHeader(FList);
  const int Count = Header != nullptr ? Header_GetItemCount(Header) : 0;
  for (int I = 0; I < Count; ++I) {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    ::SendMessageW(Header, HDM_GETITEMW, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&Item));
    Item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (FOrder.SortColumn() == static_cast<std::size_t>(I)) {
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
  const auto Column = static_cast<std::size_t>(Item.iSubItem);
  if (Item.iItem < 0 || Shown >= FOrder.Count() || Item.iSubItem < 0 || Column >= FColumns.size()) {
    return;
  }
  const std::u16string Cell = FOrder.Table()->Cell(FOrder.RowAt(Shown), Column);
  const std::size_t Length = std::min(Cell.size(), static_cast<std::size_t>(Item.cchTextMax - 1));
  std::copy_n(Cell.data(), Length, reinterpret_cast<char16_t*>(Item.pszText));
  Item.pszText[Length] = L'\0';
}

}  // namespace lintwell::viewer::win32
