/*
 * Serves the simulator's side content: adverts, phone models, the definitions database, an upgrade
 * offer and the payment list. Pictures and the installer are made once at registration and shared
 * by the page handlers, so a reply that names an address or a checksum and the page behind that
 * address use the same bytes. The service pages choose by the action in the query and answer JSON
 * with links built on baseUrl; the "/sim/" pages deliver the files those links name. Shop actions
 * are passed on to shopServiceReply.
 */
#include "ExtrasActions.h"

#include "SimulatedDefinitions.h"
#include "ShopCalcActions.h"
#include "SimulatorRouter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <memory>

namespace {
// Alone, the 23 demo orders fill two pages of ten and a third of three.
constexpr int kOrders = 23;
constexpr int kOrdersPerPage = 10;

// Filled before the handlers are added and only read afterwards. The handlers hold it through a
// shared pointer, so it lives as long as any of them.
struct ExtrasFiles
{
    QByteArray banners[3];
    QByteArray popup;
    QByteArray qr;
    QByteArray installer;
};

// Encodes in memory: the buffer writes straight into bytes, and no file is involved.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain coloured picture with a half-transparent white panel on its left, so the adverts can be
// told apart by colour.
QByteArray banner(QRgb colour)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(20, 20, 120, 140, QColor(255, 255, 255, 160));
    return png(image);
}

// A code-like pattern: what the phone scans is the service's business.
QByteArray qrPicture()
{
    // 21 by 21 cells of 10 pixels each fill the 210 pixels exactly; cell count and cell size must
    // change together with the image size.
    QImage image(210, 210, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A fixed seed gives the same picture in every run.
    quint32 seed = 12345;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Bit 16 is used
            // because the low bits of such a generator repeat after very few steps; the lowest
            // merely alternates.
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) & 1)
                painter.fillRect(x * 10, y * 10, 10, 10, Qt::black);
        }
    }
    return png(image);
}

// Gives 32 lower-case hex digits.
QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

SimulatorReply file(const QByteArray &bytes, const QByteArray &contentType)
{
    SimulatorReply reply;
    reply.body = bytes;
    reply.contentType = contentType;
    return reply;
}

// The index names both the advert and its picture: 1 gives "sim-ad-1" and "/sim/ad/1.png". It must
// be 0 to 2, the banners there are; the picture page answers not found for others.
QJsonObject advert(const QString &baseUrl, int index, const QString &title, const QString &target)
{
    return QJsonObject{{"id", QStringLiteral("sim-ad-%1").arg(index)},
                       {"title", title},
                       {"imageUrl", QStringLiteral("%1/sim/ad/%2.png").arg(baseUrl).arg(index)},
                       {"directedUrl", target}};
}

// The models a phone can be given; the last one has no Google services.
QJsonArray deviceModels()
{
    struct Model
    {
        const char *displayname, *brand, *model, *board, *hardware, *gms;
    };
    static const Model models[] = {
        {"Simphone-8", "Simphone", "SP8", "sp8board", "qcom", "1"},
        {"Simphone-9-Pro", "Simphone", "SP9P", "sp9board", "qcom", "1"},
        {"Nimbus-X2", "Nimbus", "NX2", "nx2", "mt6785", "1"},
        {"Lumo-5", "Lumo", "L5", "lumo5", "exynos", "0"},
    };
    QJsonArray list;
    // Each value becomes a JSON string, the "1" or "0" of gms included.
    for (const Model &m : models)
        list.append(QJsonObject{{"displayname", m.displayname}, {"brand", m.brand}, {"model", m.model},
                                {"board", m.board}, {"hardware", m.hardware}, {"gms", m.gms}});
    return list;
}

// Everything follows from the index, so the list is the same at each request. Index 22 gives
// "SIM100022", the amount "32.00", a count of 1 + 22 % 3 = 2 and day 23. The remainder by 28 keeps
// the day between 01 and 28, which every month has.
QJsonObject order(int index)
{
    return QJsonObject{{"orderno", QStringLiteral("SIM%1").arg(100000 + index)},
                       {"amount", QStringLiteral("%1.00").arg(10 + index)},
                       {"subject", QStringLiteral("Cloud phone")},
                       {"count", QString::number(1 + index % 3)},
                       {"duration", QStringLiteral("30")},
                       {"paid", QStringLiteral("Paid")},
                       {"paidcolor", QStringLiteral("#2CB45A")},
                       {"paidtime", QStringLiteral("2026-11-%1 10:00").arg(1 + index % 28, 2, 10, QLatin1Char('0'))},
                       {"paytype", QStringLiteral("Card")}};
}
} // namespace

void registerExtrasActions(SimulatorRouter *router, const QString &baseUrl)
{
    auto files = std::make_shared<ExtrasFiles>();
    files->banners[0] = banner(qRgb(0x2c, 0x7b, 0xe5));
    files->banners[1] = banner(qRgb(0x2c, 0xb4, 0x5a));
    files->banners[2] = banner(qRgb(0xe5, 0x8e, 0x2c));
    files->popup = banner(qRgb(0xc0, 0x39, 0x2b));
    files->qr = qrPicture();
    files->installer = QByteArrayLiteral("#!/bin/sh\necho \"simulated installer $*\"\n");
    // Read once at registration; setting the variable later has no effect on a running simulator.
    const QString offeredVersion = qEnvironmentVariable("SIMULATOR_OFFER_UPGRADE");

    // The version prefix is optional: "/service.php" and "/v3/service.php" lead to the same
    // handler.
    router->addPage(QStringLiteral("(/v\\d+)?/service\\.php"),
                    [baseUrl](SimulatorData &shop, const SimulatorRequest &request, const QRegularExpressionMatch &) {
                        const QString action = request.queryValue(QStringLiteral("action"));
                        QJsonArray data;
                        if (action == QLatin1String("getBanner")) {
                            // A request without a user name comes from before the login and gets
                            // one advert; one with a name gets two.
                            if (request.queryValue(QStringLiteral("username")).isEmpty()) {
                                // Longer than the login window is wide: its tip row scrolls.
                                data.append(advert(baseUrl, 0,
                                                   QStringLiteral("Welcome to the simulated service: new phones, "
                                                                  "renewals and more windows wait in the shop"),
                                                   QStringLiteral("http://127.0.0.1/")));
                            } else {
                                data.append(advert(baseUrl, 1, QStringLiteral("Phones for your team"),
                                                   QStringLiteral("link://2")));
                                data.append(advert(baseUrl, 2, QStringLiteral("Files in the cloud"),
                                                   QStringLiteral("link://1")));
                            }
                        } else if (action == QLatin1String("getProductAd")) {
                            data.append(advert(baseUrl, 2, QStringLiteral("New phone models"),
                                               QStringLiteral("link://2")));
                        } else if (action == QLatin1String("getDeviceModel")) {
                            // Replaces the array as a whole, where the other branches append to
                            // it.
                            data = deviceModels();
                        } else if (action == QLatin1String("getPopupAd")) {
                            data.append(QJsonObject{{"imageUrl", baseUrl + QStringLiteral("/sim/popup.png")}});
                        } else if (QJsonObject reply; shopServiceReply(shop, request, baseUrl, &reply)) {
                            // Asked only after the actions above, so those names win. Its reply
                            // goes out as it is, without the rc and data wrapping below; when it
                            // declines, the action counts as invalid.
                            return SimulatorReply::json(reply);
                        } else {
                            return SimulatorReply::rc(SimulatorRouter::kArgumentInvalid);
                        }
                        return SimulatorReply::json(QJsonObject{{"rc", 0}, {"data", data}});
                    });

    router->addPage(
        QStringLiteral("/new_market/service\\.php"),
        [baseUrl, files, offeredVersion](SimulatorData &, const SimulatorRequest &request,
                                         const QRegularExpressionMatch &) {
            const QString action = request.queryValue(QStringLiteral("action"));
            if (action == QLatin1String("getRaVadurDef")) {
                // The checksum is taken from the same function that the database page serves, so
                // the two match as long as that function returns the same bytes each time.
                return SimulatorReply::json(QJsonObject{
                    {"rc", 0},
                    {"data", QJsonObject{{"dbUrl", baseUrl + QStringLiteral("/sim/RaVadurDef.db")},
                                         {"dbMd5", md5Of(simulatedDefinitions())}}}});
            }
            if (action != QLatin1String("RaVadurUpdate"))
                return SimulatorReply::rc(SimulatorRouter::kArgumentInvalid);
            // Tested before the version, so the picture's address is given even when no upgrade is
            // offered.
            if (request.queryValue(QStringLiteral("qr")) == QLatin1String("1")) {
                return SimulatorReply::json(
                    QJsonObject{{"rc", 0}, {"data", QJsonObject{{"url", baseUrl + QStringLiteral("/sim/qr.png")}}}});
            }
            // No offer is still a success: rc 0 with an empty url, and no md5, ver or info.
            if (offeredVersion.isEmpty())
                return SimulatorReply::json(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"url", QString()}}}});
            return SimulatorReply::json(QJsonObject{
                {"rc", 0},
                {"data", QJsonObject{{"url", baseUrl + QStringLiteral("/sim/installer.sh")},
                                     {"md5", md5Of(files->installer)},
                                     {"ver", offeredVersion},
                                     {"info", QStringLiteral("<p>Simulated update.</p>")}}}});
        });

    router->addPage(QStringLiteral("/sim/ad/(\\d)\\.png"),
                    [files](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &match) {
                        // The pattern lets any single digit through, but there are only three
                        // banners; the test below keeps the index inside the array.
                        const int index = match.captured(1).toInt();
                        if (index > 2)
                            return SimulatorReply::notFound();
                        return file(files->banners[index], "image/png");
                    });
    router->addPage(QStringLiteral("/sim/popup\\.png"),
                    [files](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        return file(files->popup, "image/png");
                    });
    router->addPage(QStringLiteral("/sim/qr\\.png"),
                    [files](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        return file(files->qr, "image/png");
                    });
    router->addPage(QStringLiteral("/sim/installer\\.sh"),
                    [files](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        return file(files->installer, "application/octet-stream");
                    });
    router->addPage(QStringLiteral("/sim/RaVadurDef\\.db"),
                    [](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        return file(simulatedDefinitions(), "application/octet-stream");
                    });

    router->addAction(QStringLiteral("/getpayment.php"), QStringLiteral("paymentlist"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          if (!SimulatorRouter::isSession(data, request))
                              return QJsonObject{{"rc", SimulatorRouter::kTokenExpired}};
                          // The shop's orders first, newest first, then the demo's.
                          const QJsonArray &made = data.account().payments;
                          // Both kinds of orders are counted as one run of numbers, the shop's in
                          // front. With 4 shop orders the total is 27, and index 4 is the first
                          // demo order, order(0).
                          const int total = made.size() + kOrders;
                          // Pages count from 0; a missing or unreadable position reads as 0, the
                          // first page.
                          const int page = request.value(QStringLiteral("position")).toInt();
                          // Rounds up so that a partly filled page counts: 27 orders give (27 + 9)
                          // / 10 = 3.
                          const int pages = (total + kOrdersPerPage - 1) / kOrdersPerPage;
                          QJsonArray list;
                          // The upper bound stops at the total: of 27 orders, page 2 lists 20 to
                          // 26. A page past the end gives an empty list, not an error.
                          for (int i = page * kOrdersPerPage; i < qMin(total, (page + 1) * kOrdersPerPage); ++i)
                              list.append(i < made.size() ? made.at(i) : order(i - made.size()));
                          return QJsonObject{
                              {"rc", 0}, {"data", QJsonObject{{"totalpage", QString::number(pages)}, {"list", list}}}};
                      });
}
