#include "server/SingleApplication.h"

int main(int argc, char *argv[])
{
    sorvick::SingleApplication app(argc, argv);
    if (app.quitBeforeLoop())
        return 0;
    return app.exec();
}
