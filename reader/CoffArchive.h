#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/PeErrors.h"

namespace lintwell::reader {

// An archive ("!<arch>" file, the .a and .lib import and static libraries) or one of its
// members that cannot be trusted. Its message says what is wrong and where.
class EArchiveError : public EPeError {
 public:
  using EPeError::EPeError;
};

// One member of an archive: where its bytes lie in the archive. The linker's symbol tables and
// the long-name table are not members in this sense and are passed over.
struct TArchiveMember {
  TFileOffset Offset = 0;  // of the member's contents, after its 60-byte header
  TFileOffset Size = 0;
};

// Whether Bytes start as an archive does.
bool IsArchive(const TByteReader& Bytes);

// The members of the archive that Bytes hold, in file order. Fails with EArchiveError when the
// bytes are no archive (a thin archive, whose members lie in other files, included), or a member
// header is damaged or says the member runs past the end of the bytes.
std::vector<TArchiveMember> ReadArchiveMembers(const TByteReader& Bytes);

}  // namespace lintwell::reader
