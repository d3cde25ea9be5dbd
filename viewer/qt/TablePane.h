#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"
#include "viewer/RowActions.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace lintwell::viewer::qt {

class TTableModel;

// What the table pane hands on to the window's core.
struct TTablePaneEvents {
  std::function<void(std::size_t Column)> HeaderClicked;
  std::function<void(std::u16string Text)> FilterChanged;
  // The rows' context menu for the selected rows, and an action of it (Ctrl+C and Ctrl+A too).
  std::function<std::vector<TRowMenuItem>(const std::vector<std::size_t>& Selected)> RowMenu;
  std::function<void(TRowAction Action, const std::vector<std::size_t>& Selected,
                     const std::vector<std::size_t>& Columns)>
      RowAction;
  // The tip of a cell at a shown place, Cut where the view cuts its text.
  std::function<std::u16string(std::size_t Shown, std::size_t Column, bool Cut)> CellTip;
};

// The list area's table: a filter field with the "n of m" line beside it, over a table view of
// the core's rows. The header sorts on a click (the core sorts; the header shows how: an arrow
// up for the smallest first, as the Windows viewer's), its columns can be dragged to other
// places, and its context menu hides and shows them; each column's width and whether it is
// shown are kept in the viewer's settings, by the kind of table and the column's title. The
// last column shown reaches the view's right edge; a cell cut by its column shows its whole
// text as its tip; the rows have a context menu of the core's row actions.
class TTablePane : public QWidget {
 public:
  // SettingsGroup: where the widths and hidden columns are kept ("Table" for the main table).
  TTablePane(QWidget* Parent, TTablePaneEvents Events, QString SettingsGroup = "Table");

  void SetRows(const inspect::TTableOrder& Order);
  // Where the columns of the tables shown from now on are kept: Group, then Kind (the mode
  // whose table it is), e.g. "Table/Exports".
  void SetKind(const QString& Kind);
  // The table's places of the columns shown, in the order shown.
  std::vector<std::size_t> ShownColumns() const;
  void SelectAll();
  // The rows' context menu, as it opens for a click at At (the view's viewport's point).
  void ShowRowMenu(const QPoint& At);
  void SetCountLine(const std::u16string& Text);
  // The shown places of the selected rows, in the order shown.
  std::vector<std::size_t> SelectedRows() const;
  // The header's context menu of columns to show, as it opens for a click on the header.
  void ShowColumnMenu(const QPoint& At);

  QLineEdit* Filter = nullptr;
  QLabel* CountLine = nullptr;
  QTableView* View = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Hides the columns the settings hide and gives each its kept width (or its first one).
  void ApplyColumnSettings();
  void KeepColumnShown(int Section, bool Shown);
  void KeepColumnWidth(int Section, int Width);
  QString ColumnTitle(int Section) const;
  QString WidthKey(const QString& Title) const;
  QString HiddenKey(const QString& Title) const;
  int FirstWidth(int Section);
  // The tip of the cell under Event's point: its whole text where the view cuts it.
  bool ShowCellTip(QEvent* Event);

  TTablePaneEvents FEvents;
  QString FGroup;
  QString FKind;
  // The widths of the columns fitted to their content, for the table they were measured in.
  std::shared_ptr<const inspect::TListingTable> FMeasured;
  std::map<int, int> FContentWidths;
  TTableModel* FModel = nullptr;
  // Set while the kept widths are applied, whose resizes are not new widths to keep.
  bool FApplying = false;
};

}  // namespace lintwell::viewer::qt
