// lintwell-cli: lists what a PE file exports or imports, and unmangles names.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "reader/ExportQueries.h"
#include "reader/ImportQueries.h"
#include "reader/OpenFailure.h"
#include "reader/PeImage.h"
#include "reader/StringList.h"
#include "reader/Unmangle.h"

namespace {

using lintwell::platform::Utf16ToUtf8;
using lintwell::platform::Utf8ToUtf16;

constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

void ReportFailure(const std::string& File, const std::string& Why) {
  std::cerr << "lintwell-cli: " << File << ": " << Why << '\n';
}

enum class TListing : std::uint8_t { Exports, Imports };

// Prints one entry per line of what the reader collects for File.
int ListFile(const std::string& File, TListing Listing) {
  const std::u16string Name = Utf8ToUtf16(File);
  lintwell::reader::TStringList Names;
  try {
    const bool Listed = Listing == TListing::Exports
                            ? lintwell::reader::CollectExportedNames(Name, Names)
                            : lintwell::reader::CollectImportedNames(Name, Names, u"",
                                                                     /*IncludeLibraryNames=*/true);
    if (!Listed) {
      const auto Image = lintwell::reader::CreatePeImageForFile(Name);
      ReportFailure(File, Utf16ToUtf8(lintwell::reader::DescribeOpenFailure(*Image)));
      return kExitFileFailed;
    }
  } catch (const std::exception& Error) {
    ReportFailure(File, Error.what());
    return kExitFileFailed;
  }
  std::string Out;
  for (int I = 0; I < Names.Count(); ++I) {
    Out += Utf16ToUtf8(Names.Strings(I));
    Out += '\n';
  }
  std::fwrite(Out.data(), 1, Out.size(), stdout);
  return kExitOk;
}

const char* ManglingName(lintwell::reader::TNameMangling Mangling) {
  switch (Mangling) {
    case lintwell::reader::TNameMangling::nmBorland:
      return "nmBorland";
    case lintwell::reader::TNameMangling::nmMicrosoft:
      return "nmMicrosoft";
    case lintwell::reader::TNameMangling::nmNone:
      break;
  }
  return "nmNone";
}

// One line per name: the scheme that applied, a tab, the readable text.
int UnmangleNames(const std::vector<std::string>& Names) {
  std::string Out;
  for (const std::string& Name : Names) {
    std::u16string Text;
    const auto Mangling = lintwell::reader::UnmangleSymbol(Utf8ToUtf16(Name), Text);
    Out += ManglingName(Mangling);
    Out += '\t';
    Out += Utf16ToUtf8(Text);
    Out += '\n';
  }
  std::fwrite(Out.data(), 1, Out.size(), stdout);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App App{"Lists what a Windows PE file (EXE, DLL, driver) exports or imports.",
               "lintwell-cli"};
  App.set_version_flag("--version", std::string("lintwell-cli ") + LINTWELL_VERSION);
  App.require_subcommand(1);
  std::string File;
  CLI::App* Exports =
      App.add_subcommand("exports", "Print the exported function names, one per line");
  Exports->add_option("FILE", File, "The PE file to read")->required();
  CLI::App* Imports = App.add_subcommand(
      "imports", "Print the imported functions as library=function, one per line, by name");
  Imports->add_option("FILE", File, "The PE file to read")->required();
  std::vector<std::string> Names;
  CLI::App* Unmangle = App.add_subcommand(
      "unmangle", "Print the readable form of each mangled name: scheme, a tab, the text");
  Unmangle->add_option("NAME", Names, "Names as stored in export or import tables")->required();
  try {
    App.parse(argc, argv);
  } catch (const CLI::ParseError& Error) {
    const int Code = App.exit(Error);
    return Error.get_exit_code() == 0 ? Code : kExitUsage;
  }
  if (Unmangle->parsed()) return UnmangleNames(Names);
  return ListFile(File, Imports->parsed() ? TListing::Imports : TListing::Exports);
}
