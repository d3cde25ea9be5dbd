// The main window's dependency view: the pane in the memo's place and the view calls of the
// core's dependency view, each drawn as the core says.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "viewer/qt/DependencyPane.h"
#include "viewer/qt/FindBar.h"
#include "viewer/qt/MainWindow.h"
#include "viewer/qt/TablePane.h"

namespace lintwell::viewer::qt {

// Memo1 must exist by now, since its geometry is read here. The braces fill the pane's events by
// position, so the lambdas must stay in the order in which the pane declares them: the first three
// have the same signature, and swapping two would still compile. Each lambda holds only this and
// reads FCore when it runs.
void TMainWindow::BuildDependencyView() {
  DependencyPane = new TDependencyPane(
      FClient,
      {[this](std::size_t Node) { FCore->DependencyNodeSelected(Node); },
       [this](std::size_t Node) { FCore->DependencyNodeOpened(Node); },
       [this](std::size_t Node) { FCore->CopyModulePath(Node); },
       [this](std::size_t Node) { return FCore->DependencyNodeMenu(Node); },
       [this](std::size_t Node, TNodeAction Action) { FCore->DependencyNodeAction(Node, Action); },
       [this](bool Exports, std::size_t Column) {
         // One handler serves both tables of the pane: Exports says which of them the event came
         // from, and the core has a call for each.
         if (Exports) {
           FCore->DependencyExportsHeaderClicked(Column);
         } else {
           FCore->DependencyImportsHeaderClicked(Column);
         }
       },
       [this](bool Exports, std::u16string Text) {
         if (Exports) {
           FCore->DependencyExportsFilterChanged(std::move(Text));
         } else {
           FCore->DependencyImportsFilterChanged(std::move(Text));
         }
       },
       [this](bool Exports, const std::vector<std::size_t>& Selected) {
         return FCore->RowMenu(Exports ? TTableId::tiExports : TTableId::tiImports, Selected);
       },
       [this](bool Exports, TRowAction Action, const std::vector<std::size_t>& Selected,
              const std::vector<std::size_t>& Columns) {
         FCore->RowAction(Exports ? TTableId::tiExports : TTableId::tiImports, Action, Selected,
                          Columns);
       },
       [this](bool Exports, std::size_t Shown, std::size_t Column, bool Cut) {
         return FCore->CellTip(Exports ? TTableId::tiExports : TTableId::tiImports, Shown, Column,
                               Cut);
       },
       [this](std::size_t Node, TTreeColumn Column, bool Cut) {
         return FCore->DependencyCellTip(Node, Column, Cut);
       }});
  DependencyPane->setGeometry(Memo1->geometry());
  DependencyPane->hide();
}

void TMainWindow::FocusExportsFilter() {
  // With the old filter text selected, the first key typed replaces it.
  DependencyPane->Exports->Filter->setFocus();
  DependencyPane->Exports->Filter->selectAll();
}

void TMainWindow::SetDependencyTree(std::shared_ptr<const TDependencyTree> Tree) {
  DependencyPane->SetTree(std::move(Tree));
}

void TMainWindow::SetDependencyImports(const inspect::TTableOrder& Order,
                                       const std::u16string& Heading) {
  DependencyPane->SetImports(Order, Heading);
}

void TMainWindow::SetDependencyExports(const inspect::TTableOrder& Order,
                                       const std::u16string& Heading) {
  DependencyPane->SetExports(Order, Heading);
}

void TMainWindow::SelectDependencyNode(std::size_t Node) { DependencyPane->Select(Node); }

// FTableChosen is only read here, never changed, so closing the dependency view brings back the
// list that was chosen before. With FTableChosen true, ShowDependencyView(false) hides the memo
// and shows the table.
void TMainWindow::ShowDependencyView(bool Shown) {
  if (Shown) {
    Memo1->hide();
    TablePane->hide();
    if (FindBar->isVisible()) {
      FindBar->hide();
      // The controls are laid out again only if the find bar was up, as nothing else here changes
      // the room they have.
      LayOutControls();
    }
    DependencyPane->show();
    DependencyPane->setFocus();
  } else {
    DependencyPane->hide();
    Memo1->setVisible(!FTableChosen);
    TablePane->setVisible(FTableChosen);
  }
  // Exactly one of the two items ends up checked; the dependency view counts as a table.
  // setChecked does not raise triggered, so the menu handlers, which would toggle the view and
  // write the setting, do not run.
  ViewTable->setChecked(Shown || FTableChosen);
  ViewTextList->setChecked(!Shown && !FTableChosen);
}

// Setting the index from code does not raise QComboBox::activated, which stands for a choice by
// the user.
void TMainWindow::SetModeIndex(int Index) { CB->setCurrentIndex(Index); }

void TMainWindow::SetBackEnabled(bool Enabled) { Back->setEnabled(Enabled); }

}  // namespace lintwell::viewer::qt
