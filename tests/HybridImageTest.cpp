#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/LoadTree.h"
#include "platform/Utf8.h"
#include "reader/HybridMetadata.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell {
namespace {

using reader::TMachine;
using reader::TPeTarget;
using testing::PatchU16;
using testing::PatchU32;
using testing::TTempFile;

std::filesystem::path Fixture(const char* Name) { return testing::FixtureDirectory() / Name; }

std::vector<std::uint8_t> Bytes(const std::filesystem::path& Path) {
  const std::string All = testing::ReadAll(Path);
  return {All.begin(), All.end()};
}

std::uint32_t LoadU32(const std::vector<std::uint8_t>& File, std::uint64_t Offset) {
  std::uint32_t Value = 0;
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | File[Offset + static_cast<unsigned>(I)];
  return Value;
}

std::vector<std::u16string> Lines(const inspect::TInspection& Inspection) {
  std::vector<std::u16string> Result;
  for (const inspect::TListedEntry& Entry : Inspection.Entries) Result.push_back(Entry.Text());
  return Result;
}

// Each machine as the file header and the load configuration tell it, and the width it gives.
TEST(HybridImageTest, TheMachineIsReadOnceFromHeaderAndLoadConfiguration) {
  struct TCase {
    const char* File;
    TMachine Machine;
    TPeTarget Target;
  };
  for (const TCase& Case : {TCase{"arm64/armlib.dll", TMachine::maArm64, TPeTarget::taWin64},
                            TCase{"arm64ec/armlib.dll", TMachine::maArm64EC, TPeTarget::taWin64},
                            TCase{"arm64x/hybrid.dll", TMachine::maArm64X, TPeTarget::taWin64},
                            TCase{"arm/armlib.dll", TMachine::maArm, TPeTarget::taWin32},
                            TCase{"exports64.dll", TMachine::maX64, TPeTarget::taWin64},
                            TCase{"exports32.dll", TMachine::maX86, TPeTarget::taWin32}}) {
    const auto Image = reader::CreatePeImageForFile(testing::PathText(Fixture(Case.File)));
    ASSERT_TRUE(Image->StatusOK()) << Case.File;
    EXPECT_EQ(Image->Machine(), Case.Machine) << Case.File;
    EXPECT_EQ(Image->Target(), Case.Target) << Case.File;
    EXPECT_EQ(Image->EcView() != nullptr, Case.Machine == TMachine::maArm64X) << Case.File;
  }
}

// Both views of an ARM64X file: the native one as stored, the EC one beside it, each with its
// own exports; a file whose only exports are the EC view's still shows them.
TEST(HybridImageTest, AnArm64XFileListsItsNativeViewWithItsEcViewBeside) {
  const auto Hybrid = inspect::Inspect(testing::PathText(Fixture("arm64x/hybrid.dll")),
                                       inspect::TInspectMode::imExports);
  ASSERT_EQ(Hybrid.Outcome, inspect::TInspectionOutcome::ioListed);
  EXPECT_EQ(Lines(Hybrid), (std::vector<std::u16string>{u"NativeOnly", u"Shared"}));
  ASSERT_NE(Hybrid.EcView, nullptr);
  EXPECT_EQ(Hybrid.EcView->Machine, TMachine::maArm64EC);
  EXPECT_EQ(Lines(*Hybrid.EcView),
            (std::vector<std::u16string>{u"", u"", u"", u"EcData", u"EcOnly", u"Shared"}));
  EXPECT_EQ(inspect::EcViewNote(Hybrid, inspect::TInspectMode::imExports),
            u"EC view (x64 and ARM64EC processes): 6 exports");
  // The count line (the viewer's too) names the machine and the view shown.
  EXPECT_EQ(inspect::FormatCount(Hybrid.StatusFormat, Hybrid.Entries.size()),
            u"[2] Exported Functions (ARM64X, native view; EC view: 6 exports)");

  const auto EcOnly =
      inspect::Inspect(testing::PathText(Fixture("arm64x/econly.dll")),
                       inspect::TInspectMode::imImports, {}, nullptr, inspect::TViewChoice::vcEc);
  EXPECT_EQ(EcOnly.View, inspect::TImageView::ivEc);
  EXPECT_EQ(EcOnly.EcView, nullptr);
  EXPECT_EQ(Lines(EcOnly), (std::vector<std::u16string>{u"kernel32.dll-->GetTickCount"}));

  const auto NotHybrid = inspect::Inspect(testing::PathText(Fixture("arm64/armlib.dll")),
                                          inspect::TInspectMode::imExports, {}, nullptr,
                                          inspect::TViewChoice::vcNative);
  EXPECT_EQ(NotHybrid.Outcome, inspect::TInspectionOutcome::ioFailed);
  EXPECT_EQ(NotHybrid.Failure, u"the file is ARM64: only an ARM64X file has native and EC views");
}

// Hostile hybrid metadata: a clear failure of the EC view, or the stored view alone, never a
// crash or a runaway. Offsets are from the start of hybrid.dll's dynamic value relocation
// table: {Version, Size}, the ARM64X record {Symbol, BaseRelocSize}, its block {PageRVA,
// BlockSize}, then the entries: the machine's value (0x8664) at 30, the export directory's RVA
// at 34.
struct THostileCase {
  const char* Title;
  std::function<void(std::vector<std::uint8_t>&, std::uint64_t Table)> Damage;
  // Empty: the EC view is made (and lists, or fails to list, as ListFailure says).
  const char16_t* ViewFailure;
  const char16_t* ListFailure = u"";
};

class HybridHostileTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HybridHostileTest, FailsTheEcViewClearlyAndKeepsTheNativeOne) {
  const std::filesystem::path Source = Fixture("arm64x/hybrid.dll");
  const auto Original = reader::CreatePeImageForFile(testing::PathText(Source));
  const auto Table = reader::FindDynamicRelocations(Original->LoadedImage());
  ASSERT_TRUE(Table.has_value());
  std::vector<std::uint8_t> File = Bytes(Source);
  GetParam().Damage(File, Table->Offset);
  const TTempFile Damaged(File, "hybrid.dll");
  const auto Listing = inspect::Inspect(Damaged.Name(), inspect::TInspectMode::imExports);
  ASSERT_EQ(Listing.Outcome, inspect::TInspectionOutcome::ioListed);
  EXPECT_EQ(Lines(Listing), (std::vector<std::u16string>{u"NativeOnly", u"Shared"}));
  if (GetParam().ViewFailure == nullptr) {
    EXPECT_EQ(Listing.Machine, TMachine::maArm64);
    EXPECT_EQ(Listing.EcView, nullptr);
    EXPECT_EQ(Listing.EcViewFailure, u"");
  } else if (std::u16string(GetParam().ViewFailure).empty()) {
    ASSERT_NE(Listing.EcView, nullptr);
    EXPECT_EQ(Listing.EcView->Failure, GetParam().ListFailure);
  } else {
    EXPECT_EQ(Listing.EcView, nullptr);
    EXPECT_EQ(Listing.EcViewFailure, GetParam().ViewFailure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HybridHostileTest,
    ::testing::Values(
        THostileCase{"TableCutShort", [](auto& F, auto T) { PatchU32(F, T + 4, 0x7FFFFFF0); },
                     u"no EC view: the dynamic value relocation table is cut short"},
        // A table of a version the reader does not know holds no ARM64X record it can read:
        // the file is read as the ARM64 image it says it is.
        THostileCase{"UnknownVersion", [](auto& F, auto T) { PatchU32(F, T, 2); }, nullptr},
        THostileCase{"RecordOfHugeSize", [](auto& F, auto T) { PatchU32(F, T + 16, 0xFFFFFFF0); },
                     u"no EC view: a dynamic value relocation record gives its size as "
                     u"0xFFFFFFF0, more than its table holds"},
        THostileCase{"BlockOfSizeZero", [](auto& F, auto T) { PatchU32(F, T + 24, 0); },
                     u"no EC view: an ARM64X fixup block gives its size as 0x0, which its record "
                     u"cannot hold"},
        THostileCase{"FixupOutsideTheImage",
                     [](auto& F, auto T) { PatchU32(F, T + 20, 0x7FFFF000); },
                     u"no EC view: an ARM64X fixup at RVA 0x7FFFF07C lies outside the image"},
        THostileCase{"FixupRewritesTheMachine",
                     [](auto& F, auto T) { PatchU16(F, T + 30, 0xAA64); },
                     u"no EC view: the ARM64X fixups make its machine 0xAA64, not x64"},
        THostileCase{"FixupRewritesTheMachineToAnotherWidth",
                     [](auto& F, auto T) { PatchU16(F, T + 30, 0x014C); },
                     u"no EC view: damaged header: the optional header's magic 0x020B (PE32+) "
                     u"contradicts the machine 0x014C, whose images are PE32"},
        // The EC export directory moved 8 bytes on: its counts are other fields' RVAs.
        THostileCase{"FixupRewritesTheExportDirectoryToADamagedOne",
                     [](auto& F, auto T) { PatchU32(F, T + 34, LoadU32(F, T + 34) + 8); }, u"",
                     u"The export address table does not fit in the file"}),
    [](const auto& Info) { return std::string(Info.param.Title); });

// The load check binds by the importer's process: ARM64 programs bind ARM64 DLLs (and the
// native view of ARM64X ones), x64 and ARM64EC programs x64, ARM64EC and the EC view of ARM64X
// DLLs; a candidate no view of which fits is passed over. No system folder serves ARM64
// processes: their system DLLs are not checked, and the report says so.
TEST(HybridImageTest, TheLoadCheckBindsByTheImportersProcess) {
  const std::filesystem::path Folder = testing::MakeTempDirectory();
  const auto Copy = [&](const char* From, const char* To) {
    std::filesystem::copy_file(Fixture(From), Folder / To);
  };
  Copy("arm64ec/armprog.exe", "ecprog.exe");
  Copy("arm64/armprog.exe", "armprog.exe");
  // Beside both programs: the ARM64 build of armlib.dll, which only the ARM64 one can load.
  Copy("arm64/armlib.dll", "armlib.dll");
  inspect::TLoadTreeOptions Options;
  Options.SystemFolders64 = {testing::PathText(Folder / "none")};
  // The checker keeps its modules mapped until it goes, and Windows removes no mapped file.
  {
    inspect::TLoadTreeChecker Checker(Options);
    const inspect::TLoadCheck Arm = Checker.Check(testing::PathText(Folder / "armprog.exe"));
    ASSERT_TRUE(Arm.Checked);
    EXPECT_TRUE(Arm.Missing.empty());
    ASSERT_EQ(Arm.NotChecked.size(), 1u);
    EXPECT_EQ(Arm.NotChecked[0].Library, u"KERNEL32.dll");
    EXPECT_TRUE(Arm.NotChecked[0].Delayed);
    EXPECT_EQ(Arm.NotCheckedWhy, u"no system folder for ARM64 processes");
    // Only a delay import is not checked: the program loads.
    EXPECT_TRUE(Arm.Loads());
    const inspect::TLoadCheck Ec = Checker.Check(testing::PathText(Folder / "ecprog.exe"));
    ASSERT_TRUE(Ec.Checked);
    std::vector<std::u16string> Missing;
    for (const inspect::TMissingImport& Import : Ec.Missing) Missing.push_back(Import.Library);
    EXPECT_EQ(Missing, (std::vector<std::u16string>{u"armlib.dll", u"KERNEL32.dll"}));
    // Found nowhere: the system checked against lacks it.
    EXPECT_EQ(Ec.Missing[1].Detail, inspect::LacksLibraryText(Checker.System()));
    EXPECT_TRUE(Ec.NotChecked.empty());
    // An ARM64X DLL checked as each of its views: the native one's KERNEL32 import is not
    // checked, so whether it loads is not known; the EC one's is looked for where x64 DLLs are.
    Copy("arm64x/hybrid.dll", "hybrid.dll");
    const std::u16string Hybrid = testing::PathText(Folder / "hybrid.dll");
    const inspect::TLoadCheck Native = Checker.Check(Hybrid, inspect::TViewChoice::vcNative);
    EXPECT_EQ(Native.Machine, TMachine::maArm64X);
    EXPECT_EQ(Native.View, inspect::TImageView::ivNative);
    ASSERT_EQ(Native.NotChecked.size(), 1u);
    EXPECT_FALSE(Native.NotChecked[0].Delayed);
    EXPECT_FALSE(Native.Loads());
    const inspect::TLoadCheck Ec64 = Checker.Check(Hybrid, inspect::TViewChoice::vcEc);
    EXPECT_EQ(Ec64.View, inspect::TImageView::ivEc);
    EXPECT_TRUE(Ec64.NotChecked.empty());
    ASSERT_EQ(Ec64.Missing.size(), 1u);
    EXPECT_EQ(Ec64.Missing[0].Reason, inspect::TMissingReason::mrLibraryNotFound);
    const inspect::TLoadCheck NotHybrid =
        Checker.Check(testing::PathText(Folder / "armlib.dll"), inspect::TViewChoice::vcEc);
    EXPECT_FALSE(NotHybrid.Checked);
    EXPECT_EQ(NotHybrid.Failure, u"the file is ARM64: only an ARM64X file has native and EC views");
  }
  std::filesystem::remove_all(Folder);
}

// A CHPE pointer outside the image is no CHPE metadata: the x64 header is read as it stands.
TEST(HybridImageTest, AChpePointerOutsideTheImageLeavesAnX64Image) {
  const std::filesystem::path Source = Fixture("arm64ec/armlib.dll");
  const auto Original = reader::CreatePeImageForFile(testing::PathText(Source));
  ASSERT_EQ(Original->Machine(), TMachine::maArm64EC);
  const auto Directory = Original->GetDirectories(10);
  const auto Config = Original->RvaToVa(Directory.VirtualAddress);
  ASSERT_TRUE(Config.has_value());
  std::vector<std::uint8_t> File = Bytes(Source);
  PatchU32(File, *Config + 200, 0xFFFFF000);
  PatchU32(File, *Config + 204, 0x7FFF);
  const TTempFile Damaged(File, "armlib.dll");
  const auto Image = reader::CreatePeImageForFile(Damaged.Name());
  ASSERT_TRUE(Image->StatusOK());
  EXPECT_EQ(Image->Machine(), TMachine::maX64);
  EXPECT_EQ(Image->ExportList().Count(), 13);
}

}  // namespace
}  // namespace lintwell
