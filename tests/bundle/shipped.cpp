// A program as a cross-compiling user ships it: C++ streams and strings (libstdc++), a thread
// (winpthread) and zlib1.dll. It compresses a text on a second thread, uncompresses it, and
// prints what came back and the zlib version.
#include <zlib.h>

#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main() {
  const std::string Text = "bundled and loaded";
  std::vector<unsigned char> Packed(compressBound(static_cast<uLong>(Text.size())));
  uLongf PackedSize = static_cast<uLongf>(Packed.size());
  int Status = Z_ERRNO;
  std::thread Worker([&] {
    Status = compress(Packed.data(), &PackedSize,
                      reinterpret_cast<const Bytef*>(Text.data()), static_cast<uLong>(Text.size()));
  });
  Worker.join();
  if (Status != Z_OK) return 1;
  std::string Back(Text.size(), '\0');
  uLongf BackSize = static_cast<uLongf>(Back.size());
  if (uncompress(reinterpret_cast<Bytef*>(Back.data()), &BackSize, Packed.data(), PackedSize) !=
      Z_OK) {
    return 1;
  }
  std::cout << Back << " with zlib " << zlibVersion() << std::endl;
  return 0;
}
