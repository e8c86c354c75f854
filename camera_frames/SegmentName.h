#pragma once

#include <string>

// Where the camera monitor's segment is found: the key file PrivateSharedMemory
// (shared/platform) names for a key in the user's private runtime folder,
// whose record (SegmentRecord) names the System V segment. The same rule in
// plain C++, for a library that links no Qt.
namespace brennal {

// The project word the camera monitor fills its names with.
constexpr char kProjectWord[] = "RaVadur";

// The user's runtime folder as the programs find it (RuntimeFolderRule):
// $XDG_RUNTIME_DIR, else the stand-in in the user's home. Never made here:
// the programs make it.
std::string runtimeFolder();
// "<runtime folder>/qipc_sharedmemory_<letters of key><SHA-1 of key in hex>";
// empty for an empty key, without a runtime folder, or when the digest cannot
// be made.
std::string nativeKeyPath(const std::string &key);

} // namespace brennal
