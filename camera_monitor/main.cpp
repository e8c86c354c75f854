#include "server/SingleApplication.h"

#include "platform/UserRuntimeFolder.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // The server's socket and the camera's segment would not be the user's own.
    if (!UserRuntimeFolder::provide()) {
        std::fprintf(stderr, "Sorvick: %s\n", qPrintable(UserRuntimeFolder::problem()));
        return 1;
    }
    sorvick::SingleApplication app(argc, argv);
    if (app.quitBeforeLoop())
        return 0;
    return app.exec();
}
