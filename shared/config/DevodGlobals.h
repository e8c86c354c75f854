/*
 * Declares plain global variables shared by the programs; they carry no locking of their own.
 */
#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Process-wide values that the programs read and write directly.
DEVOD_EXPORT extern QStringList gHostList;
// Starts as the first entry of gHostList; later changes to the list do not reach it.
DEVOD_EXPORT extern QString gHostAddress;
DEVOD_EXPORT extern QString gHostApiVersion;
DEVOD_EXPORT extern QString gDefinedScale;
DEVOD_EXPORT extern double gScale;
DEVOD_EXPORT extern quint32 hostLanguage;
DEVOD_EXPORT extern const char *logDir;
DEVOD_EXPORT extern const char *projectName;
DEVOD_EXPORT extern bool g_isBackground;
