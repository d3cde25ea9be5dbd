// The dependency view driven through the window core with the fake view, on planted files: a
// DLL one level down missing, a function renamed, a module opened and Back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::viewer {
namespace {

namespace fs = std::filesystem;
using testing::TImportFunction;
using testing::TImportLibrary;
using testing::TPeBuilder;
using testing::TPeKind;

constexpr std::uint32_t kCode = 0x7000000;

std::vector<std::uint8_t> Module(const testing::TExportLayout& Exports,
                                 const std::vector<TImportLibrary>& Imports) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  if (!Exports.Slots.empty()) testing::AddExports(Builder, Builder.AddSection(".edata"), Exports);
  const int Section = Builder.AddSection(".idata");
  if (!Imports.empty()) testing::AddImports(Builder, Section, Imports);
  return Builder.Build();
}

TImportLibrary Imports(std::string Library, std::vector<std::string> Names) {
  TImportLibrary Result{std::move(Library), {}};
  for (std::string& Name : Names) Result.Functions.push_back(TImportFunction::ByName(Name));
  return Result;
}

std::u16string Column(const inspect::TTableOrder& Order, std::size_t Column, std::size_t Shown) {
  return Order.Table()->Cell(Order.RowAt(Shown), Column);
}

class DependencyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // prog.exe imports lwfront.dll's F and Renamed (which it exports as Renamex); lwfront.dll
    // imports lwgone.dll, found nowhere.
    testing::WriteFile(Folder / "lwfront.dll",
                       Module({1, {{kCode}, {kCode + 4}}, {{"F", 0}, {"Renamex", 1}}},
                              {Imports("lwgone.dll", {"X"})}));
    testing::WriteFile(Folder / "prog.exe", Module({}, {Imports("lwfront.dll", {"F", "Renamed"})}));
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::u16string Program() const { return testing::PathText(Folder / "prog.exe"); }
  // The node shown at Place (depth first).
  std::size_t Shown(std::size_t Place) const {
    return Core.DependencyTree()->ShownOrder().at(Place);
  }

  fs::path Folder = testing::MakeTempDirectory();
  TFakeView View;
  TMainWindowCore Core{View, testing::PathText(Folder) + platform::kPathSeparator, u""};
};

TEST_F(DependencyViewTest, ShowsTheTreeWithThePathToWhatIsMissingAndTheVerdict) {
  View.Mode = kDependenciesMode;
  Core.InspectFile(Program());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_TRUE(
      View.Status.starts_with(u"Status: Will not load: 2 imports do not resolve. Checked "
                              u"against "))
      << platform::Utf16ToUtf8(View.Status);
  EXPECT_EQ(View.Count, u"[2] Missing Imports");
  // The tree is in the list's place; the text list is as it was.
  EXPECT_EQ(View.DepVisible, true);
  EXPECT_TRUE(Core.DependencyViewShown());
  EXPECT_EQ(View.Memo.front(), u"Unresolved imports (2):");
  ASSERT_EQ(View.DepTree, Core.DependencyTree());
  const TDependencyTree& Tree = *View.DepTree;
  ASSERT_EQ(Tree.ShownOrder().size(), 3u);
  EXPECT_EQ(Tree.Label(Shown(1)), u"lwfront.dll - 1 import does not resolve");
  EXPECT_EQ(Tree.Label(Shown(2)), u"lwgone.dll - not found");
  for (std::size_t Place = 0; Place < 3; ++Place) EXPECT_TRUE(Tree.Node(Shown(Place)).Marked);

  // The first module with a fault is selected first: the renamed function shows in red on its
  // edge, with why.
  EXPECT_EQ(View.DepSelected, Shown(1));
  ASSERT_EQ(View.DepImports.Count(), 2u);
  EXPECT_EQ(Column(View.DepImports, 0, 1), u"Renamed");
  EXPECT_TRUE(View.DepImports.Table()->Marked(View.DepImports.RowAt(1)));
  EXPECT_FALSE(View.DepImports.Table()->Marked(View.DepImports.RowAt(0)));
  EXPECT_EQ(Column(View.DepImports, 5, 1), u"export not found");
  EXPECT_EQ(View.DepImportsHeading,
            u"Imported by prog.exe from lwfront.dll: 2 functions, 1 does not resolve");
  // Its exports, F used by the parent.
  ASSERT_EQ(View.DepExports.Count(), 2u);
  EXPECT_EQ(View.DepExportsHeading, u"Exports of lwfront.dll: 2");
  // The root is imported from nothing, and exports nothing.
  Core.DependencyNodeSelected(Shown(0));
  EXPECT_EQ(View.DepImports.Count(), 0u);
  EXPECT_EQ(View.DepExports.Count(), 0u);
  Core.DependencyNodeSelected(Shown(1));
  // A header click sorts the table; the sort is kept for the next node.
  Core.DependencyImportsHeaderClicked(0);
  Core.DependencyImportsHeaderClicked(0);
  EXPECT_EQ(Column(View.DepImports, 0, 0), u"Renamed");

  // Ctrl+T: the text list, and back.
  Core.ViewTableToggled();
  EXPECT_EQ(View.DepVisible, false);
  EXPECT_EQ(View.TableVisible, false);
  EXPECT_TRUE(Core.TextListShown());
  Core.ViewTableToggled();
  EXPECT_EQ(View.DepVisible, true);
  // Another mode shows what that mode shows: the text list.
  View.Mode = 0;
  Core.CBSelect();
  View.ApplyRun(Core);
  EXPECT_EQ(View.DepVisible, false);
  EXPECT_EQ(View.DepTree, nullptr);
  Core.Timer1Timer();
  EXPECT_EQ(View.Status, u"Status: Done.");
}

TEST_F(DependencyViewTest, OpeningAModuleListsItsExportsAndBackReturnsToTheTree) {
  View.Mode = kDependenciesMode;
  Core.InspectFile(Program());
  View.ApplyRun(Core);
  // A module found nowhere has no file to open: the status line says so.
  Core.DependencyNodeOpened(Shown(2));
  EXPECT_FALSE(Core.Busy());
  EXPECT_EQ(View.Status, u"Status: lwgone.dll was not found: there is no file to open.");

  Core.DependencyNodeSelected(Shown(1));
  Core.DependencyNodeOpened(Shown(1));
  EXPECT_EQ(View.Mode, 0);
  EXPECT_EQ(View.BackEnabled, true);
  View.ApplyRun(Core);
  EXPECT_EQ(Core.CurrentFileName(), testing::PathText(Folder / "lwfront.dll"));
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"F", u"Renamex"}));
  EXPECT_EQ(View.DepVisible, false);

  Core.Back1Click();
  EXPECT_EQ(View.Mode, kDependenciesMode);
  EXPECT_EQ(View.BackEnabled, false);
  View.ApplyRun(Core);
  EXPECT_EQ(Core.CurrentFileName(), Program());
  EXPECT_EQ(View.DepVisible, true);
  // The node opened is selected again.
  EXPECT_EQ(View.DepSelected, Shown(1));
  EXPECT_EQ(View.DepImports.Count(), 2u);

  // Copy Path: the module's file.
  Core.CopyModulePath(Shown(1));
  EXPECT_EQ(View.Clipboard, testing::PathText(Folder / "lwfront.dll"));
  // The node's menu offers Open Module for a module found, not for one found nowhere; the
  // tables' rows copy as the main table's do; a cut cell of the tree or a table tips its text.
  const auto Offers = [&](std::size_t Node) {
    std::vector<bool> Enabled;
    for (const TNodeMenuItem& Item : Core.DependencyNodeMenu(Node)) Enabled.push_back(Item.Enabled);
    return Enabled;
  };
  EXPECT_EQ(Offers(Shown(1)), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Offers(Shown(2)), (std::vector<bool>{false, false, true}));
  View.Clipboard.clear();
  Core.DependencyNodeAction(Shown(1), TNodeAction::naCopyPath);
  EXPECT_EQ(View.Clipboard, testing::PathText(Folder / "lwfront.dll"));
  Core.RowAction(TTableId::tiImports, TRowAction::raCopyName, {0, 1}, {});
  EXPECT_EQ(View.Clipboard,
            Column(View.DepImports, 0, 0) + u"\n" + Column(View.DepImports, 0, 1) + u"\n");
  EXPECT_EQ(Core.CellTip(TTableId::tiImports, 1, 5, true).substr(0, 16), u"export not found");
  const std::u16string NodeTip = Core.DependencyCellTip(Shown(2), TTreeColumn::tcModule, false);
  EXPECT_FALSE(NodeTip.empty());
  EXPECT_EQ(Core.DependencyCellTip(Shown(2), TTreeColumn::tcModule, true),
            u"lwgone.dll\n" + NodeTip);
  // Another file opened drops the way back.
  Core.DependencyNodeOpened(Shown(1));
  View.ApplyRun(Core);
  EXPECT_EQ(View.BackEnabled, true);
  Core.InspectFile(Program());
  EXPECT_EQ(View.BackEnabled, false);
  View.ApplyRun(Core);
}

}  // namespace
}  // namespace lintwell::viewer
