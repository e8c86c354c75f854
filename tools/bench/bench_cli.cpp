// Runs the built Quobb against a command server in this process that serves
// it with the console's own handlers, the phones simulated on loopback:
// "Quobb Reboot" of every phone until its reply and until the last "reboot"
// line has reached its phone, then "Quobb GetList" of a larger list. Each
// figure is printed beside the floor of the same run: "Quobb --help", the
// program's start and end alone, itself beside "true", a process's start and
// end.
// Usage: bench_cli [phones] [list phones] [rounds]
#include "BenchFigures.h"
#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"

#include "phone_channels/SocketServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/CommandLineHandlers.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleServices.h"
#include "shell/SingleApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
struct Run
{
    double msecs = -1;
    int code = -1;
    QByteArray out;
};

// Starts Quobb and keeps this thread's event loop going, which serves the
// request; the time runs from the start to the program's end.
Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    Run run;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QEventLoop loop;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.msecs = double(clock.nsecsElapsed()) / 1e6;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

Run quobb(const QStringList &arguments)
{
    return runProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quobb")), arguments);
}

void loadModel(const SimulatorData &data)
{
    PhoneManager::getInstance()->onReloadConfig(
        QString::fromUtf8(QJsonDocument(data.guestList()).toJson(QJsonDocument::Compact)), true);
}

QStringList uuidsOf(const SimulatorData &data)
{
    QStringList uuids;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value(QStringLiteral("guestuuid")).toString();
    }
    return uuids;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A server name of its own, whatever console runs beside it.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int count = 1;
    SingleApplication app(count, argv);
    if (!app.isServing()) {
        std::fprintf(stderr, "bench_cli: cannot serve the command server\n");
        return 1;
    }
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int listPhones = argc > 2 ? std::max(1, atoi(argv[2])) : 5000;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    SimulatorData data;
    data.generate(phones, 10);
    data.account().accesstoken = QStringLiteral("bench-access");
    std::atomic<int> reboots { 0 };
    std::atomic<qint64> lastRebootNsecs { 0 };
    QElapsedTimer clock;
    PhoneAgentServer agent;
    const quint16 port = startSimulatorAgents(&agent, &data, 0, nullptr,
                                              [&](const QString &, bool host, const QByteArray &line) {
                                                  if (host && line == "reboot") {
                                                      lastRebootNsecs = clock.nsecsElapsed();
                                                      ++reboots;
                                                  }
                                              });
    if (port == 0) {
        std::fprintf(stderr, "bench_cli: cannot listen\n");
        return 1;
    }
    UserManager::getInstance()->username = QStringLiteral("bench");
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    gSendThroughPools = true;
    // The console's own pool settings.
    SocketServiceManager::createPool(QStringLiteral("hostCommand"), 150, 64);
    loadModel(data);
    const QString list = uuidsOf(data).join(QLatin1Char(';'));

    std::vector<double> floors, replies, arrivals, trues;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        trues.push_back(runProgram(QStringLiteral("true"), {}).msecs);
        const Run floor = quobb({ QStringLiteral("--help") });
        reboots = 0;
        clock.start();
        const Run reboot = quobb({ QStringLiteral("Reboot"), QStringLiteral("-i"), list });
        QElapsedTimer wait;
        wait.start();
        while (reboots < phones && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double arrived = reboots == phones ? double(lastRebootNsecs) / 1e6 : -1;
        const bool good = reboot.code == 0 && reboot.out.startsWith("SUCCESS:") && arrived > 0;
        ok = ok && good;
        std::printf("round %d: floor %7.1f ms   Reboot reply %7.1f ms   last reboot at phone %7.1f ms%s\n",
                    round + 1, floor.msecs, reboot.msecs, arrived, good ? "" : "   FAILED");
        floors.push_back(floor.msecs);
        replies.push_back(reboot.msecs);
        arrivals.push_back(arrived);
        // The replies' marks and the pool's pause settle before the next round.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const double floor = BenchFigures::median(floors);
    const double bare = BenchFigures::median(trues);
    std::printf("median of %d: Quobb --help %.1f ms, true %.1f ms; target within 3 x true: %s\n", rounds, floor,
                bare, floor < 3 * bare ? "met" : "missed");
    const double reply = BenchFigures::median(replies);
    const double arrival = BenchFigures::median(arrivals);
    std::printf(
        "median of %d: Reboot of %d phones replied after %.1f ms (floor %.1f ms); target under 300 ms: %s\n",
        rounds, phones, reply, floor, reply < 300 ? "met" : "missed");
    std::printf("median of %d: every reboot at its phone after %.1f ms; target under 2000 ms: %s\n", rounds,
                arrival, arrival > 0 && arrival < 2000 ? "met" : "missed");

    SimulatorData large;
    large.generate(listPhones, 50);
    loadModel(large);
    std::vector<double> lists;
    for (int round = 0; round < rounds; ++round) {
        const Run got = quobb({ QStringLiteral("GetList") });
        const bool good = got.code == 0 && got.out.count('\n') == listPhones;
        ok = ok && good;
        lists.push_back(got.msecs);
        std::printf("round %d: GetList of %d phones %7.1f ms%s\n", round + 1, listPhones, got.msecs,
                    good ? "" : "   FAILED");
    }
    const double listing = BenchFigures::median(lists);
    {
        // The handler alone, on a thread of its own as the server runs it.
        QElapsedTimer handler;
        QString text;
        std::thread request([&] {
            handler.start();
            text = ConsoleServices::instance()->commandLineHandlers()->handleGetList();
        });
        while (text.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        request.join();
        std::printf("GetList handler alone: %.1f ms\n", double(handler.nsecsElapsed()) / 1e6);
    }
    std::printf("median of %d: GetList of %d phones %.1f ms (floor %.1f ms); target under 150 ms: %s\n",
                rounds, listPhones, listing, floor, listing < 150 ? "met" : "missed");
    SocketServiceManager::stopPool(QStringLiteral("hostCommand"));
    PhoneManager::getInstance()->clear();
    return ok ? 0 : 1;
}
