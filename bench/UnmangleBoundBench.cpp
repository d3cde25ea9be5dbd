// Time and peak memory of UnmangleSymbol on Microsoft-scheme names whose reading runs away:
// the name found by fuzzing (FILE), names built so that back-referenced template names nest
// exponentially, and 64 KB ones. Each name is read in a child process of its own, whose peak
// resident memory is compared with that of a child that only builds the name.
//
//   lintwell-unmangle-bound-bench slow-microsoft-name.bin
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "names/Unmangle.h"
#include "platform/NameBytes.h"

namespace {

struct TCase {
  std::string Title;
  std::string Bytes;
};

// Levels of "a<x, x, ...>" with Copies back-references to the level below in each: about
// Copies^Levels characters in full.
std::string NestedName(int Levels, int Copies) {
  std::string Nested = "V?$a@H@@";
  for (int Level = 0; Level < Levels; ++Level) {
    std::string Inner = "V?$a@" + Nested;
    for (int I = 0; I < Copies; ++I) Inner += "V1@";
    Nested = Inner + "@@";
  }
  return "?x@@3" + Nested + "A";
}

// Templates nested Depth deep: each level's name is rendered with all below it.
std::string DeepName(int Depth) {
  std::string Name = "?x@@3V";
  for (int I = 0; I < Depth; ++I) Name += "?$a@V";
  Name += "b@";
  for (int I = 0; I < Depth; ++I) Name += "@@";
  return Name + "@A";
}

// Runs one case in a child: its time, and its peak resident memory in KB.
bool RunChild(const std::string& Bytes, bool Unmangle, double& Milliseconds, long& PeakKb) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return false;
  const pid_t Child = fork();
  if (Child < 0) return false;
  if (Child == 0) {
    close(Pipe[0]);
    const std::u16string Name = lintwell::platform::DecodeNameBytes(Bytes);
    std::u16string Text;
    // The fastest of a few runs: the first pays for the process's first use of the code.
    double Elapsed = 0;
    for (int Run = 0; Run < 5 && Unmangle; ++Run) {
      const auto Start = std::chrono::steady_clock::now();
      lintwell::names::UnmangleSymbol(Name, Text);
      const double Time =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
              .count();
      if (Run == 0 || Time < Elapsed) Elapsed = Time;
    }
    const ssize_t Written = write(Pipe[1], &Elapsed, sizeof Elapsed);
    _exit(Written == sizeof Elapsed ? 0 : 1);
  }
  close(Pipe[1]);
  Milliseconds = 0;
  const bool Read = read(Pipe[0], &Milliseconds, sizeof Milliseconds) == sizeof Milliseconds;
  close(Pipe[0]);
  int Status = 0;
  rusage Usage{};
  if (wait4(Child, &Status, 0, &Usage) != Child) return false;
  PeakKb = Usage.ru_maxrss;
  return Read && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<TCase> Cases;
  if (argc > 1) {
    std::ifstream In(argv[1], std::ios::binary);
    Cases.push_back({"found by fuzzing", std::string(std::istreambuf_iterator<char>(In), {})});
    std::string Long;
    while (Long.size() + Cases[0].Bytes.size() <= 65536) Long += Cases[0].Bytes;
    Cases.push_back({"it repeated to 64 KB", Long});
  }
  Cases.push_back({"9 copies, 7 levels", NestedName(7, 9)});
  Cases.push_back({"9 copies, 100 levels", NestedName(100, 9)});
  Cases.push_back({"9 copies, to 4 KB", NestedName(120, 9)});
  Cases.push_back({"nested 800 deep", DeepName(800)});
  Cases.push_back({"nested to 4 KB", DeepName(580)});
  Cases.push_back({"nested to 64 KB", DeepName(9300)});
  std::string Wide = NestedName(7, 9);
  while (Wide.size() < 60000) Wide.insert(5, "V?$a@H@@");
  Cases.push_back({"nested, padded to 60 KB", Wide});
  Cases.push_back({"an ordinary name", "?get@?$vector@HV?$allocator@H@std@@@std@@QBEHH@Z"});

  std::printf("%-26s %8s %12s %14s\n", "name", "bytes", "time (ms)", "peak (+KB)");
  for (const TCase& Case : Cases) {
    double Milliseconds = 0;
    double Unused = 0;
    long Peak = 0;
    long Baseline = 0;
    if (!RunChild(Case.Bytes, false, Unused, Baseline) ||
        !RunChild(Case.Bytes, true, Milliseconds, Peak)) {
      std::printf("%-26s failed to run\n", Case.Title.c_str());
      return 1;
    }
    std::printf("%-26s %8zu %12.3f %14ld\n", Case.Title.c_str(), Case.Bytes.size(), Milliseconds,
                Peak - Baseline);
  }
  return 0;
}
