/*
 * Exports the shared symbols while the library is built and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(DEVOD_LIBRARY)
#define DEVOD_EXPORT Q_DECL_EXPORT
#else
#define DEVOD_EXPORT Q_DECL_IMPORT
#endif
