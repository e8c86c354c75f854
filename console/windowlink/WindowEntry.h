#pragma once

#include <QString>

class ZadezElientThread;
class ZadezElientThread2;

// The console's record of one running phone window.
struct WindowEntry
{
    QString uuid;
    ZadezElientThread *requestThread = nullptr; // set by "getinitparam"
    ZadezElientThread2 *pushThread = nullptr;   // set by the answer to "getuuid"
};
