#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lintwell::reader {

// A name as a list keeps it, without a copy of its own: an ASCII name as a view of the bytes
// the file stores (its text is those bytes, one code unit each, so it is widened only where it
// is shown), any other as a view of its decoded text. It lives as long as what it views.
class TNameView {
 public:
  constexpr TNameView() = default;
  // A view of decoded text (or of any UTF-16 text, such as a name the options rewrote).
  TNameView(const std::u16string& Text)  // NOLINT: a text stands for its view anywhere
      : TNameView(std::u16string_view(Text)) {}
  TNameView(std::u16string_view Text)  // NOLINT: as above
      : FData(Text.data()), FSize(SizeOf(Text.size())), FAscii(false) {}
  // A view of ASCII bytes: the caller has checked that every byte is below 0x80.
  static TNameView OfAscii(std::string_view Bytes) {
    TNameView View;
    View.FData = Bytes.data();
    View.FSize = SizeOf(Bytes.size());
    return View;
  }

  bool empty() const { return FSize == 0; }
  // In code units, which an ASCII name has one per byte.
  std::size_t size() const { return FSize; }
  // Where the name is stored: one place holds one text, so tables may know a text by its place.
  const void* Place() const { return FData; }

  // Whether the view is of ASCII bytes, and those bytes; else its UTF-16 text.
  bool IsAscii() const { return FAscii; }
  std::string_view AsciiBytes() const {
    return FAscii ? std::string_view(static_cast<const char*>(FData), FSize) : std::string_view();
  }
  std::u16string_view Units() const {
    return FAscii ? std::u16string_view()
                  : std::u16string_view(static_cast<const char16_t*>(FData), FSize);
  }

  // The text, widened when the view is of bytes.
  std::u16string Text() const;
  void AppendTo(std::u16string& Out) const;
  // The text as UTF-16: the view's own, or the bytes widened into Buffer.
  std::u16string_view Widened(std::u16string& Buffer) const;

  // Whether the two texts are the same, whichever way each is held.
  bool operator==(const TNameView& Other) const;
  bool operator==(std::u16string_view Text) const { return *this == TNameView(Text); }
  bool operator==(const std::u16string& Text) const { return *this == TNameView(Text); }
  bool operator==(const char16_t* Text) const {
    return *this == TNameView(std::u16string_view(Text));
  }

 private:
  // A name's length as held; a name of 4 Gi units or more (which no real file holds) fails.
  static std::uint32_t SizeOf(std::size_t Size) {
    if constexpr (sizeof(std::size_t) > 4) {
      if (Size > 0xFFFFFFFFu) throw std::length_error("a name of 4 Gi characters or more");
    }
    return static_cast<std::uint32_t>(Size);
  }

  // Sixteen bytes: a name is shorter than 4 GiB (a file's names fit in its size).
  const void* FData = nullptr;
  std::uint32_t FSize = 0;
  bool FAscii = true;
};

// Appends the name's text, widened when it is held as bytes.
inline std::u16string& operator+=(std::u16string& Out, const TNameView& Name) {
  Name.AppendTo(Out);
  return Out;
}

// Whether Bytes are all ASCII (below 0x80), eight at a time.
bool IsAsciiBytes(std::string_view Bytes);

}  // namespace lintwell::reader
