#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lintwell::testing {

// A PE32+ image whose import table has Descriptors descriptors, all naming the same library and
// the same one-function thunk array (20 bytes of file per descriptor).
std::vector<std::uint8_t> MakeManyDescriptors(std::uint32_t Descriptors);

// A PE32 image whose Descriptors import descriptors each point into one shared run of Thunks
// thunks that import one function by name: every walk reads on to the end of the run, so the
// arrays together hold about Descriptors * Thunks entries in a file of 20 * Descriptors +
// 4 * Thunks bytes.
std::vector<std::uint8_t> MakeOverlappingThunks(std::uint32_t Descriptors, std::uint32_t Thunks);

// A PE32+ image of about Bytes bytes whose one import descriptor has a thunk array with no
// terminator: every 8 bytes up to the end of the file import the same function by name.
std::vector<std::uint8_t> MakeUnterminatedThunks(std::uint64_t Bytes);

// A PE32+ image whose export table has Slots slots and no names (4 bytes of file per slot).
std::vector<std::uint8_t> MakeManyExportSlots(std::uint32_t Slots);

// A PE32+ image whose export table has Slots slots, every one named by the same mangled name of
// about Length bytes and forwarded to the same forwarder string of about Length bytes, and
// whose one import descriptor imports that name Slots times. With Step above 0, slot I's name
// and forwarder (and import I's hint/name entry) start I * Step bytes further into those
// strings instead: names that start inside one another. SharedImport imports one name Slots
// times instead, the long name from its run of "x" on, which most of those names start like.
std::vector<std::uint8_t> MakeSharedLongNames(std::uint32_t Slots, std::uint32_t Length,
                                              std::uint32_t Step = 0, bool SharedImport = false);

// A PE32+ image whose export table has Slots slots, each named "F" and its number, all forwarded
// to one string of about Length bytes; its one import descriptor imports "F0" Slots times, so
// that every import carries that forwarder note too.
std::vector<std::uint8_t> MakeSharedForwarder(std::uint32_t Slots, std::uint32_t Length);

// A PE32+ image of about Bytes bytes that imports one function of KERNEL32.dll and whose
// bound-import directory starts a run of 0x01 bytes filling the rest of the file: every 8-byte
// descriptor names the same string, 0x0101 bytes on, which runs to the end of the file.
std::vector<std::uint8_t> MakeBoundImportRun(std::uint64_t Bytes);

// The same import, and a bound-import directory of Descriptors descriptors (at most 8,000) whose
// names start Step bytes apart inside one string of Length bytes: with Step 0 all name the same
// string, with Step 1 the names are nested in one another.
std::vector<std::uint8_t> MakeSharedBoundNames(std::uint32_t Descriptors, std::uint32_t Length,
                                               std::uint32_t Step);

// DLL Index of a dense load tree of Count DLLs named d0.dll, d1.dll, ...: it exports F and
// imports F from every other one, so that every DLL of the tree is imported by all the others.
std::vector<std::uint8_t> MakeDenseTreeModule(std::uint32_t Index, std::uint32_t Count);
std::string DenseTreeModuleName(std::uint32_t Index);

}  // namespace lintwell::testing
