#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/KeptSettings.h"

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
  // The kind of the tables shown from now on ("Exports", "Imports", ...): each kind keeps its
  // columns' widths and which are hidden apart, in Kept (none: for the run only).
  void SetKind(std::u16string Kind, const TKeptSettings* Kept);
  // Keeps the widths the columns have now.
  void KeepColumns();
  // The menu of the columns to show, at a point of the screen (the header's context menu);
  // false without a table.
  bool ShowColumnMenu(HWND Owner, POINT Screen);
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

  // The table's place of a column of the list (a header click's); none for no column.
  std::optional<std::size_t> PlaceOfColumn(int ListColumn) const;
  HWND Header() const { return ListView_GetHeader(FList); }

  // The tips of the list's cells: Text gives the tip of the cell at a shown place and a column
  // of the table, Cut where the list cuts its text. The list's tool tip asks it as the mouse
  // comes to rest on a cell, and again on each other cell.
  void SetCellTips(
      std::function<std::u16string(std::size_t Shown, std::size_t Column, bool Cut)> Text);
  HWND Tip() const { return FTip; }
  // The tip's request for its text (TTN_GETDISPINFOW, sent to the list's parent).
  void FillTip(NMTTDISPINFOW& Info);

  // Fills a cell the list asks for (LVN_GETDISPINFOW); other notifications are left alone.
  void FillCell(NMLVDISPINFOW& Info) const;
  // Rows the table marks are drawn as faults: in red (CustomDraw, NM_CUSTOMDRAW's answer) and
  // with the second image of Marks in their first cell.
  void MarkFaults(HIMAGELIST Marks);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& Draw) const;

 private:
  void MakeColumns(const std::vector<inspect::TColumnInfo>& Columns);
  // The list's messages seen on their way: a mouse move to another cell asks the tip again;
  // a column's new width stretches the last one again.
  static LRESULT CALLBACK ListProc(HWND List, UINT Message, WPARAM W, LPARAM L, UINT_PTR Id,
                                   DWORD_PTR Self);
  void ShowSortArrow();
  bool Hidden(inspect::TTableColumn Column) const;
  int KeptWidth(inspect::TTableColumn Column) const;
  std::wstring KeyOf(inspect::TTableColumn Column, const wchar_t* What) const;
  // The width a column of the shown table is first given: its kind's, or its widest cell's.
  int FirstWidth(std::size_t Place) const;
  // Stretches the last column to the list's right edge.
  void FillLastColumn();

  HWND FLabel = nullptr;
  HWND FFilter = nullptr;
  HWND FCount = nullptr;
  HWND FList = nullptr;
  bool FMarks = false;
  HWND FTip = nullptr;
  std::function<std::u16string(std::size_t, std::size_t, bool)> FTipText;
  // The cell the mouse was last on, and the tip's text given for it.
  int FTipRow = -1;
  int FTipColumn = -1;
  std::wstring FTipShown;
  bool FFilling = false;
  inspect::TTableOrder FOrder;
  // The shown table's columns, and the table's place of each of the list's columns (the
  // columns not hidden).
  std::vector<inspect::TTableColumn> FColumns;
  std::vector<std::size_t> FPlaces;
  std::u16string FKind;
  const TKeptSettings* FKept = nullptr;
  // The width each column of each kind of table was last shown at, and which are hidden.
  std::map<std::pair<std::u16string, inspect::TTableColumn>, int> FWidths;
  std::map<std::pair<std::u16string, inspect::TTableColumn>, bool> FHidden;
};

}  // namespace lintwell::viewer::win32
