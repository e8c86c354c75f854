// Times the load and merges of a large device list into the phone model,
// from the bytes of the service's reply as the console receives them, each
// beside simdjson's parse of the same bytes (the floor), with its target;
// then the former road (Qt's parse of the whole reply, the list serialised
// back to text) for the first load, and the peak resident memory.
// Usage: bench_devicelist [phones] [groups] [rounds]
#include "BenchFigures.h"
#include "SimulatorData.h"

#include "phone_model/DeviceListReply.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
QByteArray replyBytes(const SimulatorData &data)
{
    return QJsonDocument(QJsonObject{{"rc", 0},
                                     {"data", QJsonObject{{"guest_list", data.guestList()},
                                                          {"module_list", data.moduleList()}}}})
        .toJson(QJsonDocument::Compact);
}

// simdjson's parse of the reply's bytes alone, with a kept parser.
void parseOnly(const simdjson::padded_string &bytes)
{
    static simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.parse(bytes).get(document) != simdjson::SUCCESS)
        std::fprintf(stderr, "bench_devicelist: the reply is no JSON\n");
}

simdjson::padded_string padded(const QByteArray &bytes)
{
    return simdjson::padded_string(bytes.constData(), size_t(bytes.size()));
}

// The reply as the console merges it.
void merge(PhoneManager *model, const QByteArray &body, bool first)
{
    model->reloadReply(DeviceListReply::read(body, model->lastReply()), first);
}

// The road before the reply's bytes reached the reader.
void mergeThroughQt(PhoneManager *model, const QByteArray &body)
{
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    model->onReloadConfig(
        QString::fromUtf8(QJsonDocument(data.value(QLatin1String("guest_list")).toArray()).toJson(QJsonDocument::Indented)),
        true);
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

void report(const char *what, std::vector<double> samples, double floor, double target)
{
    std::sort(samples.begin(), samples.end());
    const double median = BenchFigures::median(samples);
    std::printf("%-32s median %7.2f ms (min %7.2f, max %7.2f); parse alone %6.2f ms; target under %2.0f ms: %s\n",
                what, median, samples.front(), samples.back(), floor, target, median < target ? "met" : "missed");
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
    const QByteArray same = replyBytes(data);

    // The next list: every group renamed, a tenth of the phones moved, a
    // twentieth dropped and as many new ones added.
    SimulatorData changed = data;
    for (auto &group : changed.groups())
        group.groupname += QStringLiteral(" renamed");
    QStringList moving;
    for (int i = 0; i < phones; i += 10)
        moving.append(SimulatorData::phoneId(i));
    changed.movePhones(moving, changed.groups().last().groupid);
    for (auto &group : changed.groups()) {
        for (int i = group.phones.size() - 1; i >= 0; i -= 20)
            group.phones.removeAt(i);
    }
    for (int i = 0; i < phones / 20; ++i)
        changed.groups()[i % groups].phones.append(SimulatorData::makePhone(phones + i, QStringLiteral("std")));
    const QByteArray next = replyBytes(changed);

    PhoneManager *model = PhoneManager::getInstance();
    std::printf("device list: %d phones in %d groups, a reply of %lld bytes of JSON\n", phones, groups,
                static_cast<long long>(same.size()));

    const simdjson::padded_string sameBytes = padded(same);
    const simdjson::padded_string nextBytes = padded(next);
    std::vector<double> parseSame, parseNext, first, again, merged, former;
    for (int round = 0; round < rounds; ++round) {
        parseSame.push_back(timeMsecs([&] { parseOnly(sameBytes); }));
        parseNext.push_back(timeMsecs([&] { parseOnly(nextBytes); }));
        model->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        first.push_back(timeMsecs([&] { merge(model, same, true); }));
        // A reply that arrives again is new memory, not the bytes the model kept.
        QByteArray sameAgain = same;
        sameAgain.detach();
        again.push_back(timeMsecs([&] { merge(model, sameAgain, false); }));
        merged.push_back(timeMsecs([&] { merge(model, next, false); }));
    }
    const double floorSame = BenchFigures::median(parseSame);
    report("first load into an empty model", first, floorSame, 100);
    report("merge of the same list", again, floorSame, 15);
    report("merge of a changed list", merged, BenchFigures::median(parseNext), 100);

    std::printf("phones after the changed list: %d; peak resident memory %.0f MiB (target under 400 MiB)\n",
                model->phoneCount(), BenchFigures::peakResidentMiB());
    // After the memory figure: Qt's document of the whole reply is large.
    for (int round = 0; round < rounds; ++round) {
        model->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        former.push_back(timeMsecs([&] { mergeThroughQt(model, same); }));
    }
    std::sort(former.begin(), former.end());
    std::printf("%-32s median %7.2f ms (min %7.2f, max %7.2f)\n", "first load, the former road", BenchFigures::median(former),
                former.front(), former.back());
    return 0;
}
