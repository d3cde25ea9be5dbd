// The main window core's dependency view: the tree of a load tree in the list's place, the two
// tables of the selected node, opening a module in the Exports mode and going back.
#include "viewer/MainWindowCore.h"

namespace lintwell::viewer {

namespace {

constexpr int kExportsMode = 0;

}  // namespace

// Goes by FRunMode, the mode the last listing started with, and not by the mode the view has
// selected now. A comparison leaves FRunMode as it was, so FComparedWith is tested as well.
bool TMainWindowCore::DependencyViewShown() const {
  return FRunMode == kDependenciesMode && FComparedWith.empty() && !FDepTextShown;
}

bool TMainWindowCore::TextListShown() const {
  // In a load tree's run Ctrl+T has its own flag, so the choice between list and table made for
  // the other modes is kept.
  if (FRunMode == kDependenciesMode && FComparedWith.empty()) return FDepTextShown;
  return !FTable.Shown();
}

void TMainWindowCore::ShowListArea() {
  TListArea Wanted = FTable.Shown() ? TListArea::laTable : TListArea::laText;
  if (FRunMode == kDependenciesMode && FComparedWith.empty()) {
    Wanted = FDepTextShown ? TListArea::laText : TListArea::laTree;
  }
  // FArea holds what the view was last told, so a run that keeps the same area switches nothing.
  if (Wanted == FArea) return;
  if (Wanted == TListArea::laTree) {
    FView.ShowDependencyView(true);
  } else {
    // The tree gives up the area before the list or the table takes it. With FTable.Shown() true
    // but FDepTextShown set, Wanted is laText and ShowTable gets false.
    if (FArea == TListArea::laTree) FView.ShowDependencyView(false);
    FView.ShowTable(Wanted == TListArea::laTable);
  }
  FArea = Wanted;
}

void TMainWindowCore::TakeDependencyTree(std::shared_ptr<const TDependencyTree> Tree) {
  FDepTree = std::move(Tree);
  FView.SetDependencyTree(FDepTree);
  // What is wrong is shown first: the first module with a fault, unless Back returns to a node.
  std::size_t Node = FDepTree ? FDepTree->FirstFault() : 0;
  // A node kept by Back may be past the end if the file's tree has changed since: node 7 of a tree
  // that now has 5 nodes falls back to the first fault.
  if (FSelectNext && FDepTree && *FSelectNext < FDepTree->NodeCount()) Node = *FSelectNext;
  // Only a real tree uses up the kept node. StartRun and uuClearMemo pass null before the new tree
  // arrives, and clearing it then would lose Back's selection.
  if (FDepTree) FSelectNext.reset();
  // Set before the view is told: if the view reports the selection back, DependencyNodeSelected
  // finds the same node and returns.
  FDepSelected = Node;
  if (FDepTree && FDepTree->NodeCount() > 0) FView.SelectDependencyNode(Node);
  ShowDependencyTables();
}

void TMainWindowCore::ShowDependencyTables() {
  // False for no tree and for one without nodes; both tables and their headings are then emptied.
  const bool Have = FDepTree && FDepSelected < FDepTree->NodeCount();
  FDepImports.Take(Have ? FDepTree->ImportsOf(FDepSelected) : nullptr);
  FDepExports.Take(Have ? FDepTree->ExportsOf(FDepSelected) : nullptr);
  FView.SetDependencyImports(FDepImports.Order(),
                             Have ? FDepTree->ImportsHeading(FDepSelected) : std::u16string());
  FView.SetDependencyExports(FDepExports.Order(),
                             Have ? FDepTree->ExportsHeading(FDepSelected) : std::u16string());
}

void TMainWindowCore::DependencyNodeSelected(std::size_t Node) {
  if (!FDepTree || Node >= FDepTree->NodeCount() || Node == FDepSelected) return;
  FDepSelected = Node;
  ShowDependencyTables();
}

void TMainWindowCore::GoToFirstShowing(std::size_t Node) {
  if (!FDepTree || Node >= FDepTree->NodeCount()) return;
  const std::size_t First = FDepTree->Node(Node).SeenAbove;
  if (First == kNoNode) return;
  FView.SelectDependencyNode(First);
  // Called directly so that the tables follow even if the view does not report a selection made by
  // the program; a second call for the same node does nothing.
  DependencyNodeSelected(First);
}

void TMainWindowCore::DependencyNodeOpened(std::size_t Node) {
  // During a run InspectFile would only put the file in waiting, and the watchdog would list it
  // later without FKeepBack, which drops the way back.
  if (!FDepTree || Node >= FDepTree->NodeCount() || Busy()) return;
  const std::u16string Path = FDepTree->PathOf(Node);
  if (Path.empty()) {
    // Keeps Timer3Timer from replacing this message with FRunStatus.
    FSaveReported = true;
    FView.SetStatusLine(u"Status: " + FDepTree->Cell(Node, TTreeColumn::tcModule) +
                        u" was not found: there is no file to open.");
    return;
  }
  // Pushed first, because InspectFile overwrites FCurrentFileName and, through CBSelect, FRunMode.
  // CBSelect also reads the mode from the view, so that is set before the call too.
  FBack.push_back({FCurrentFileName, FRunMode, Node});
  FView.SetModeIndex(kExportsMode);
  FKeepBack = true;
  InspectFile(Path);
  FKeepBack = false;
  FView.SetBackEnabled(true);
}

void TMainWindowCore::Back1Click() {
  if (FBack.empty() || Busy()) return;
  const TBackPlace Place = FBack.back();
  FBack.pop_back();
  FView.SetModeIndex(Place.Mode);
  // Waits here until the worker's tree reaches TakeDependencyTree.
  FSelectNext = Place.Node;
  FKeepBack = true;
  InspectFile(Place.File);
  FKeepBack = false;
  FView.SetBackEnabled(!FBack.empty());
}

std::vector<TNodeMenuItem> TMainWindowCore::DependencyNodeMenu(std::size_t Node) const {
  const bool Have = FDepTree && Node < FDepTree->NodeCount();
  // Copy Path needs only a node, since CopyModulePath falls back to the module's name when there
  // is no path.
  return {{TNodeAction::naOpenModule, u"&Open Module", Have && !FDepTree->PathOf(Node).empty()},
          {TNodeAction::naGoToFirst, u"&Go to First Showing",
           Have && FDepTree->Node(Node).SeenAbove != kNoNode},
          {TNodeAction::naCopyPath, u"Copy &Path", Have}};
}

void TMainWindowCore::DependencyNodeAction(std::size_t Node, TNodeAction Action) {
  switch (Action) {
    case TNodeAction::naOpenModule:
      DependencyNodeOpened(Node);
      break;
    case TNodeAction::naGoToFirst:
      GoToFirstShowing(Node);
      break;
    case TNodeAction::naCopyPath:
      CopyModulePath(Node);
      break;
  }
}

void TMainWindowCore::CopyModulePath(std::size_t Node) {
  if (!FDepTree || Node >= FDepTree->NodeCount()) return;
  const std::u16string& Path = FDepTree->PathOf(Node);
  FView.CopyToClipboard(Path.empty() ? FDepTree->Cell(Node, TTreeColumn::tcModule) : Path);
}

void TMainWindowCore::DependencyImportsHeaderClicked(std::size_t Column) {
  if (FDepTree && FDepImports.HeaderClicked(Column)) {
    FView.SetDependencyImports(FDepImports.Order(), FDepTree->ImportsHeading(FDepSelected));
  }
}

void TMainWindowCore::DependencyExportsHeaderClicked(std::size_t Column) {
  if (FDepTree && FDepExports.HeaderClicked(Column)) {
    FView.SetDependencyExports(FDepExports.Order(), FDepTree->ExportsHeading(FDepSelected));
  }
}

void TMainWindowCore::DependencyImportsFilterChanged(std::u16string Text) {
  // Stored even while no tree is held; the heading is then empty.
  FDepImports.SetFilter(std::move(Text));
  FView.SetDependencyImports(FDepImports.Order(),
                             FDepTree ? FDepTree->ImportsHeading(FDepSelected) : std::u16string());
}

void TMainWindowCore::DependencyExportsFilterChanged(std::u16string Text) {
  FDepExports.SetFilter(std::move(Text));
  FView.SetDependencyExports(FDepExports.Order(),
                             FDepTree ? FDepTree->ExportsHeading(FDepSelected) : std::u16string());
}

std::u16string TMainWindowCore::DependencyNodeTip(std::size_t Node) const {
  if (!FDepTree || Node >= FDepTree->NodeCount()) return {};
  return FDepTree->Tip(Node);
}

}  // namespace lintwell::viewer
