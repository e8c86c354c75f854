#include "server/SingleApplication.h"

#include "platform/UserRuntimeFolder.h"
#include "util/AppFolder.h"

int main(int argc, char *argv[])
{
    // The server's socket and the camera's segment would not be the user's own.
    if (!UserRuntimeFolder::provideOrSay("Sorvick"))
        return 1;
    AppFolder::makeUserFilesPrivate();
    sorvick::SingleApplication app(argc, argv);
    if (app.quitBeforeLoop())
        return app.exitCodeBeforeLoop();
    return app.exec();
}
