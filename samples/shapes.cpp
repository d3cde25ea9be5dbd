// shapes.dll: a small library whose export table shows what Lintwell reads. Built without the C
// and C++ runtimes (see build.sh), so the DLL is a few KB and exports only what is named here.
//
// shapes.def exports, each at an ordinal of its own: GCC's (Itanium-scheme) names of the class and
// template below, C names, data, a slot with no name, a gap in the ordinals, forwarders to
// KERNEL32, and Microsoft- and Borland-decorated names given to C functions.

namespace geometry {

class Circle {
 public:
  explicit Circle(double radius);
  double Area() const;
  static int Count();

 private:
  double radius_;
};

Circle::Circle(double radius) : radius_(radius) {}
double Circle::Area() const { return 3.14159 * radius_ * radius_; }
int Circle::Count() { return 1; }

template <typename T>
T Largest(T a, T b) {
  return a < b ? b : a;
}
template int Largest<int>(int, int);
template double Largest<double>(double, double);

}  // namespace geometry

extern "C" {

// Data: in a 64-bit image the listing shows it; a 32-bit image's exported data is left out.
int ShapeVersion = 2;

int ShapeCount(void) { return 2; }
const char* DescribeShape(void) { return "circle"; }
int HiddenShape(void) { return 0; }
// Exported under a Microsoft-decorated name (geometry::Square::Area, and its constructor) and a
// Borland-decorated one by shapes.def.
double SquareArea(void) { return 4.0; }
void SquareInit(void) {}

// The DLL's entry point, called by the loader; there is no C runtime to call it.
int __stdcall DllMain(void*, unsigned long, void*) { return 1; }
}
