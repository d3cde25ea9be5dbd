#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace lintwell::viewer::qt {

class TTableModel;

// What the table pane hands on to the window's core.
struct TTablePaneEvents {
  std::function<void(std::size_t Column)> HeaderClicked;
  std::function<void(std::u16string Text)> FilterChanged;
  std::function<void()> Copy;  // Ctrl+C in the table
  std::function<std::u16string(std::size_t Shown)> RowTip;
};

// The list area's table: a filter field with the "n of m" line beside it, over a table view of
// the core's rows. The header sorts on a click (the core sorts; the header shows how), and its
// context menu hides and shows columns; each column's width and whether it is shown are kept in
// the viewer's settings, by the column's title.
class TTablePane : public QWidget {
 public:
  // SettingsGroup: where the widths and hidden columns are kept ("Table" for the main table).
  TTablePane(QWidget* Parent, TTablePaneEvents Events, QString SettingsGroup = "Table");

  void SetRows(const inspect::TTableOrder& Order);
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

  TTablePaneEvents FEvents;
  QString FGroup;
  TTableModel* FModel = nullptr;
  // Set while the kept widths are applied, whose resizes are not new widths to keep.
  bool FApplying = false;
};

}  // namespace lintwell::viewer::qt
