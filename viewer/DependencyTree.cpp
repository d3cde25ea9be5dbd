/*
 * Lays out a load check's modules and edges as a tree, then answers questions about each node with
 * text and tables. Construction has two steps: Build creates the nodes and their shown order, and
 * Mark uses that order to carry faults up to the ancestors. Labels, tips, headings and tables are
 * worked out from the check on each call. After construction only the one kept export table
 * changes, under a lock. Nodes are named by their index in FNodes, and callers must pass an index
 * below NodeCount(). LoadVerdict needs only the check, not a tree.
 */
#include "viewer/DependencyTree.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "inspect/LoadTreeText.h"
#include "inspect/TableCells.h"
#include "names/Unmangle.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "viewer/RowsTable.h"

namespace lintwell::viewer {

namespace {

using inspect::TTableColumn;

std::u16string Number(std::uint64_t Value) { return platform::Utf8ToUtf16(std::to_string(Value)); }

// "1 import does not resolve", "3 imports do not resolve".
std::u16string CountOf(std::size_t Count, std::u16string_view One, std::u16string_view Many) {
  // Only a count of exactly 1 takes the singular; 0 reads as plural.
  return Number(Count) + u" " + std::u16string(Count == 1 ? One : Many);
}

// A module found nowhere: "not found", or "not checked" where it was not looked for (no system
// folder serves the process).
std::u16string NotFoundWords(const inspect::TLoadModule& Module) {
  return Module.NotChecked ? inspect::WordsOf(inspect::TMissingReason::mrNotChecked).Text
                           : u"not found";
}

std::u16string ViaWords(const inspect::TLoadModule& Module) {
  std::u16string Text = inspect::WordsOf(Module.Via).Text;
  if (!Module.ApiSet.empty()) Text += u" (API set " + Module.ApiSet + u")";
  return Text;
}

std::u16string MachineWords(reader::TPeTarget Target) {
  switch (Target) {
    case reader::TPeTarget::taWin32:
      return u"32-bit";
    case reader::TPeTarget::taWin64:
      return u"64-bit";
    case reader::TPeTarget::taUnknown:
      break;
  }
  return {};
}

// Why a function imported over an edge does not resolve: "export not found", "forwarder broken
// (NTDLL.X: no such export)".
std::u16string WhyText(const inspect::TEdgeFunction& Function) {
  if (!Function.Missing) return {};
  std::u16string Text = inspect::WordsOf(*Function.Missing).Text;
  if (!Function.Detail.empty()) Text += u" (" + Function.Detail + u")";
  return Text;
}

// The predicate hands back the optional itself, and count_if tests whether it holds a value, so
// every reason counts alike.
std::size_t MissingOn(const inspect::TLoadEdge& Edge) {
  return static_cast<std::size_t>(
      std::count_if(Edge.Functions.begin(), Edge.Functions.end(),
                    [](const inspect::TEdgeFunction& Function) { return Function.Missing; }));
}

// ImportsOf fills its rows in this order, so a column moved here must move there too.
constexpr std::array kImportColumns{TTableColumn::tcName,    TTableColumn::tcStoredName,
                                    TTableColumn::tcOrdinal, TTableColumn::tcHint,
                                    TTableColumn::tcKind,    TTableColumn::tcMissing};

// The first column of that kind wins. Export tables come from outside this class, so callers must
// cope with a column that is absent.
std::optional<std::size_t> PlaceOf(const inspect::TListingTable& Table, TTableColumn Column) {
  const auto& Columns = Table.Columns();
  for (std::size_t I = 0; I < Columns.size(); ++I) {
    if (Columns[I].Column == Column) return I;
  }
  return std::nullopt;
}

}  // namespace

TDependencyTree::TDependencyTree(std::shared_ptr<const inspect::TLoadCheck> Check,
                                 TExportTables Exports, bool Readable)
    : TDependencyTree(
          std::move(Check),
          [Tables = std::move(Exports)](std::size_t Module) {
            // An index past the end counts as a module without exports, so the list may be shorter
            // than the check's modules.
            return Module < Tables.size() ? Tables[Module] : nullptr;
          },
          Readable) {}

TDependencyTree::TDependencyTree(std::shared_ptr<const inspect::TLoadCheck> Check,
                                 TExportSource Exports, bool Readable)
    : FCheck(std::move(Check)), FExports(std::move(Exports)), FReadable(Readable) {
  // Build has to run first: Mark walks the nodes and the shown order that it leaves behind.
  Build();
  Mark();
}

std::shared_ptr<const inspect::TListingTable> TDependencyTree::ModuleExports(
    std::size_t Module) const {
  // The lock is held while the table is read, so a second thread asking for the same module waits
  // and then finds it kept. FExports must not call back into this method, as the mutex is not
  // recursive. The returned pointer keeps a caller's table alive after another replaces it here.
  const std::lock_guard Hold(FKeptLock);
  if (FKeptModule != Module) {
    FKept = nullptr;  // let the last table go before the next is read
    FKept = FExports(Module);
    // A null answer is kept as well, so a module without exports is not read again while it stays
    // the last one asked for.
    FKeptModule = Module;
  }
  return FKept;
}

void TDependencyTree::Build() {
  const std::size_t Modules = FCheck->Modules.size();
  if (Modules == 0) return;
  std::vector<std::vector<std::size_t>> Out(Modules);
  // Edges are grouped by importing module in the check's order, which becomes the order of
  // children. An edge naming a module outside the list is dropped, so every node's module index is
  // in range.
  for (std::size_t E = 0; E < FCheck->Edges.size(); ++E) {
    const inspect::TLoadEdge& Edge = FCheck->Edges[E];
    if (Edge.From < Modules && Edge.To < Modules) Out[Edge.From].push_back(E);
  }
  // Holds, for each module, the node that expanded it. Each module is expanded once, so each edge
  // yields at most one node, and edges plus the root bound the size reserved below.
  std::vector<std::size_t> Expanded(Modules, kNoNode);
  FNodes.reserve(FCheck->Edges.size() + 1);
  // The root is a default node: module 0, with no parent and no edge. Module 0 must therefore be
  // the checked file.
  FNodes.push_back({});
  // Depth first without recursion (a chain of thousands of DLLs is as deep): a module is
  // expanded where it is first shown, and a node is shown before those under it.
  std::vector<std::size_t> Stack{0};
  while (!Stack.empty()) {
    const std::size_t At = Stack.back();
    Stack.pop_back();
    FPreorder.push_back(At);
    const std::size_t Module = FNodes[At].Module;
    // A repeated module stays a leaf, which also ends loops. If A imports B and B imports A, the
    // nodes are A, B, A, and the last one points back to the first.
    if (Expanded[Module] != kNoNode) {
      FNodes[At].SeenAbove = Expanded[Module];
      continue;
    }
    Expanded[Module] = At;
    const std::size_t First = FNodes.size();
    for (const std::size_t E : Out[Module]) {
      TDependencyNode Child;
      Child.Module = FCheck->Edges[E].To;
      Child.Parent = At;
      Child.Edge = E;
      FNodes.push_back(std::move(Child));
      FNodes[At].Children.push_back(FNodes.size() - 1);
    }
    // Children are pushed last to first so that the first is popped, and shown, first: nodes 1, 2,
    // 3 go on as 3, 2, 1. Counting with Child one above the index avoids stepping an unsigned
    // value below zero.
    for (std::size_t Child = FNodes.size(); Child > First; --Child) Stack.push_back(Child - 1);
  }
}

void TDependencyTree::Mark() {
  for (TDependencyNode& Node : FNodes) {
    const inspect::TLoadModule& Module = FCheck->Modules[Node.Module];
    // The root is not at fault for an empty path, but an error in it does count. A missing
    // function is charged to the edge, so the same module can be at fault under one importer and
    // not under another.
    Node.Fault = (Node.Parent != kNoNode && Module.Path.empty()) || !Module.Error.empty() ||
                 (Node.Edge != kNoNode && MissingOn(FCheck->Edges[Node.Edge]) > 0);
    Node.Marked = Node.Fault;
  }
  // Whether something under a node is marked: it is on the path to a fault.
  std::vector<char> Leads(FNodes.size(), 0);
  // The shown order puts parents before children, so walking it backwards settles every child
  // before its parent and one pass reaches the root. Leads records only what comes from below,
  // apart from the node's own fault, because a repeated module must inherit the first and not the
  // second.
  const auto Upwards = [&] {
    for (auto At = FPreorder.rbegin(); At != FPreorder.rend(); ++At) {
      TDependencyNode& Node = FNodes[*At];
      for (const std::size_t Child : Node.Children) {
        if (FNodes[Child].Marked) Leads[*At] = 1;
      }
      Node.Marked = Node.Marked || Leads[*At] != 0;
    }
  };
  Upwards();
  // A module met again leads where its first showing leads (what its first importer imports
  // from it is no fault of this edge), unless it is met again under its first showing (a
  // loop): that path is the one shown already.
  std::vector<std::size_t> Place(FNodes.size()), End(FNodes.size());
  // Place and End give each subtree as a range of shown positions. With the root at 0, A at 1, B
  // under A at 2 and C at 3, A covers 1 to 2: B is inside it and C is not. Node indexes cannot
  // serve for this, since siblings are numbered together before their own children.
  for (std::size_t I = 0; I < FPreorder.size(); ++I) Place[FPreorder[I]] = I;
  for (auto At = FPreorder.rbegin(); At != FPreorder.rend(); ++At) {
    End[*At] = Place[*At];
    for (const std::size_t Child : FNodes[*At].Children) End[*At] = std::max(End[*At], End[Child]);
  }
  bool More = false;
  for (std::size_t I = 0; I < FNodes.size(); ++I) {
    TDependencyNode& Node = FNodes[I];
    const std::size_t First = Node.SeenAbove;
    if (First == kNoNode || Node.Marked || Leads[First] == 0) continue;
    // A repeat inside its first showing's range is the loop case and stays unmarked.
    if (Place[First] <= Place[I] && Place[I] <= End[First]) continue;
    Node.Marked = true;
    More = true;
  }
  // The marks just given may sit under ancestors that were passed over before, so they are carried
  // up again. Leads set by the first pass stay set.
  if (More) Upwards();
}

const std::u16string& TDependencyTree::PathOf(std::size_t Node) const {
  return FCheck->Modules[FNodes[Node].Module].Path;
}

std::u16string TDependencyTree::Cell(std::size_t Index, TTreeColumn Column) const {
  const TDependencyNode& Node = FNodes[Index];
  const inspect::TLoadModule& Module = FCheck->Modules[Node.Module];
  // Edge is null for the root alone, so the tests on it below separate the checked file from
  // everything under it.
  const inspect::TLoadEdge* Edge = Node.Edge != kNoNode ? &FCheck->Edges[Node.Edge] : nullptr;
  switch (Column) {
    case TTreeColumn::tcModule:
      // The name is the one the importer uses, so two nodes of one module can carry different
      // names.
      if (Edge != nullptr) return Edge->Library;
      // The checked file's module is named by its file name.
      return Module.Library.empty() ? platform::LastPathComponent(Module.Path) : Module.Library;
    case TTreeColumn::tcFile:
      return Module.Path;
    case TTreeColumn::tcFound:
      if (Edge == nullptr) return u"checked file";
      if (Module.Path.empty()) return NotFoundWords(Module);
      return ViaWords(Module);
    case TTreeColumn::tcMachine:
      return MachineWords(Module.Machine);
    case TTreeColumn::tcNote:
      break;
  }
  std::vector<std::u16string> Notes;
  if (Edge != nullptr && Module.Path.empty()) Notes.push_back(NotFoundWords(Module));
  if (Edge != nullptr) {
    const std::size_t Missing = MissingOn(*Edge);
    // For a module without a file the note already says it was not found, so the count of
    // unresolved imports is given only when there is a file.
    if (Missing > 0 && !Module.Path.empty()) {
      Notes.push_back(CountOf(Missing, u"import does not resolve", u"imports do not resolve"));
    }
    if (Edge->Delayed) Notes.push_back(u"delayed");
    if (Edge->Forwarded) Notes.push_back(u"through a forwarder");
  }
  if (!Module.Error.empty()) Notes.push_back(Module.Error);
  if (Node.SeenAbove != kNoNode) Notes.push_back(u"seen above");
  std::u16string Text;
  // The separator comes before every note but the first, giving for example "delayed, seen above".
  for (const std::u16string& Note : Notes) Text += (Text.empty() ? u"" : u", ") + Note;
  return Text;
}

std::u16string TDependencyTree::Label(std::size_t Node) const {
  std::u16string Text = Cell(Node, TTreeColumn::tcModule);
  const std::u16string Note = Cell(Node, TTreeColumn::tcNote);
  if (!Note.empty()) Text += u" - " + Note;
  return Text;
}

std::u16string TDependencyTree::Tip(std::size_t Node) const {
  const inspect::TLoadModule& Module = FCheck->Modules[FNodes[Node].Module];
  std::u16string Text = Module.Path.empty()
                            ? Cell(Node, TTreeColumn::tcModule) + u": " + NotFoundWords(Module)
                            : Module.Path;
  // The root and modules without a file get no "Found" line.
  if (FNodes[Node].Parent != kNoNode && !Module.Path.empty()) {
    Text += u"\nFound: " + Cell(Node, TTreeColumn::tcFound);
  }
  const std::u16string Note = Cell(Node, TTreeColumn::tcNote);
  if (!Note.empty()) Text += u"\n" + Note;
  // A node with a fault of its own already has it in the note; this line is for nodes marked only
  // because of something beneath them.
  if (FNodes[Node].Marked && !FNodes[Node].Fault)
    Text += u"\nLeads to an import that does not resolve";
  return Text;
}

std::shared_ptr<const inspect::TListingTable> TDependencyTree::ImportsOf(std::size_t Index) const {
  auto Table = std::make_shared<TRowsTable>(inspect::ColumnInfos(kImportColumns));
  const TDependencyNode& Node = FNodes[Index];
  // The root gets a table with columns and no rows, so the result is never null.
  if (Node.Edge == kNoNode) return Table;
  const inspect::TLoadEdge& Edge = FCheck->Edges[Node.Edge];
  // An import by ordinal is named from the exporter's own table, as the imports listing does.
  std::unordered_map<std::u16string, std::u16string> NameOfOrdinal;
  if (const auto Exports = ModuleExports(Node.Module)) {
    const auto Ordinal = PlaceOf(*Exports, TTableColumn::tcOrdinal);
    const auto Name = PlaceOf(*Exports, TTableColumn::tcName);
    // If either column is absent the map stays empty, and imports by ordinal show as "Ordinal 7".
    // When an ordinal occurs twice, emplace keeps the first name.
    for (std::size_t Row = 0; Ordinal && Name && Row < Exports->RowCount(); ++Row) {
      NameOfOrdinal.emplace(Exports->Cell(Row, *Ordinal), Exports->Cell(Row, *Name));
    }
  }
  for (const inspect::TEdgeFunction& Function : Edge.Functions) {
    std::u16string Shown = Function.Name;
    if (Function.Ordinal) {
      // The keys are the text of the exporter's ordinal cells, so a match needs those cells to be
      // plain decimal, as Number writes them.
      const auto Named = NameOfOrdinal.find(Number(*Function.Ordinal));
      Shown = Named != NameOfOrdinal.end() && !Named->second.empty()
                  ? Named->second
                  : u"Ordinal " + Number(*Function.Ordinal);
    } else if (FReadable && names::MayBeMangled(Function.Name)) {
      std::u16string Readable;
      // A name that does not unmangle is shown as stored.
      if (names::UnmangleSymbol(Function.Name, Readable) != names::TNameMangling::nmNone) {
        Shown = std::move(Readable);
      }
    }
    // The last argument marks the row when the import does not resolve. The stored name goes in
    // beside the shown one, which may be unmangled or taken from the exporter.
    Table->AddRow({std::move(Shown), Function.Name,
                   Function.Ordinal ? Number(*Function.Ordinal) : std::u16string(),
                   Function.Hint ? Number(*Function.Hint) : std::u16string(),
                   Edge.Delayed ? u"delay" : u"import", WhyText(Function)},
                  Function.Missing.has_value());
  }
  return Table;
}

std::shared_ptr<const inspect::TListingTable> TDependencyTree::ExportsOf(std::size_t Index) const {
  const TDependencyNode& Node = FNodes[Index];
  const std::shared_ptr<const inspect::TListingTable> Exports = ModuleExports(Node.Module);
  if (!Exports) return nullptr;
  // "Used" goes in front, so the exporter's column C ends up at C + 1.
  std::vector<inspect::TColumnInfo> Columns =
      inspect::ColumnInfos(std::array{TTableColumn::tcUsed});
  const auto& Own = Exports->Columns();
  Columns.insert(Columns.end(), Own.begin(), Own.end());
  auto Table = std::make_shared<TRowsTable>(std::move(Columns));
  std::unordered_set<std::u16string> Names;
  std::unordered_set<std::uint16_t> Ordinals;
  // The root has no edge, so both sets stay empty and no export is shown as used.
  if (Node.Edge != kNoNode) {
    for (const inspect::TEdgeFunction& Function : FCheck->Edges[Node.Edge].Functions) {
      if (Function.Ordinal) {
        Ordinals.insert(*Function.Ordinal);
      } else {
        Names.insert(Function.Name);
      }
    }
  }
  const auto Stored = PlaceOf(*Exports, TTableColumn::tcStoredName);
  const auto Ordinal = PlaceOf(*Exports, TTableColumn::tcOrdinal);
  for (std::size_t Row = 0; Row < Exports->RowCount(); ++Row) {
    std::vector<std::u16string> Cells;
    Cells.reserve(Own.size() + 1);
    // Names are matched as stored, exact in case, since the shown name may be unmangled. An export
    // whose name does not match can still be used through its ordinal, which is tried next.
    bool Used = Stored && Names.count(Exports->Cell(Row, *Stored)) > 0;
    if (!Used && Ordinal) {
      const std::optional<std::uint64_t> Value = Exports->Number(Row, *Ordinal);
      // The range test has to come before the cast: 65543 narrowed to 16 bits would become 7 and
      // match an import of ordinal 7.
      Used = Value && *Value <= 0xFFFF && Ordinals.count(static_cast<std::uint16_t>(*Value)) > 0;
    }
    Cells.push_back(Used ? u"yes" : u"");
    for (std::size_t C = 0; C < Own.size(); ++C) Cells.push_back(Exports->Cell(Row, C));
    Table->AddRow(std::move(Cells));
  }
  return Table;
}

std::u16string TDependencyTree::ImportsHeading(std::size_t Index) const {
  const TDependencyNode& Node = FNodes[Index];
  if (Node.Edge == kNoNode) return u"Imported functions: select a module under the checked file";
  const inspect::TLoadEdge& Edge = FCheck->Edges[Node.Edge];
  // A node with an edge also has a parent, as Build sets both together, so Node.Parent is a valid
  // index here.
  const std::u16string Parent = Cell(Node.Parent, TTreeColumn::tcModule);
  if (Edge.Forwarded) {
    return u"Reached from " + Parent + u" through its forwarders: nothing imported by name";
  }
  std::u16string Text = u"Imported by " + Parent + u" from " + Edge.Library + u": " +
                        CountOf(Edge.Functions.size(), u"function", u"functions");
  // The second count is left out when everything resolves.
  if (const std::size_t Missing = MissingOn(Edge)) {
    Text += u", " + CountOf(Missing, u"does not resolve", u"do not resolve");
  }
  return Text;
}

std::u16string TDependencyTree::ExportsHeading(std::size_t Index) const {
  const TDependencyNode& Node = FNodes[Index];
  const std::u16string Name = Cell(Index, TTreeColumn::tcModule);
  // The root is excepted, so its heading always goes by its export table.
  if (Node.Parent != kNoNode && PathOf(Index).empty()) {
    return Name +
           (FCheck->Modules[Node.Module].NotChecked ? u" was not checked" : u" was not found");
  }
  const auto Exports = ModuleExports(Node.Module);
  // A null table is told apart from one with no rows, which reads as "Exports of NAME: 0".
  if (!Exports) return u"Exports of " + Name + u": cannot be read";
  return u"Exports of " + Name + u": " + Number(Exports->RowCount());
}

std::size_t TDependencyTree::FirstFault() const {
  // The search follows the shown order, not node numbers: a fault deep under the first child is
  // shown before one on the second child, though its number is higher. The fallback of 0 is the
  // root, and names no node if the check had no modules.
  for (const std::size_t Node : FPreorder) {
    if (FNodes[Node].Fault) return Node;
  }
  return 0;
}

std::size_t TDependencyTree::LoadTimeMissing() const {
  // Counted from the check's own list, not from the nodes, so the layout of the tree has no effect
  // on the number.
  return static_cast<std::size_t>(
      std::count_if(FCheck->Missing.begin(), FCheck->Missing.end(),
                    [](const inspect::TMissingImport& Missing) { return !Missing.Delayed; }));
}

std::size_t TDependencyTree::DelayedMissing() const {
  // Each missing import is either load-time or delayed, so the rest are the delayed ones.
  return FCheck->Missing.size() - LoadTimeMissing();
}

namespace {

// What stops the load, or that nothing does.
std::u16string LoadTimeVerdict(const inspect::TLoadCheck& Check) {
  // The order of the tests below sets the verdict: unresolved load-time imports first, then
  // unreadable modules, then libraries not checked, and success only after those. With 2
  // unresolved imports and 1 unreadable module, only the 2 imports are reported.
  std::size_t LoadTime = 0;
  std::size_t Delayed = 0;
  for (const inspect::TMissingImport& Missing : Check.Missing)
    ++(Missing.Delayed ? Delayed : LoadTime);
  std::size_t Unreadable = 0;
  for (const inspect::TLoadModule& Module : Check.Modules) {
    // An unreadable module that is delayed does not count against the load.
    if (!Module.Error.empty() && !Module.Delayed) ++Unreadable;
  }
  if (LoadTime > 0) {
    return u"Status: Will not load: " +
           CountOf(LoadTime, u"import does not resolve.", u"imports do not resolve.");
  }
  if (Unreadable > 0) {
    return u"Status: Will not load: " +
           CountOf(Unreadable, u"module cannot be read.", u"modules cannot be read.");
  }
  // Delayed libraries are left out here too, so one that was not checked does not make the verdict
  // unknown.
  const std::size_t NotChecked = static_cast<std::size_t>(
      std::count_if(Check.NotChecked.begin(), Check.NotChecked.end(),
                    [](const inspect::TUncheckedLibrary& Library) { return !Library.Delayed; }));
  if (NotChecked > 0) {
    return u"Status: Not known whether it loads: " +
           CountOf(NotChecked, u"library not checked (", u"libraries not checked (") +
           Check.NotCheckedWhy + u").";
  }
  // Reached only when no load-time import is missing, so unresolved delayed imports qualify the
  // success without overturning it.
  if (Delayed > 0) {
    return u"Status: Loads: every load-time import resolves (" +
           CountOf(Delayed, u"delayed one does not).", u"delayed ones do not).");
  }
  return u"Status: Loads: every import resolves.";
}

}  // namespace

// The verdict, and the system that gave it.
std::u16string LoadVerdict(const inspect::TLoadCheck& Check) {
  std::u16string Verdict = LoadTimeVerdict(Check);
  // The system is added whatever the verdict, and left out when the check names none.
  if (!Check.System.empty()) Verdict += u" Checked against " + Check.System + u".";
  return Verdict;
}

}  // namespace lintwell::viewer
