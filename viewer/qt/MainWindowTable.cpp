// The main window's table: the pane in the memo's place, the View menu that switches between
// them, the memo's line tips, and the view calls of the core's table.
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "viewer/qt/DependencyPane.h"
#include "viewer/qt/FindBar.h"
#include "viewer/qt/ListLineTips.h"
#include "viewer/qt/MainWindow.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"
#include "viewer/qt/TablePane.h"

namespace lintwell::viewer::qt {

void TMainWindow::BuildTable() {
  TablePane = new TTablePane(
      FClient, {[this](std::size_t Column) { FCore->TableHeaderClicked(Column); },
                [this](std::u16string Text) { FCore->TableFilterChanged(std::move(Text)); },
                [this](const std::vector<std::size_t>& Selected) {
                  return FCore->RowMenu(TTableId::tiMain, Selected);
                },
                [this](TRowAction Action, const std::vector<std::size_t>& Selected,
                       const std::vector<std::size_t>& Columns) {
                  FCore->RowAction(TTableId::tiMain, Action, Selected, Columns);
                },
                [this](std::size_t Shown, std::size_t Column, bool Cut) {
                  return FCore->CellTip(TTableId::tiMain, Shown, Column, Cut);
                }});
  TablePane->setGeometry(Memo1->geometry());
  TablePane->hide();
  new TListLineTips(Memo1, [this](std::size_t Line) {
    // A line that holds a line break shows as two: the memo's lines are not the list's then.
    if (static_cast<std::size_t>(Memo1->blockCount()) != FMemoLines.size()) return std::u16string();
    return FCore->ListLineTip(Line);
  });
}

void TMainWindow::BuildViewMenu(QMenuBar* Bar) {
  QMenu* View = Bar->addMenu("&View");
  auto* Group = new QActionGroup(this);
  Group->setExclusive(true);
  // Each item shows its way of listing; choosing the one shown changes nothing.
  // The list area's choice (outside the Dependencies mode) is kept for the next run.
  ViewTextList = View->addAction("Te&xt List", this, [this] {
    if (!FCore->TextListShown()) FCore->ViewTableToggled();
    Settings().setValue(kTableShownKey, FCore->TableShown());
  });
  ViewTable = View->addAction("&Table\tCtrl+T", this, [this] {
    if (FCore->TextListShown()) FCore->ViewTableToggled();
    Settings().setValue(kTableShownKey, FCore->TableShown());
  });
  for (QAction* Item : {ViewTextList, ViewTable}) {
    Item->setCheckable(true);
    Group->addAction(Item);
  }
  ViewTextList->setChecked(true);
  ShowEmptySlots = View->addAction("&Show Empty Slots", this,
                                   [this](bool Checked) { FCore->ShowEmptySlotsToggled(Checked); });
  ShowEmptySlots->setCheckable(true);
  // Ctrl+T switches whichever is shown; the window holds it, so it works from every control.
  ToggleTable = new QAction(this);
  ToggleTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  ToggleTable->setShortcutContext(Qt::WindowShortcut);
  connect(ToggleTable, &QAction::triggered, this, [this] {
    FCore->ViewTableToggled();
    Settings().setValue(kTableShownKey, FCore->TableShown());
  });
  addAction(ToggleTable);
  View->addSeparator();
  // The three modes, as the mode box offers them (the box keeps the choice for the next run).
  const char* const Modes[] = {"&Exports", "&Imports", "&Dependencies"};
  for (int Mode = 0; Mode < 3; ++Mode) {
    QAction* Item = View->addAction(Modes[Mode], this, [this, Mode] {
      CB->setCurrentIndex(Mode);
      emit CB->activated(Mode);
    });
    Item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + Mode)));
  }
  View->addSeparator();
  Back = View->addAction("&Back", this, [this] { FCore->Back1Click(); });
  Back->setShortcut(QKeySequence::Back);
  Back->setEnabled(false);
}

bool TMainWindow::FindInTable() {
  if (FCore->DependencyViewShown()) {
    // In the dependency view Ctrl+F finds among the selected module's exports.
    FocusExportsFilter();
    return true;
  }
  if (!FCore->TableShown()) return false;
  TablePane->Filter->setFocus();
  TablePane->Filter->selectAll();
  return true;
}

void TMainWindow::SetTableRows(const inspect::TTableOrder& Order) {
  // Each mode's table keeps its own columns.
  TablePane->SetKind(ToQString(std::u16string(FCore->TableKind())));
  TablePane->SetRows(Order);
}

void TMainWindow::SetTableCountLine(const std::u16string& Text) { TablePane->SetCountLine(Text); }

void TMainWindow::ShowTable(bool Table) {
  FTableChosen = Table;
  Memo1->setVisible(!Table);
  TablePane->setVisible(Table);
  // The find bar finds in the text list; the table has its filter field.
  if (Table && FindBar->isVisible()) {
    FindBar->hide();
    LayOutControls();
  }
  ViewTable->setChecked(Table);
  ViewTextList->setChecked(!Table);
  if (Table) {
    TablePane->setFocus();
  } else {
    Memo1->setFocus();
  }
}

void TMainWindow::SelectAllRows(TTableId Table) {
  switch (Table) {
    case TTableId::tiMain:
      TablePane->SelectAll();
      break;
    case TTableId::tiImports:
      DependencyPane->Imports->SelectAll();
      break;
    case TTableId::tiExports:
      DependencyPane->Exports->SelectAll();
      break;
  }
}

void TMainWindow::CopyToClipboard(const std::u16string& Text) {
  QGuiApplication::clipboard()->setText(ToQString(Text));
}

}  // namespace lintwell::viewer::qt
