#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::reader {
class TExportSlotNames;
}  // namespace lintwell::reader

namespace lintwell::inspect {

// The forwarder notes for a set of names known in advance, answered from an image's export
// table without building its list: a name finds the lowest slot whose name, or name without a
// trailing "A" or "W", equals it. One pass over the slots' names, read from the file and
// decoded only when not ASCII, answers every name.
class TForwarderQueries {
 public:
  // NameAt(Position) gives the names that will be asked for, Count of them, while this is made.
  TForwarderQueries(const reader::TExportSlotNames& Exports, std::size_t Count,
                    const std::function<std::u16string_view(std::size_t)>& NameAt);

  // The forwarder string of the export that Names[Position] finds; null when it finds none or
  // one that is no forwarder, and for the empty name.
  const std::u16string* Find(std::size_t Position) const;

  // No position, slot or note.
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

 private:
  // Turns the lowest slot that answers each first position into its forwarder note.
  void KeepNotes(const reader::TExportSlotNames& Exports, std::vector<std::uint32_t> Answers);

  // Per position, the first position asked for the same name (kNone for the empty name).
  std::vector<std::uint32_t> FFirstAsked;
  // Per first position, an index into FNotes, or kNone.
  std::vector<std::uint32_t> FNoteOf;
  std::vector<std::u16string> FNotes;
};

}  // namespace lintwell::inspect
