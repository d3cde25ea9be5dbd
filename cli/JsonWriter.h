#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::cli {

class TOutput;

// Writes JSON straight into a buffer as the values come, with the layout nlohmann::json's dump
// gives: with Indent >= 0 each member and element on its own line, Indent spaces a level,
// "key": value, empty containers as {} and []; with Indent < 0 one line, "key":value. Strings
// are escaped as dump escapes them (", \, \b \f \n \r \t, other C0 controls as \u00xx in lower
// case; everything else as is). Text given as UTF-16 is written as Utf16ToUtf8 converts it.
// With an output, whatever has gathered goes out whenever an object or array ends with a block
// of it held: the JSON of a listing is never held whole.
class TJsonWriter {
 public:
  explicit TJsonWriter(int Indent, TOutput* Out = nullptr);

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // A member's key: a plain word, written as given.
  void Key(std::string_view Word);

  void Text(std::u16string_view Text);
  // Text already in valid UTF-8.
  void Utf8(std::string_view Text);
  void Bool(bool Value);
  void Null();
  template <std::integral T>
  void Number(T Value) {
    if constexpr (std::same_as<T, bool>) {
      Bool(Value);
    } else if constexpr (std::signed_integral<T>) {
      if (Value < 0) {
        BeforeValue();
        FText += '-';
        AppendDecimal(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(Value));
        return;
      }
      BeforeValue();
      AppendDecimal(static_cast<std::uint64_t>(Value));
    } else {
      BeforeValue();
      AppendDecimal(Value);
    }
  }

  // What has been written and not yet sent to the output.
  const std::string& Written() const { return FText; }
  // Sends what is held to the output; false once the output failed.
  bool Flush();

 private:
  void BeforeValue();
  void NewLine(std::size_t Level);
  // Room for Count more bytes at the end of the text, for the caller to fill.
  char* Extend(std::size_t Count);
  // A line break and the indentation of Level written at To (nothing on one line), and its size.
  char* PutNewLine(char* To, std::size_t Level) const;
  std::size_t NewLineSize(std::size_t Level) const;
  void Close(char Bracket);
  void AppendDecimal(std::uint64_t Value);
  void SpillIfFull();

  int FIndent;
  TOutput* FOut;
  std::string FText;
  // Per open container: whether it has a member or element yet (a byte each: a packed bit is
  // read and written through a mask at every member).
  std::vector<unsigned char> FFilled;
  bool FAfterKey = false;
};

// Appends Text to Out escaped as a JSON string's contents (no quotes).
void AppendJsonEscaped(std::string& Out, std::u16string_view Text);
void AppendJsonEscaped(std::string& Out, std::string_view Utf8);

}  // namespace lintwell::cli
