#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// The folder part of a file name: everything up to and including its last delimiter; empty
// when it has none.
std::u16string DirectoryPart(const std::u16string& Path);

// The path of the file Name in Folder: a delimiter between them unless Folder ends in one, and
// the current folder ("./") for an empty Folder, so that the folder part of a bare file name
// ("app.exe") names the folder it is in and Name is read in it whatever it holds.
std::u16string FileInFolder(const std::u16string& Folder, std::u16string_view Name);

// The text after the last delimiter: the whole name when it has none.
std::u16string LastPathComponent(const std::u16string& Path);

}  // namespace lintwell::platform
