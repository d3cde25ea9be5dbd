// Opens the input as a PE image and runs both inspection modes with both options on, each
// listing then made a table, sorted by each column and written as tsv and csv, then checks its
// load tree (as a table too) (the search, the binding of every import, forwarders followed). The
// input may carry a second file after a four-byte length prefix: it is placed beside the first as
// FUZZLIB.DLL, so that imports by ordinal are named from a fuzzed library too. The two files
// (or the one against itself) are then compared in both modes (the diff's pairing, each
// change's line) and the first one's module-definition file is written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "inspect/ChangeLines.h"
#include "inspect/FileListing.h"
#include "inspect/ListingDiff.h"
#include "inspect/ListingTable.h"
#include "inspect/LoadTree.h"
#include "inspect/ModuleDefinition.h"
#include "platform/Utf8.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path Path = [] {
    const fs::path Base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path Made = Base / ("lintwell-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Made);
    return Made;
  }();
  return Path;
}

void Write(const fs::path& Path, const std::uint8_t* Data, std::size_t Size) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

// Sorts the table by each column both ways, filters it, and writes its text in both forms.
std::size_t Table(std::shared_ptr<const lintwell::inspect::TListingTable> Rows) {
  lintwell::inspect::TTableOrder Order(Rows);
  std::size_t Total = 0;
  for (std::size_t Column = 0; Column < Rows->Columns().size(); ++Column) {
    for (const bool Ascending : {true, false}) {
      Order.SortBy(Column, Ascending);
      Total += Order.Count();
    }
  }
  Order.SetFilter(u"a");
  Order.SetFilter(u"");
  std::vector<std::size_t> Shown;
  for (std::size_t I = 0; I < Order.Count(); ++I) Shown.push_back(Order.RowAt(I));
  for (const auto Format :
       {lintwell::inspect::TTableFormat::tfTsv, lintwell::inspect::TTableFormat::tfCsv}) {
    Total += lintwell::inspect::TableText(*Rows, Shown, Format).size();
  }
  return Total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::size_t FirstSize = Size;
  if (Size >= 4) {
    std::uint32_t Prefix = 0;
    std::memcpy(&Prefix, Data, 4);
    if (Prefix <= Size - 4) {
      FirstSize = Prefix;
      Data += 4;
      Size -= 4;
    }
  }
  const fs::path Image = Folder() / "target.exe";
  Write(Image, Data, FirstSize);
  if (FirstSize < Size) {
    Write(Folder() / "FUZZLIB.DLL", Data + FirstSize, Size - FirstSize);
  } else {
    std::error_code Ignored;
    fs::remove(Folder() / "FUZZLIB.DLL", Ignored);
  }
  const std::u16string Name = lintwell::platform::Utf8ToUtf16(Image.string());
  const lintwell::inspect::TRunOptions Options;
  for (const auto Mode :
       {lintwell::inspect::TInspectMode::imExports, lintwell::inspect::TInspectMode::imImports}) {
    const auto Result = std::make_shared<const lintwell::inspect::TInspection>(
        lintwell::inspect::Inspect(Name, Mode, Options));
    std::size_t Total = 0;
    for (const auto& Entry : Result->Entries) Total += Entry.Text().size();
    // An ARM64X input's EC view, made from its dynamic value relocations, is listed beside.
    if (Result->EcView != nullptr) {
      for (const auto& Entry : Result->EcView->Entries) Total += Entry.Text().size();
    }
    Total += Table(lintwell::inspect::MakeListingTable(Result, Mode));
    (void)Total;
  }
  // Only the fuzzed files' folder is searched: no system folder, so that every library the tree
  // reaches comes from the input.
  lintwell::inspect::TLoadTreeChecker Checker(lintwell::inspect::TLoadTreeOptions{});
  const auto Check = std::make_shared<const lintwell::inspect::TLoadCheck>(Checker.Check(Name));
  (void)Table(lintwell::inspect::MakeDependencyTable(Check));
  const std::u16string Library =
      lintwell::platform::Utf8ToUtf16((Folder() / "FUZZLIB.DLL").string());
  const std::u16string Other = FirstSize < Size ? Library : Name;
  for (const auto Mode :
       {lintwell::inspect::TInspectMode::imExports, lintwell::inspect::TInspectMode::imImports}) {
    const lintwell::inspect::TListingDiff Diff = lintwell::inspect::DiffFiles(Name, Other, Mode);
    std::size_t Total = lintwell::inspect::DiffText(Diff).size();
    if (Mode == lintwell::inspect::TInspectMode::imExports &&
        Diff.Old.Outcome == lintwell::inspect::TInspectionOutcome::ioListed) {
      Total += lintwell::inspect::ModuleDefinition(Diff.Old, u"target.dll", true).size();
    }
    (void)Total;
  }
  return 0;
}
