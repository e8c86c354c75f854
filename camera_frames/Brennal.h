#pragma once

// Brennal: maps the camera monitor's frame segment for any program. Plain C
// interface, no Qt; every function may be called from any thread.

#include <stdint.h>

#if defined(BRENNAL_LIBRARY)
#define BRENNAL_EXPORT __attribute__((visibility("default")))
#else
#define BRENNAL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum BrennalResult {
    BrennalOk = 0,
    BrennalCannotOpen = 2,
    BrennalCannotMap = 3,
    BrennalNothingMapped = 7
};

// Maps the segment of a kind: fake 0 is the camera monitor's, any other value
// the fake segment named after name (which the real kind ignores). The kind
// becomes current, whether or not the mapping succeeds.
BRENNAL_EXPORT int32_t RodeRecordInitCamera(const char *name, int32_t fake);
// The current kind's picture size. A header that claims more pixels than the
// mapping holds reads as 0 x 0.
BRENNAL_EXPORT int32_t RodeGetCameraResolution(int32_t *width, int32_t *height);
// The current kind's first pixel: width x height 32-bit ARGB pixels, top row first.
BRENNAL_EXPORT int32_t RodeGetCameraDataPointer(intptr_t *address);
// Unmaps the current kind; the last process to let go removes the segment.
BRENNAL_EXPORT void RodeRecordReleaseCamera(void);

#ifdef __cplusplus
}
#endif
