#pragma once

#include "devod_global.h"

#include <QString>

// Random but well-formed identity values of a mobile phone for device
// profiles. The C-string forms write the whole value and a terminating zero
// into the caller's buffer: IMEI and IMSI need 16 bytes, the SIM serial 21,
// the line number 17.
DEVOD_EXPORT void genImei(char *out, int prefix);
DEVOD_EXPORT void genImsi(char *out, int mcc, int mnc);
DEVOD_EXPORT void genSimserial(char *out, int countryCode);
DEVOD_EXPORT void genLinenum(char *out, int countryCode);
DEVOD_EXPORT QString genWifiName();
DEVOD_EXPORT QString generateMacAddr();
DEVOD_EXPORT QString genAndroidId(const char *first, const char *second);

