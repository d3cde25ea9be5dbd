#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inspect/TableCells.h"
#include "platform/Utf8.h"
#include "viewer/DependencyTree.h"
#include "viewer/RowsTable.h"

namespace lintwell::viewer {
namespace {

using inspect::TEdgeFunction;
using inspect::TLoadCheck;
using inspect::TLoadEdge;
using inspect::TMissingReason;

TEdgeFunction ByName(std::u16string Name, std::optional<TMissingReason> Missing = std::nullopt) {
  TEdgeFunction Function;
  Function.Name = std::move(Name);
  Function.Hint = 3;
  Function.Missing = Missing;
  return Function;
}

TEdgeFunction ByOrdinal(std::uint16_t Ordinal) {
  TEdgeFunction Function;
  Function.Ordinal = Ordinal;
  return Function;
}

// prog.exe imports a.dll (one function missing), b.dll, and k.dll delayed; a.dll imports
// gone.dll (found nowhere) and k.dll, which forwards back to a.dll; b.dll imports a.dll and
// c.dll, which prog.exe imports too, one function of it missing.
std::shared_ptr<const TLoadCheck> PlantedCheck() {
  auto Check = std::make_shared<TLoadCheck>();
  Check->Checked = true;
  const auto Module = [&](std::u16string Library, std::u16string Path) {
    inspect::TLoadModule Item;
    Item.Library = std::move(Library);
    Item.Path = std::move(Path);
    Item.Via = inspect::TModuleVia::mvSystem;
    Item.Machine = reader::TPeTarget::taWin64;
    Check->Modules.push_back(std::move(Item));
  };
  Module(u"prog.exe", u"/app/prog.exe");
  Module(u"a.dll", u"/sys/a.dll");
  Module(u"gone.dll", u"");
  Module(u"b.dll", u"/sys/b.dll");
  Module(u"k.dll", u"/sys/k.dll");
  Module(u"c.dll", u"/sys/c.dll");
  const auto Edge = [&](std::size_t From, std::size_t To, std::u16string Library,
                        std::vector<TEdgeFunction> Functions, bool Delayed = false,
                        bool Forwarded = false) {
    Check->Edges.push_back(
        {From, To, std::move(Library), Delayed, Forwarded, std::move(Functions)});
  };
  Edge(0, 1, u"A.dll",
       {ByName(u"F"), ByName(u"G", TMissingReason::mrExportNotFound), ByOrdinal(7), ByOrdinal(9),
        ByName(u"_ZN3Foo3barEv")});
  Edge(0, 3, u"b.dll", {ByName(u"H")});
  Edge(1, 2, u"gone.dll", {ByName(u"X", TMissingReason::mrLibraryNotFound)});
  Edge(1, 4, u"k.dll", {ByName(u"K")});
  Edge(4, 1, u"a.dll", {}, false, true);
  Edge(3, 1, u"a.dll", {ByName(u"F")});
  Edge(3, 5, u"c.dll", {ByName(u"W")});
  Edge(0, 4, u"k.dll", {ByName(u"Late")}, true);
  Edge(0, 5, u"c.dll", {ByName(u"W"), ByName(u"Z", TMissingReason::mrExportNotFound)});
  Check->Missing.push_back({u"/app/prog.exe",
                            u"A.dll",
                            u"G",
                            std::nullopt,
                            TMissingReason::mrExportNotFound,
                            false,
                            {}});
  Check->Missing.push_back({u"/sys/a.dll",
                            u"gone.dll",
                            std::nullopt,
                            std::nullopt,
                            TMissingReason::mrLibraryNotFound,
                            false,
                            {}});
  return Check;
}

// a.dll's exports: ordinal, name, stored name.
std::shared_ptr<const inspect::TListingTable> ExportsOfA() {
  using inspect::TTableColumn;
  auto Table = std::make_shared<TRowsTable>(inspect::ColumnInfos(
      std::array{TTableColumn::tcOrdinal, TTableColumn::tcName, TTableColumn::tcStoredName}));
  Table->AddRow({u"7", u"Seven", u"Seven"});
  Table->AddRow({u"8", u"F", u"F"});
  Table->AddRow({u"9", u"", u""});
  Table->AddRow({u"10", u"Other", u"Other"});
  return Table;
}

TDependencyTree PlantedTree() {
  return TDependencyTree(PlantedCheck(), {nullptr, ExportsOfA()}, true);
}

// The tree as shown: each node's label indented by its depth, "!" before a marked one.
std::vector<std::string> Shown(const TDependencyTree& Tree) {
  std::vector<std::string> Lines;
  for (const std::size_t Node : Tree.ShownOrder()) {
    std::size_t Depth = 0;
    for (std::size_t Up = Tree.Node(Node).Parent; Up != kNoNode; Up = Tree.Node(Up).Parent) ++Depth;
    Lines.push_back(std::string(Depth * 2, ' ') + (Tree.Node(Node).Marked ? "!" : "") +
                    platform::Utf16ToUtf8(Tree.Label(Node)));
  }
  return Lines;
}

std::vector<std::vector<std::string>> Rows(const inspect::TListingTable& Table) {
  std::vector<std::vector<std::string>> Out;
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    std::vector<std::string> Cells;
    for (std::size_t Column = 0; Column < Table.Columns().size(); ++Column) {
      Cells.push_back(platform::Utf16ToUtf8(Table.Cell(Row, Column)));
    }
    Cells.push_back(Table.Marked(Row) ? "marked" : "");
    Out.push_back(std::move(Cells));
  }
  return Out;
}

std::size_t NodeShowing(const TDependencyTree& Tree, std::size_t Place) {
  return Tree.ShownOrder().at(Place);
}

// Every module under each module that imports it, one met again shown but not expanded; what is
// missing marked with the whole path to it, a loop back to a module's first showing not.
TEST(DependencyTreeTest, ShowsEachImporterUnderItsParentAndMarksThePathsToFaults) {
  const TDependencyTree Tree = PlantedTree();
  EXPECT_EQ(Shown(Tree), (std::vector<std::string>{
                             "!prog.exe",
                             "  !A.dll - 1 import does not resolve",
                             "    !gone.dll - not found",
                             "    k.dll",
                             "      a.dll - through a forwarder, seen above",
                             "  !b.dll",
                             "    !a.dll - seen above",
                             "    c.dll",
                             "  k.dll - delayed, seen above",
                             "  !c.dll - 1 import does not resolve, seen above",
                         }));
  // A node met again names its first showing.
  const std::size_t Again = NodeShowing(Tree, 6);
  EXPECT_EQ(Tree.Node(Again).SeenAbove, NodeShowing(Tree, 1));
  EXPECT_EQ(Tree.Cell(NodeShowing(Tree, 2), TTreeColumn::tcFound), u"not found");
  EXPECT_EQ(Tree.Cell(NodeShowing(Tree, 1), TTreeColumn::tcFound), u"system folder");
  EXPECT_EQ(Tree.Cell(NodeShowing(Tree, 1), TTreeColumn::tcMachine), u"64-bit");
  EXPECT_EQ(Tree.Cell(NodeShowing(Tree, 0), TTreeColumn::tcFile), u"/app/prog.exe");
  EXPECT_EQ(Tree.Tip(NodeShowing(Tree, 5)),
            u"/sys/b.dll\nFound: system folder\nLeads to an import that does not resolve");
}

// For the node selected: what its parent imports from it (the one that does not resolve marked,
// with why; ordinals named from its exports; names readable) and its exports (those used marked).
TEST(DependencyTreeTest, TablesOfANodeShowItsImportsWithFaultsAndItsUsedExports) {
  const TDependencyTree Tree = PlantedTree();
  const std::size_t A = NodeShowing(Tree, 1);
  EXPECT_EQ(Rows(*Tree.ImportsOf(A)),
            (std::vector<std::vector<std::string>>{
                {"F", "F", "", "3", "import", "", ""},
                {"G", "G", "", "3", "import", "export not found", "marked"},
                {"Seven", "", "7", "", "import", "", ""},
                {"Ordinal 9", "", "9", "", "import", "", ""},
                {"Foo::bar", "_ZN3Foo3barEv", "", "3", "import", "", ""},
            }));
  EXPECT_EQ(Tree.ImportsHeading(A),
            u"Imported by prog.exe from A.dll: 5 functions, 1 does not resolve");
  EXPECT_EQ(Rows(*Tree.ExportsOf(A)), (std::vector<std::vector<std::string>>{
                                          {"yes", "7", "Seven", "Seven", ""},
                                          {"yes", "8", "F", "F", ""},
                                          {"yes", "9", "", "", ""},
                                          {"", "10", "Other", "Other", ""},
                                      }));
  EXPECT_EQ(Tree.ExportsHeading(A), u"Exports of A.dll: 4");
  // Under b.dll, a.dll's parent uses only F.
  const auto UnderB = Tree.ExportsOf(NodeShowing(Tree, 6));
  EXPECT_EQ(UnderB->Cell(0, 0), u"");
  EXPECT_EQ(UnderB->Cell(1, 0), u"yes");
  // The root has no parent; a module found nowhere has no exports; a forwarder's edge imports
  // nothing by name.
  EXPECT_EQ(Tree.ImportsOf(NodeShowing(Tree, 0))->RowCount(), 0u);
  EXPECT_EQ(Tree.ExportsOf(NodeShowing(Tree, 2)), nullptr);
  EXPECT_EQ(Tree.ExportsHeading(NodeShowing(Tree, 2)), u"gone.dll was not found");
  EXPECT_EQ(Tree.ImportsHeading(NodeShowing(Tree, 4)),
            u"Reached from k.dll through its forwarders: nothing imported by name");
  // Unmangling off: names as stored.
  const TDependencyTree Stored(PlantedCheck(), TDependencyTree::TExportTables{}, false);
  EXPECT_EQ(Stored.ImportsOf(A)->Cell(4, 0), u"_ZN3Foo3barEv");
}

// Exports read on demand: a module's table is read when asked for, once while it is the one
// shown, and let go for the next; the tree shows the same as with every table read first.
TEST(DependencyTreeTest, ExportsReadOnDemandKeepOnlyTheLastModulesTable) {
  std::vector<std::size_t> Read;
  const TDependencyTree Tree(
      PlantedCheck(),
      [&Read](std::size_t Module) -> std::shared_ptr<const inspect::TListingTable> {
        Read.push_back(Module);
        return Module == 1 ? ExportsOfA() : nullptr;
      },
      true);
  EXPECT_TRUE(Read.empty());
  const TDependencyTree Eager = PlantedTree();
  const std::size_t A = NodeShowing(Tree, 1);
  ASSERT_EQ(Tree.Node(A).Module, 1u);
  EXPECT_EQ(Rows(*Tree.ExportsOf(A)), Rows(*Eager.ExportsOf(A)));
  EXPECT_EQ(Rows(*Tree.ImportsOf(A)), Rows(*Eager.ImportsOf(A)));
  EXPECT_EQ(Tree.ExportsHeading(A), Eager.ExportsHeading(A));
  EXPECT_EQ(Read, std::vector<std::size_t>{1});
  const std::size_t Root = NodeShowing(Tree, 0);
  EXPECT_EQ(Tree.ExportsOf(Root), nullptr);
  EXPECT_NE(Tree.ExportsOf(A), nullptr);
  EXPECT_EQ(Read, (std::vector<std::size_t>{1, 0, 1}));
}

TEST(DependencyTreeTest, TheVerdictCountsWhatStopsTheLoad) {
  TLoadCheck Check;
  Check.Checked = true;
  Check.Modules.resize(1);
  EXPECT_EQ(LoadVerdict(Check), u"Status: Loads: every import resolves.");
  Check.Missing.push_back(
      {u"p", u"late.dll", std::nullopt, std::nullopt, TMissingReason::mrLibraryNotFound, true, {}});
  EXPECT_EQ(LoadVerdict(Check),
            u"Status: Loads: every load-time import resolves (1 delayed one does not).");
  Check.Modules.push_back({});
  Check.Modules.back().Error = u"its exports cannot be read: cut short";
  EXPECT_EQ(LoadVerdict(Check), u"Status: Will not load: 1 module cannot be read.");
  for (int I = 0; I < 2; ++I) {
    Check.Missing.push_back(
        {u"p", u"a.dll", u"F", std::nullopt, TMissingReason::mrExportNotFound, false, {}});
    EXPECT_EQ(LoadVerdict(Check), I == 0 ? u"Status: Will not load: 1 import does not resolve."
                                         : u"Status: Will not load: 2 imports do not resolve.");
  }
  // The system the check answered for follows the verdict.
  Check.System = u"Wine 8.0";
  EXPECT_EQ(LoadVerdict(Check),
            u"Status: Will not load: 2 imports do not resolve. Checked against Wine 8.0.");
}

// A chain of thousands of modules, each importing the next and the first: walked without
// recursion, each met again once.
TEST(DependencyTreeTest, ALongChainIsShownToItsEnd) {
  auto Check = std::make_shared<TLoadCheck>();
  constexpr std::size_t kModules = 20000;
  Check->Modules.resize(kModules);
  Check->Modules[0].Path = u"prog.exe";
  for (std::size_t I = 0; I + 1 < kModules; ++I) {
    Check->Modules[I + 1].Path = u"m.dll";
    Check->Edges.push_back({I, I + 1, u"m.dll", false, false, {}});
    Check->Edges.push_back({I + 1, 0, u"prog.exe", false, false, {}});
  }
  const TDependencyTree Tree(Check, TDependencyTree::TExportTables{}, true);
  EXPECT_EQ(Tree.NodeCount(), 2 * kModules - 1);
  EXPECT_EQ(Tree.ShownOrder().size(), Tree.NodeCount());
  EXPECT_FALSE(Tree.Node(0).Marked);
}

}  // namespace
}  // namespace lintwell::viewer
