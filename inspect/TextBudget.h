#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lintwell::inspect {

// How much text may be made from files of FileBytes bytes in all. Entries may share one long
// name or forwarder string many times over, and each line made of them repeats it: the reader
// shares the text, but lines shown, saved, printed or written as JSON would not. Real files give
// far less text than their own size; eight characters per byte of the file, and 8 Mi more for
// small files, leave a wide margin while keeping memory, time and output within a fixed multiple
// of the file. Listings, tables' signatures, .def files, diffs and load checks all keep to it.
std::uint64_t TextBound(std::uint64_t FileBytes);

// The text of one listing, .def file, diff or load check, counted as it is made against
// TextBound.
class TTextBudget {
 public:
  // What names the text in the failure: "listed lines" fails as "The listed lines repeat more
  // text than the file holds"; with Files, "... than the files hold".
  TTextBudget(std::uint64_t FileBytes, std::string What, bool Files = false);
  // The same with What made only once the text fails: for budgets made often and rarely spent.
  TTextBudget(std::uint64_t FileBytes, std::function<std::string()> MakeWhat, bool Files = false);

  // Counts a line of Characters characters, its end too (empty lines are not free); past the
  // bound fails with reader::EPeImageError.
  void Take(std::uint64_t Characters);
  // The same without failing: false, and nothing counted, once the line does not fit.
  bool TryTake(std::uint64_t Characters);
  // The failure's message.
  std::u16string Failure() const;

 private:
  // What the failure names.
  std::string What() const;

  std::uint64_t FLeft;
  std::string FWhat;
  std::function<std::string()> FMakeWhat;
  bool FFiles;
};

}  // namespace lintwell::inspect
