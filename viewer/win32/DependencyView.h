#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "viewer/DependencyTree.h"
#include "viewer/win32/TableView.h"

namespace lintwell::viewer::win32 {

// The Dependencies mode's view in the memo's place: the system's tree view of the core's
// dependency tree on the left, and on the right, over each other, the functions the selected
// module's parent imports from it and the module's exports, each under its heading. The tree's
// items are made as their parents are expanded, so that a tree of any size costs only what is
// opened; their texts are read from the model as they are painted. Marked nodes and rows are
// drawn red with a mark.
class TDependencyView {
 public:
  TDependencyView(HWND Parent, HINSTANCE Instance, HFONT Font);
  ~TDependencyView();
  TDependencyView(const TDependencyView&) = delete;
  TDependencyView& operator=(const TDependencyView&) = delete;

  HWND Tree() const { return FTree; }
  TTableView& Imports() { return FImports; }
  TTableView& Exports() { return FExports; }
  // True when Window is one of the view's controls.
  bool Owns(HWND Window) const;

  // Shows Tree (none: an empty view), the checked file and every node on the way to a fault
  // expanded.
  void SetTree(std::shared_ptr<const TDependencyTree> Tree);
  void SetImports(const inspect::TTableOrder& Order, const std::u16string& Heading);
  void SetExports(const inspect::TTableOrder& Order, const std::u16string& Heading);
  // Selects Node, its parents expanded, and scrolls to it.
  void Select(std::size_t Node);
  // The node of the selected item; kNoNode for none.
  std::size_t SelectedNode() const;
  // The node at a point of the screen (a click, a context menu); kNoNode for none.
  std::size_t NodeAt(POINT Screen) const;

  void Show(bool Shown);
  void Place(int Left, int Top, int Width, int Height);

  // The tree's notifications: an item's text (TVN_GETDISPINFOW), its children made as it is
  // expanded (TVN_ITEMEXPANDINGW), faults in red (NM_CUSTOMDRAW). Returns the answer.
  LRESULT OnTreeNotify(const NMHDR& Notice);

 private:
  // The tree item of Node, made (with its parents') when it is not yet.
  HTREEITEM ItemOf(std::size_t Node);
  HTREEITEM Insert(std::size_t Node, HTREEITEM Parent);
  void MakeChildren(std::size_t Node);

  HWND FTree = nullptr;
  HWND FImportsHeading = nullptr;
  HWND FExportsHeading = nullptr;
  TTableView FImports;
  TTableView FExports;
  HIMAGELIST FMarks = nullptr;
  std::shared_ptr<const TDependencyTree> FModel;
  std::vector<HTREEITEM> FItems;
  std::vector<char> FChildrenMade;
  // The texts last given to the tree, which holds the pointer until it asks again.
  std::wstring FText;
};

}  // namespace lintwell::viewer::win32
