/*
 * Serialises API sets into one growing byte buffer and can wrap the result in a PE section. The
 * header and all entries come first, zeroed; strings and value arrays are appended behind them,
 * and their offsets are then written back into the fixed part.
 */
#include "tests/support/ApiSetBuilder.h"

#include "tests/support/PeBuilder.h"

namespace lintwell::testing {

namespace {

// Overwrites four bytes in little-endian order and never grows Out, so At + 3 must already lie
// inside it.
void Put32(std::vector<std::uint8_t>& Out, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

}  // namespace

std::vector<std::uint8_t> MakeApiSetNamespace(const std::vector<TApiSet>& Sets) {
  std::vector<std::uint8_t> Out(28 + Sets.size() * 24);
  // Appends the text without a terminator and returns the offset where it starts. Appending may
  // move the buffer, so positions are kept as offsets, not pointers.
  const auto Text = [&Out](const std::u16string& Value) {
    const auto At = static_cast<std::uint32_t>(Out.size());
    for (const char16_t C : Value) {
      Out.push_back(static_cast<std::uint8_t>(C));
      Out.push_back(static_cast<std::uint8_t>(C >> 8));
    }
    return At;
  };
  Put32(Out, 0, 6);
  Put32(Out, 12, static_cast<std::uint32_t>(Sets.size()));
  Put32(Out, 16, 28);
  for (std::size_t I = 0; I < Sets.size(); ++I) {
    const std::size_t Entry = 28 + I * 24;
    const std::u16string& Name = Sets[I].Name;
    const std::size_t Hyphen = Name.rfind(u'-');
    Put32(Out, Entry + 4, Text(Name));
    Put32(Out, Entry + 8, static_cast<std::uint32_t>(Name.size() * 2));
    // Length in bytes up to the last hyphen: "a-b-1" gives 6 here and 10 above; without a hyphen
    // both are equal.
    Put32(Out, Entry + 12,
          static_cast<std::uint32_t>((Hyphen == std::u16string::npos ? Name.size() : Hyphen) * 2));
    const auto Values = static_cast<std::uint32_t>(Out.size());
    // The whole value array is reserved before its strings are appended, which keeps its 20-byte
    // records contiguous.
    Out.resize(Out.size() + Sets[I].Values.size() * 20);
    for (std::size_t J = 0; J < Sets[I].Values.size(); ++J) {
      const std::size_t Value = Values + J * 20;
      Put32(Out, Value + 4, Text(Sets[I].Values[J].Importer));
      Put32(Out, Value + 8, static_cast<std::uint32_t>(Sets[I].Values[J].Importer.size() * 2));
      Put32(Out, Value + 12, Text(Sets[I].Values[J].Host));
      Put32(Out, Value + 16, static_cast<std::uint32_t>(Sets[I].Values[J].Host.size() * 2));
    }
    Put32(Out, Entry + 16, Values);
    Put32(Out, Entry + 20, static_cast<std::uint32_t>(Sets[I].Values.size()));
  }
  return Out;
}

std::vector<std::uint8_t> MakeApiSetSchemaDll(const std::vector<TApiSet>& Sets) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  Builder.Append(Builder.AddSection(".apiset"), MakeApiSetNamespace(Sets));
  return Builder.Build();
}

}  // namespace lintwell::testing
