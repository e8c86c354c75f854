#pragma once

#include <string>

// The system name Qt's QSharedMemory gives a key on Linux (System V): the
// file whose ftok key (project id 'Q') names the segment.
namespace brennal {

// $TMPDIR, else /tmp, as the canonical path of an existing folder (links
// resolved); empty when it does not exist.
std::string tempFolder();
// "<temp folder>/qipc_sharedmemory_<letters of key><SHA-1 of key in hex>";
// empty for an empty key or when the digest cannot be made.
std::string nativeKeyPath(const std::string &key);

} // namespace brennal
