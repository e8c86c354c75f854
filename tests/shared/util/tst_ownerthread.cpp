/*
 * Checks the helpers that hand work and objects to the GUI thread, and the macros that report a
 * call made on the wrong thread. runOnWorker() runs a function on a new thread and blocks until it
 * ends, so the function may capture the test's locals by reference. The GUI event loop stands
 * still during that wait, so handed-over work runs only later, when a QTRY macro spins the loop.
 * The test's own thread is the GUI thread here.
 */
#include "util/OwnerThread.h"

#include "TestWaits.h"
#include "ThreadCheckRecorder.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// The check sits in a function of its own because the report must name the function that contains
// it; the tests search for "ownerThreadWork".
void ownerThreadWork(const QObject *owned)
{
    DEVOD_ASSERT_OWNER_THREAD(owned);
}

void guiThreadWork()
{
    DEVOD_ASSERT_GUI_THREAD();
}

void runOnWorker(const std::function<void()> &work)
{
    // QThread::create() returns a thread that is not yet running and belongs to the caller, hence
    // the unique_ptr. It must have ended before it is deleted.
    std::unique_ptr<QThread> worker(QThread::create(work));
    worker->start();
    QVERIFY(worker->wait(TestWaits::reply));
}
} // namespace

// The one road to the GUI thread and the checks that catch work done off its
// owner's thread.
class TestOwnerThread : public QObject
{
    Q_OBJECT
private slots:
    void checksNameTheFunctionCalledOffItsThread();
    void uncheckedFailureEndsTheProcess();
    void handedWorkRunsLaterOnTheGuiThread();
    void aCallbackHandsItsArgumentsOver();
    void objectMadeOnAWorkerMovesToTheGuiThread();
};

void TestOwnerThread::checksNameTheFunctionCalledOffItsThread()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    // While the recorder exists, a failed check is noted and the program goes on, so one test can
    // collect several reports.
    ThreadCheckRecorder recorder;
    QObject owned;
    ownerThreadWork(&owned);
    guiThreadWork();
    QCOMPARE(recorder.reports(), QStringList());

    runOnWorker([&owned] {
        ownerThreadWork(&owned);
        guiThreadWork();
    });
    QCOMPARE(recorder.reports().size(), 2);
    QCOMPARE(recorder.reportsNaming({"ownerThreadWork", "its object lives on"}), 1);
    QCOMPARE(recorder.reportsNaming({"guiThreadWork", "not the GUI thread"}), 1);

    // An object of the worker's own is its to use.
    runOnWorker([] {
        QObject own;
        ownerThreadWork(&own);
    });
    // Still the two reports from before: the object was created on the worker, so using it there
    // is right.
    QCOMPARE(recorder.reports().size(), 2);
}

// With no recorder in place a failed check ends the process, so the bad call is made in a separate
// program whose exit status and error output are examined.
void TestOwnerThread::uncheckedFailureEndsTheProcess()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    QProcess child;
    child.start(QStringLiteral(TEST_PROGRAMS_DIR "/offthread_call"), QStringList());
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray said = child.readAllStandardError();
    QVERIFY2(said.contains("Off its owner's thread") && said.contains("ownedWork"), said.constData());
}

void TestOwnerThread::handedWorkRunsLaterOnTheGuiThread()
{
    std::atomic<QThread *> ranOn { nullptr };
    runOnWorker([&ranOn] { onGuiThread([&ranOn] { ranOn = QThread::currentThread(); }); });
    // The worker has already ended, and the work it handed over runs while this line spins the
    // event loop.
    QTRY_VERIFY(ranOn.load());
    QCOMPARE(ranOn.load(), QThread::currentThread());

    // Handed over on the GUI thread itself, it waits for the event loop: the
    // caller is not re-entered.
    bool ran = false;
    onGuiThread([&ran] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

void TestOwnerThread::aCallbackHandsItsArgumentsOver()
{
    QByteArray got;
    int number = 0;
    QThread *ranOn = nullptr;
    // The wrapper must keep copies of its arguments. By the time the GUI thread runs the lambda,
    // the worker's reply has been overwritten with 'x' and destroyed, yet got must read "reply"
    // and not "xxxxx".
    const std::function<void(const QByteArray &, int)> callback
        = onGuiThreadCall([&](const QByteArray &bytes, int n) {
              got = bytes;
              number = n;
              ranOn = QThread::currentThread();
          });
    runOnWorker([&callback] {
        QByteArray reply("reply");
        callback(reply, 7);
        // The caller's bytes are its own again once the call returns.
        reply.fill('x');
    });
    QTRY_COMPARE(got, QByteArray("reply"));
    QCOMPARE(number, 7);
    QCOMPARE(ranOn, QThread::currentThread());
}

void TestOwnerThread::objectMadeOnAWorkerMovesToTheGuiThread()
{
    QObject *made = nullptr;
    // Qt lets an object be moved only from the thread it currently lives in, so the move has to
    // happen on the worker that made it.
    runOnWorker([&made] {
        made = new QObject;
        OwnerThread::moveToGuiThread(made);
    });
    std::unique_ptr<QObject> owned(made);
    QCOMPARE(owned->thread(), QThread::currentThread());
    QVERIFY(OwnerThread::isOwnerThread(owned.get()));
}

QTEST_MAIN(TestOwnerThread)
#include "tst_ownerthread.moc"
