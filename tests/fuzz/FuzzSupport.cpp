/*
 * Gives the targets their shared Qt environment and turns a failed check into an abort. The first
 * setup call installs the message handler, then the application, then the temporary folder; later
 * calls return early because the application exists.
 */
#include "FuzzSupport.h"

#include "TempAppFolder.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace FuzzSupport {

namespace {
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}
} // namespace

void ensureApplication()
{
    // QCoreApplication refers to argc and argv for its whole life, so they are static.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(quiet);
    // Kept for the whole run: the code under test keeps pointers to it.
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    static std::unique_ptr<TempAppFolder> folder = std::make_unique<TempAppFolder>();
    Q_UNUSED(app);
}

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport
