// Calls a check meant for an object's own thread from another thread, with
// the checks' default reporter: the process must end, naming the function.
#include "util/OwnerThread.h"

#include <QCoreApplication>
#include <QThread>

namespace {
void ownedWork(const QObject *owned)
{
    DEVOD_ASSERT_OWNER_THREAD(owned);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QObject owned;
    QThread *worker = QThread::create([&owned] { ownedWork(&owned); });
    worker->start();
    worker->wait();
    delete worker;
    return 0;
}
