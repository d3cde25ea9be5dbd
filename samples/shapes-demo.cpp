// shapes-demo.exe: a small program whose import table shows what Lintwell reads. It imports
// from shapes.dll by name (GCC C++ names and C names) and by ordinal (shapes-ordinals.def), from
// KERNEL32 by name, and from USER32 with its loading delayed until first use (user32-delay.def).
// Built without the C and C++ runtimes (see build.sh); run, it writes one line.

#include <windows.h>

namespace geometry {
class __declspec(dllimport) Circle {
 public:
  explicit Circle(double radius);
  double Area() const;
  static int Count();

 private:
  double radius_;
};
template <typename T>
T Largest(T a, T b);
extern template __declspec(dllimport) int Largest<int>(int, int);
}  // namespace geometry

extern "C" {
__declspec(dllimport) int ShapeCount(void);
// Imported by ordinal 3 (DescribeShape): the import library of shapes-ordinals.def names no
// function, so the listing names it from shapes.dll's own export table.
__declspec(dllimport) const char* ShapeByOrdinal3(void);
}

// The delay-import descriptor table ends with an all-zero descriptor. dlltool's delay-import
// library holds USER32.dll's descriptor in section .text$2 and none that ends the table; the
// linker places .text$3 right after it.
extern "C" __attribute__((section(".text$3"), used, aligned(16)))
const unsigned int DelayImportTableEnd[8] = {};

extern "C" void start(void) {
  geometry::Circle circle(2.0);
  int total = ShapeCount() + geometry::Circle::Count() + geometry::Largest<int>(1, 2) +
              static_cast<int>(circle.Area());
  const char* name = ShapeByOrdinal3();
  DWORD length = 0;
  while (name[length] != '\0') ++length;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), name, length, &written, nullptr);
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2, &written, nullptr);
  // Delay-loaded: USER32.dll is loaded here, the first time one of its functions is called.
  if (total < 0) MessageBoxW(nullptr, L"never shown", L"shapes-demo", MB_OK);
  ExitProcess(0);
}
