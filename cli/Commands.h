#pragma once

#include <functional>
#include <span>

namespace CLI {
class App;
}

namespace lintwell::cli {

// Runs a command once its arguments are parsed; gives the exit status.
using TRun = std::function<int()>;

// One command of the program: its name, the line --help shows for it, and what adds its
// options and arguments to its parser and gives what runs it. A new command is a file that
// defines it and a line in the table (Commands.cpp).
struct TCommand {
  const char* Name;
  const char* Description;
  TRun (*Define)(CLI::App& Command);
};

// The program's commands, in the order --help lists them.
std::span<const TCommand> Commands();

}  // namespace lintwell::cli
