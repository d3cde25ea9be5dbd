// Google Benchmark case for the dependency view: the model of a load tree of 10,000 modules
// built, and every node of it expanded (each node's label and tip made, as a tree view asks for
// them when all is expanded).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "inspect/LoadTree.h"
#include "viewer/DependencyTree.h"

namespace {

using lintwell::inspect::TEdgeFunction;

// Each module imports the next four (by ten functions each, one of every hundred missing) and
// the checked file's first DLL: 50,000 edges, most of them to a module met again.
std::shared_ptr<const lintwell::inspect::TLoadCheck> LargeCheck(std::size_t Modules) {
  auto Check = std::make_shared<lintwell::inspect::TLoadCheck>();
  Check->Checked = true;
  Check->Modules.resize(Modules);
  for (std::size_t I = 0; I < Modules; ++I) {
    const std::string Name = "module" + std::to_string(I) + ".dll";
    Check->Modules[I].Library.assign(Name.begin(), Name.end());
    Check->Modules[I].Path = u"/app/" + Check->Modules[I].Library;
  }
  std::size_t Count = 0;
  for (std::size_t I = 0; I < Modules; ++I) {
    for (const std::size_t To : {I + 1, I + 2, I + 3, I + 4, std::size_t{1}}) {
      if (To >= Modules || To == I) continue;
      lintwell::inspect::TLoadEdge Edge{I, To, Check->Modules[To].Library, false, false, {}};
      for (int F = 0; F < 10; ++F) {
        TEdgeFunction Function;
        Function.Name = u"Function" + std::u16string(1, static_cast<char16_t>(u'A' + F));
        if (++Count % 100 == 0)
          Function.Missing = lintwell::inspect::TMissingReason::mrExportNotFound;
        Edge.Functions.push_back(std::move(Function));
      }
      Check->Edges.push_back(std::move(Edge));
    }
  }
  return Check;
}

void BM_DependencyTreeExpandAll(benchmark::State& State) {
  const auto Check = LargeCheck(static_cast<std::size_t>(State.range(0)));
  std::size_t Nodes = 0;
  for (auto _ : State) {
    const lintwell::viewer::TDependencyTree Tree(
        Check, lintwell::viewer::TDependencyTree::TExportTables{}, true);
    std::size_t Text = 0;
    for (const std::size_t Node : Tree.ShownOrder()) {
      Text += Tree.Label(Node).size() + Tree.Tip(Node).size();
    }
    Nodes = Tree.NodeCount();
    benchmark::DoNotOptimize(Text);
  }
  State.counters["modules"] = static_cast<double>(State.range(0));
  State.counters["nodes"] = static_cast<double>(Nodes);
}

}  // namespace

BENCHMARK(BM_DependencyTreeExpandAll)->Arg(10000)->Unit(benchmark::kMillisecond);
