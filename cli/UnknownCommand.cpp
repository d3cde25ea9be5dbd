#include "cli/UnknownCommand.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"

namespace lintwell::cli {

namespace {

// Edits that turn A into B (insert, delete, replace a character), ignoring ASCII case.
std::size_t EditDistance(std::string_view A, std::string_view B) {
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
  std::vector<std::size_t> Row(B.size() + 1);
  for (std::size_t J = 0; J <= B.size(); ++J) Row[J] = J;
  for (std::size_t I = 1; I <= A.size(); ++I) {
    std::size_t Diagonal = Row[0];
    Row[0] = I;
    for (std::size_t J = 1; J <= B.size(); ++J) {
      const std::size_t Above = Row[J];
      Row[J] = std::min(
          {Row[J] + 1, Row[J - 1] + 1, Diagonal + (Lower(A[I - 1]) == Lower(B[J - 1]) ? 0 : 1)});
      Diagonal = Above;
    }
  }
  return Row[B.size()];
}

// "a, b and c": the commands' names as a sentence lists them.
std::string CommandNames() {
  std::string Names;
  const auto All = Commands();
  for (std::size_t I = 0; I < All.size(); ++I) {
    if (I > 0) Names += I + 1 == All.size() ? " and " : ", ";
    Names += All[I].Name;
  }
  return Names;
}

}  // namespace

std::optional<int> RejectUnknownCommand(const std::vector<std::string>& Arguments) {
  if (Arguments.size() < 2 || Arguments[1].empty() || Arguments[1][0] == '-') return std::nullopt;
  const std::string& Given = Arguments[1];
  for (const TCommand& Command : Commands()) {
    if (Given == Command.Name) return std::nullopt;
  }
  const char* Nearest = nullptr;
  std::size_t Best = 0;
  for (const TCommand& Command : Commands()) {
    const std::size_t Distance = EditDistance(Given, Command.Name);
    if (Nearest == nullptr || Distance < Best) {
      Nearest = Command.Name;
      Best = Distance;
    }
  }
  std::cerr << "lintwell-cli: unknown command \"" << Given << "\"";
  // Close: a third of the command's letters or fewer changed ("export", "Imports", "unmangel").
  if (Best <= std::string_view(Nearest).size() / 3) {
    std::cerr << "; did you mean \"" << Nearest << "\"?\n";
  } else {
    std::cerr << "; the commands are " << CommandNames() << '\n';
  }
  std::cerr << "Run with --help for more information.\n";
  return kExitUsage;
}

}  // namespace lintwell::cli
