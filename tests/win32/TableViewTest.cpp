// The Windows viewer's table control in the test's own process, where its cells, header and
// selection can be read directly (the viewer check drives it from outside, where emulated Wine
// lets it read neither the cells nor the header).
#include "viewer/win32/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace {

using namespace lintwell;
using inspect::TColumnInfo;
using inspect::TTableColumn;
using viewer::win32::TTableView;

// A table of fixed cells; numeric columns hold decimal numbers.
class TFixedTable final : public inspect::TListingTable {
 public:
  TFixedTable(std::vector<TColumnInfo> Columns, std::vector<std::vector<std::u16string>> Rows)
      : FColumns(std::move(Columns)), FRows(std::move(Rows)) {}
  const std::vector<TColumnInfo>& Columns() const override { return FColumns; }
  std::size_t RowCount() const override { return FRows.size(); }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    return FRows[Row][Column];
  }
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    if (!FColumns[Column].Numeric || FRows[Row][Column].empty()) return std::nullopt;
    std::uint64_t Value = 0;
    for (const char16_t Digit : FRows[Row][Column]) Value = Value * 10 + (Digit - u'0');
    return Value;
  }
  bool Unlisted(std::size_t) const override { return false; }

 private:
  std::vector<TColumnInfo> FColumns;
  std::vector<std::vector<std::u16string>> FRows;
};

std::shared_ptr<const inspect::TListingTable> Exports() {
  return std::make_shared<TFixedTable>(
      std::vector<TColumnInfo>{{TTableColumn::tcOrdinal, u"Ordinal", true, false},
                               {TTableColumn::tcName, u"Name", false, true},
                               {TTableColumn::tcRva, u"RVA", true, false}},
      std::vector<std::vector<std::u16string>>{{u"3", u"Gamma", u"16"},
                                               {u"1", u"Alpha", u"48"},
                                               {u"2", u"Beta", u"32"},
                                               {u"4", u"Alphabet", u""}});
}

std::shared_ptr<const inspect::TListingTable> Imports() {
  return std::make_shared<TFixedTable>(
      std::vector<TColumnInfo>{{TTableColumn::tcName, u"Name", false, true},
                               {TTableColumn::tcLibrary, u"Library", false, true}},
      std::vector<std::vector<std::u16string>>{{u"Sleep", u"KERNEL32.dll"}});
}

class TableViewTest : public ::testing::Test {
 protected:
  TableViewTest()
      : FParent(::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr)),
        FView(FParent, ::GetModuleHandleW(nullptr),
              static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))) {
    FView.Place(10, 10, 580, 300);
  }
  ~TableViewTest() override { ::DestroyWindow(FParent); }
  void SetUp() override {
    // Wine makes no window without a display to put it on.
    ASSERT_NE(FParent, nullptr) << "no window made: is there an X server?";
    ASSERT_NE(FView.List(), nullptr);
  }

  // A cell as the list asks for it when it paints, into a buffer of Units code units.
  std::u16string Painted(int Row, int Column, int Units = 260) const {
    std::wstring Buffer(static_cast<std::size_t>(Units), L'#');
    NMLVDISPINFOW Info{};
    Info.item.mask = LVIF_TEXT;
    Info.item.iItem = Row;
    Info.item.iSubItem = Column;
    Info.item.pszText = Buffer.data();
    Info.item.cchTextMax = Units;
    FView.FillCell(Info);
    return platform::FromWide(Buffer.c_str(), std::wcslen(Buffer.c_str()));
  }

  std::vector<std::u16string> PaintedColumn(int Column, int Rows) const {
    std::vector<std::u16string> Cells;
    for (int Row = 0; Row < Rows; ++Row) Cells.push_back(Painted(Row, Column));
    return Cells;
  }

  int HeaderFormat(int Column) const {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    ::SendMessageW(ListView_GetHeader(FView.List()), HDM_GETITEMW, Column,
                   reinterpret_cast<LPARAM>(&Item));
    return Item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }

  int ItemCount() const { return ListView_GetItemCount(FView.List()); }

  HWND FParent;
  TTableView FView;
};

TEST_F(TableViewTest, PaintsTheShownRowsInTheirOrderAndNothingOutsideThem) {
  inspect::TTableOrder Order(Exports());
  Order.SortBy(2, true);  // RVA; the row without one first
  Order.SetFilter(u"alpha");
  FView.SetRows(Order);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(PaintedColumn(1, 2), (std::vector<std::u16string>{u"Alphabet", u"Alpha"}));
  EXPECT_EQ(PaintedColumn(2, 2), (std::vector<std::u16string>{u"", u"48"}));
  // Places past the shown rows or the columns, asked for while the list catches up, paint
  // nothing.
  EXPECT_EQ(Painted(2, 1), u"");
  EXPECT_EQ(Painted(-1, 1), u"");
  EXPECT_EQ(Painted(0, 3), u"");
  // A cell longer than the list's buffer is cut to it, still ended.
  EXPECT_EQ(Painted(0, 1, 4), u"Alp");
  EXPECT_EQ(Painted(0, 1, 1), u"");
  // No table: no rows, and the columns stay for the next table.
  FView.SetRows(inspect::TTableOrder());
  EXPECT_EQ(ItemCount(), 0);
  EXPECT_EQ(Painted(0, 1), u"");
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(FView.List())), 3);
}

TEST_F(TableViewTest, HeaderShowsTheSortArrowOnTheSortedColumnOnly) {
  inspect::TTableOrder Order(Exports());
  FView.SetRows(Order);
  for (int Column = 0; Column < 3; ++Column) EXPECT_EQ(HeaderFormat(Column), 0) << Column;
  Order.SortBy(1, true);
  FView.SetRows(Order);
  EXPECT_EQ(HeaderFormat(1), HDF_SORTUP);
  Order.SortBy(0, false);
  FView.SetRows(Order);
  EXPECT_EQ(HeaderFormat(0), HDF_SORTDOWN);
  EXPECT_EQ(HeaderFormat(1), 0);
  EXPECT_EQ(PaintedColumn(0, 4), (std::vector<std::u16string>{u"4", u"3", u"2", u"1"}));
}

TEST_F(TableViewTest, ColumnsFollowTheTableAndKeepTheWidthsGivenToThem) {
  inspect::TTableOrder Order(Exports());
  FView.SetRows(Order);
  ListView_SetColumnWidth(FView.List(), 1, 333);
  // The same columns again (a file listed again): nothing is made again.
  FView.SetRows(inspect::TTableOrder(Exports()));
  EXPECT_EQ(ListView_GetColumnWidth(FView.List(), 1), 333);
  // Another mode's columns, then the first again: the Name column keeps its width throughout.
  FView.SetRows(inspect::TTableOrder(Imports()));
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(FView.List())), 2);
  EXPECT_EQ(ListView_GetColumnWidth(FView.List(), 0), 333);
  EXPECT_EQ(Painted(0, 1), u"KERNEL32.dll");
  FView.SetRows(Order);
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(FView.List())), 3);
  EXPECT_EQ(ListView_GetColumnWidth(FView.List(), 1), 333);
}

TEST_F(TableViewTest, SelectedRowsAreShownPlacesAndNewRowsClearThem) {
  inspect::TTableOrder Order(Exports());
  FView.SetRows(Order);
  ListView_SetItemState(FView.List(), 3, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(FView.List(), 1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(FView.SelectedRows(), (std::vector<std::size_t>{1, 3}));
  Order.SortBy(1, true);
  FView.SetRows(Order);
  EXPECT_TRUE(FView.SelectedRows().empty());
}

TEST_F(TableViewTest, FilterFieldAndCountShareTheFilterRowAboveTheList) {
  ::SetWindowTextW(FView.Filter(), L"Beta");
  EXPECT_EQ(FView.FilterText(), u"Beta");
  RECT Filter{};
  RECT List{};
  ::GetWindowRect(FView.Filter(), &Filter);
  ::GetWindowRect(FView.List(), &List);
  ::MapWindowPoints(nullptr, FParent, reinterpret_cast<POINT*>(&Filter), 2);
  ::MapWindowPoints(nullptr, FParent, reinterpret_cast<POINT*>(&List), 2);
  EXPECT_GT(Filter.left, List.left);  // after its label
  EXPECT_EQ(Filter.top, 10);
  EXPECT_LE(Filter.bottom, List.top);
  EXPECT_EQ(List.right, 590);
  EXPECT_EQ(List.bottom, 310);
  EXPECT_TRUE(FView.Owns(FView.Filter()));
  EXPECT_TRUE(FView.Owns(ListView_GetHeader(FView.List())));
  EXPECT_FALSE(FView.Owns(FParent));
}

}  // namespace
