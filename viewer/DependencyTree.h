#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/ListingTable.h"
#include "inspect/LoadTree.h"

namespace lintwell::viewer {

constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);

// One row of the dependency view's tree: a module under the module that imports it (or forwards
// to it). A module met again is shown again but not expanded: it names the node that shows it
// expanded, above it.
struct TDependencyNode {
  std::size_t Module = 0;        // its index in the check's modules
  std::size_t Parent = kNoNode;  // none for the checked file
  std::size_t Edge = kNoNode;    // the edge from the parent (the check's Edges); none for the root
  std::vector<std::size_t> Children;
  std::size_t SeenAbove = kNoNode;  // the node that shows this module expanded
  // The module is missing, cannot be read, or something imported from it does not resolve.
  bool Fault = false;
  // Fault, or on the path from the checked file to a fault.
  bool Marked = false;
};

// The columns of the tree, in their order: Module, Note (what is wrong, how it is reached),
// Found, Machine, File.
enum class TTreeColumn : std::uint8_t { tcModule, tcNote, tcFound, tcMachine, tcFile };
inline constexpr std::u16string_view kTreeColumnTitles[] = {u"Module", u"Note", u"Found",
                                                            u"Machine", u"File"};

// The dependency view's model: the load tree as a tree of nodes, and for each node the table of
// the functions its parent imports from it and the table of its own exports. Immutable once
// built; made on the worker and shown by the window.
class TDependencyTree {
 public:
  // A module's export table by its index in the check's modules (null where it has none, or it
  // cannot be read).
  using TExportSource =
      std::function<std::shared_ptr<const inspect::TListingTable>(std::size_t Module)>;

  using TExportTables = std::vector<std::shared_ptr<const inspect::TListingTable>>;

  // Exports: for each module of the check, its export table (null where it has none, or it
  // was not read); Readable: the names imported are shown unmangled.
  TDependencyTree(std::shared_ptr<const inspect::TLoadCheck> Check, TExportTables Exports,
                  bool Readable);
  // The same with each module's exports read only when they are asked for; the last module's
  // are kept, so a tree holds one export table at most, whatever its size.
  TDependencyTree(std::shared_ptr<const inspect::TLoadCheck> Check, TExportSource Exports,
                  bool Readable);

  const inspect::TLoadCheck& Check() const { return *FCheck; }
  std::size_t NodeCount() const { return FNodes.size(); }
  const TDependencyNode& Node(std::size_t Index) const { return FNodes[Index]; }
  // Every node in the order the tree shows them, each under its parent (depth first).
  const std::vector<std::size_t>& ShownOrder() const { return FPreorder; }

  // The text of a node's column, and its whole text on one line for a tree of one column
  // ("kernel32.dll - not found", "user32.dll - seen above").
  std::u16string Cell(std::size_t Node, TTreeColumn Column) const;
  std::u16string Label(std::size_t Node) const;
  // The tool tip of a node: its path, how it was found, and what does not resolve.
  std::u16string Tip(std::size_t Node) const;
  // The module's file; empty for one found nowhere.
  const std::u16string& PathOf(std::size_t Node) const;

  // The functions the node's parent imports from it: name as shown and as stored, ordinal,
  // hint, kind (import, delay), and why it does not resolve; rows that do not resolve are
  // marked. Empty for the root and for an edge of a forwarder.
  std::shared_ptr<const inspect::TListingTable> ImportsOf(std::size_t Node) const;
  // The module's own exports, with a first column "Used" saying which its parent imports (by
  // name or ordinal). None for a module without an export table.
  std::shared_ptr<const inspect::TListingTable> ExportsOf(std::size_t Node) const;
  // Headings over the two tables: "Imported by notepad.exe from comdlg32.dll: 12 functions,
  // 1 does not resolve", "Exports of comdlg32.dll: 40".
  std::u16string ImportsHeading(std::size_t Node) const;
  std::u16string ExportsHeading(std::size_t Node) const;

  // The node first selected: the first one shown with a fault of its own, else the root.
  std::size_t FirstFault() const;

  // The number of load-time imports that do not resolve, and of delayed ones.
  std::size_t LoadTimeMissing() const;
  std::size_t DelayedMissing() const;

 private:
  void Build();
  void Mark();

  std::shared_ptr<const inspect::TLoadCheck> FCheck;
  // The exports of Module: the kept table when it is that module's, else read now and kept.
  std::shared_ptr<const inspect::TListingTable> ModuleExports(std::size_t Module) const;

  TExportSource FExports;
  mutable std::mutex FKeptLock;
  mutable std::size_t FKeptModule = kNoNode;
  mutable std::shared_ptr<const inspect::TListingTable> FKept;
  bool FReadable = true;
  std::vector<TDependencyNode> FNodes;
  std::vector<std::size_t> FPreorder;
};

// The status line that ends a load tree's run: "Status: Will not load: N imports do not
// resolve.", "Status: Loads: every import resolves.", ..., and the system the check answered
// for when it names one (" Checked against Wine 8.0.").
std::u16string LoadVerdict(const inspect::TLoadCheck& Check);

}  // namespace lintwell::viewer
