#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "inspect/ListingTable.h"
#include "viewer/DependencyTree.h"
#include "viewer/RowActions.h"

class QLabel;
class QSplitter;
class QTreeView;

namespace lintwell::viewer::qt {

class TDependencyModel;
class TTablePane;

// What the dependency pane hands on to the window's core.
struct TDependencyPaneEvents {
  std::function<void(std::size_t Node)> Selected;
  std::function<void(std::size_t Node)> Opened;    // double-click, Enter, Open Module
  std::function<void(std::size_t Node)> CopyPath;  // Ctrl+C in the tree
  // The node's context menu, and an item of it chosen.
  std::function<std::vector<TNodeMenuItem>(std::size_t Node)> NodeMenu;
  std::function<void(std::size_t Node, TNodeAction Action)> NodeAction;
  // The tables beside the tree: Exports says which of the two.
  std::function<void(bool Exports, std::size_t Column)> HeaderClicked;
  std::function<void(bool Exports, std::u16string Text)> FilterChanged;
  std::function<std::vector<TRowMenuItem>(bool Exports, const std::vector<std::size_t>& Selected)>
      RowMenu;
  std::function<void(bool Exports, TRowAction Action, const std::vector<std::size_t>& Selected,
                     const std::vector<std::size_t>& Columns)>
      RowAction;
  std::function<std::u16string(bool Exports, std::size_t Shown, std::size_t Column, bool Cut)>
      CellTip;
  // The tip of a cell of the tree, Cut where the view cuts its text.
  std::function<std::u16string(std::size_t Node, TTreeColumn Column, bool Cut)> NodeTip;
};

// The Dependencies mode's view: the module tree on the left, and on the right, over each other,
// the functions the selected module's parent imports from it and the module's exports, each
// under its heading, in splitters the user can move.
class TDependencyPane : public QWidget {
 public:
  TDependencyPane(QWidget* Parent, TDependencyPaneEvents Events);

  void SetTree(std::shared_ptr<const TDependencyTree> Tree);
  void SetImports(const inspect::TTableOrder& Order, const std::u16string& Heading);
  void SetExports(const inspect::TTableOrder& Order, const std::u16string& Heading);
  // Selects Node, its parents expanded, and scrolls to it.
  void Select(std::size_t Node);
  // The node of the tree's current row; kNoNode for none.
  std::size_t CurrentNode() const;

  QSplitter* Split = nullptr;
  QTreeView* Tree = nullptr;
  QLabel* ImportsHeading = nullptr;
  QLabel* ExportsHeading = nullptr;
  TTablePane* Imports = nullptr;
  TTablePane* Exports = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowTreeMenu(const QPoint& At);
  // The tip of the tree's cell under Event's point: its whole text where the view cuts it.
  bool ShowNodeTip(QEvent* Event);
  // Expands the checked file and every node on the way to a fault.
  void ExpandMarked();

  TDependencyPaneEvents FEvents;
  TDependencyModel* FModel = nullptr;
};

}  // namespace lintwell::viewer::qt
