// camera_window MONITOR REQUEST...: stands in for a phone window that uses the
// PC's camera. Runs the camera monitor MONITOR once per request, each a child
// it waits for as the window does, prints each answer on a line of its own,
// then stays until it is killed.
#include "util/ProcessExecution.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    for (int i = 2; i < arguments.size(); ++i) {
        QByteArray answer;
        int exitCode = 0;
        if (!execCommandEx(QStringList{arguments.at(1), arguments.at(i)}, answer, &exitCode, 30000, 120000))
            answer = "not run";
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    for (;;)
        ::pause();
}
