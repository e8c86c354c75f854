#include "config/DevodGlobals.h"

// Deployment addresses of the web API; a local run points `preference/host`
// at the service simulator instead.
QStringList gHostList = {QStringLiteral("https://api.ravadur.example"),
                         QStringLiteral("https://api2.ravadur.example")};
QString gHostAddress = gHostList.first();
QString gHostApiVersion = QStringLiteral("/v3");
QString gDefinedScale;
double gScale = 1.0;
quint32 hostLanguage = 0xFFFFFFFFu;
const char *logDir = "Quenvale";
bool g_isBackground = false;
