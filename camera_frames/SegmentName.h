#pragma once

#include <string>

// Where the camera monitor's segment is found: the key file PrivateSharedMemory
// (shared/platform) names for a key in the user's private runtime folder,
// whose record (SegmentRecord) names the System V segment. The same rule in
// plain C++, for a library that links no Qt.
namespace brennal {

// $TMPDIR, else /tmp, as the canonical path of an existing folder (links
// resolved); empty when it does not exist.
std::string tempFolder();
// $XDG_RUNTIME_DIR when it names a folder of this user's alone (links
// followed), else "<temp folder>/runtime-<user id>" when that is one (a link
// is not followed); empty otherwise. Never made here: the programs make it.
std::string runtimeFolder();
// "<runtime folder>/qipc_sharedmemory_<letters of key><SHA-1 of key in hex>";
// empty for an empty key, without a runtime folder, or when the digest cannot
// be made.
std::string nativeKeyPath(const std::string &key);

} // namespace brennal
