#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one application object for the whole run in
// a throw-away installation folder, with Qt's messages silenced (hostile
// input provokes them by the million).
namespace FuzzSupport {

void ensureApplication();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// A broken promise of the code under test: reported, then the run aborts so
// that the fuzzer keeps the input.
[[noreturn]] void fail(const char *what);

} // namespace FuzzSupport
