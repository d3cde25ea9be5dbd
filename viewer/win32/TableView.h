#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"
#include "viewer/win32/ControlIds.h"

namespace lintwell::viewer::win32 {

// The listing as a table: a filter field with the "n of m" count beside it, over a virtual
// report-view list whose cells are read from the shown order when the list paints them, so
// that a table of any size costs only its visible rows. The list's columns are the table's.
class TTableView {
 public:
  // Makes the controls, hidden, as children of Parent; the list sends its notifications with
  // the id FirstId (idTable for the main table), the filter field its EN_CHANGE with FirstId + 1;
  // the count and the field's label have the two ids after.
  TTableView(HWND Parent, HINSTANCE Instance, HFONT Font, int FirstId = idTable);
  TTableView(const TTableView&) = delete;
  TTableView& operator=(const TTableView&) = delete;

  HWND List() const { return FList; }
  HWND Filter() const { return FFilter; }
  // True when Window is one of the table's controls (the list's header included).
  bool Owns(HWND Window) const;

  // Shows Order's rows, with the sort arrow on the column sorted by; the selection is cleared
  // (its places would now name other rows). The columns are made again only when the table's
  // differ from those shown; a column keeps the width the user gave it for the run.
  void SetRows(const inspect::TTableOrder& Order);
  void SetCountLine(const std::u16string& Text);
  void Show(bool Shown);
  // Places the filter row at the top of the given area and the list under it.
  void Place(int Left, int Top, int Width, int Height);

  std::u16string FilterText() const;
  // The shown places of the selected rows, in shown order.
  std::vector<std::size_t> SelectedRows() const;
  // The table's places of the list's columns, in the order the header shows them (the user may
  // drag a column to another place).
  std::vector<std::size_t> ShownColumns() const;
  void SelectAll();
  // The row and column under a point of the screen (the mouse), and whether the list shows that
  // cell cut (its text wider than its column); false where no cell is there.
  bool CellAt(POINT Screen, int& Row, int& Column, bool& Cut) const;

  // Fills a cell the list asks for (LVN_GETDISPINFOW); other notifications are left alone.
  void FillCell(NMLVDISPINFOW& Info) const;
  // Rows the table marks are drawn as faults: in red (CustomDraw, NM_CUSTOMDRAW's answer) and
  // with the second image of Marks in their first cell.
  void MarkFaults(HIMAGELIST Marks);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& Draw) const;

 private:
  void MakeColumns(const std::vector<inspect::TColumnInfo>& Columns);
  void ShowSortArrow();
  // The width a column of the shown table is first given: its kind's, or its widest cell's.
  int FirstWidth(std::size_t Place) const;
  // Stretches the last column to the list's right edge.
  void FillLastColumn();

  HWND FLabel = nullptr;
  HWND FFilter = nullptr;
  HWND FCount = nullptr;
  HWND FList = nullptr;
  bool FMarks = false;
  inspect::TTableOrder FOrder;
  std::vector<inspect::TTableColumn> FColumns;
  // The width each kind of column was last shown at, kept over the tables of other modes.
  std::map<inspect::TTableColumn, int> FWidths;
};

}  // namespace lintwell::viewer::win32
