// Times the parse and merge of a large device list; prints the results.
// Usage: bench_devicelist [phones] [groups] [rounds]
#include "SimulatorData.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
QString listText(const SimulatorData &data)
{
    return QString::fromUtf8(QJsonDocument(data.guestList()).toJson(QJsonDocument::Indented));
}

double timeMsecs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    const double msecs = timer.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return msecs;
}

void report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-34s median %8.2f ms   min %8.2f ms   max %8.2f ms\n", what, samples[samples.size() / 2],
                samples.front(), samples.back());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int groups = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    SimulatorData data;
    data.generate(phones, groups);
    const QString same = listText(data);

    // The next list: every group renamed, a tenth of the phones moved, a
    // twentieth dropped and as many new ones added.
    SimulatorData changed = data;
    for (auto &group : changed.groups())
        group.groupname += QStringLiteral(" renamed");
    QStringList moving;
    for (int i = 0; i < phones; i += 10)
        moving.append(QStringLiteral("sim%1").arg(i, 8, 10, QLatin1Char('0')));
    changed.movePhones(moving, changed.groups().last().groupid);
    for (auto &group : changed.groups()) {
        for (int i = group.phones.size() - 1; i >= 0; i -= 20)
            group.phones.removeAt(i);
    }
    for (int i = 0; i < phones / 20; ++i)
        changed.groups()[i % groups].phones.append(SimulatorData::makePhone(phones + i, QStringLiteral("std")));
    const QString next = listText(changed);

    PhoneManager *model = PhoneManager::getInstance();
    std::printf("device list: %d phones in %d groups, %lld bytes of JSON\n", phones, groups,
                static_cast<long long>(same.toUtf8().size()));

    std::vector<double> parse, first, again, merged;
    for (int round = 0; round < rounds; ++round) {
        parse.push_back(timeMsecs([&] { QJsonDocument::fromJson(same.toUtf8()); }));
        model->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        first.push_back(timeMsecs([&] { model->onReloadConfig(same, true); }));
        again.push_back(timeMsecs([&] { model->onReloadConfig(same, false); }));
        merged.push_back(timeMsecs([&] { model->onReloadConfig(next, false); }));
    }
    report("JSON parse only", parse);
    report("first load into an empty model", first);
    report("merge of the same list", again);
    report("merge of a changed list", merged);
    std::printf("phones after the changed list: %d\n", model->phoneCount());
    return 0;
}
