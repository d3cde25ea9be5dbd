#pragma once

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace lintwell::cli {

// Makes every option of Command that takes a value take exactly one per use: the words after it
// are the command's own arguments, never more values ("--dll-path DIR A.exe B.exe" checks both
// files). An option given more than once gathers its values when it keeps several, and is a
// usage error when it keeps one.
void TakeOneValuePerUse(CLI::App& Command);

// Refuses a value that does not name a folder ("--dll-path: NAME is not a folder").
const CLI::Validator& ExistingFolder();

}  // namespace lintwell::cli
