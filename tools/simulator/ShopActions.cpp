/*
 * Simulates a shop: product catalogues, price calculations, a table of pay types and drawn product
 * icons. Catalogues and calculations work from the same module list and window table, so an
 * upgrade or window product id taken from a catalogue can then be priced. The tables hold list
 * prices, and the account's price rises are applied only while an answer is built, in one pass
 * over a catalogue or in one call for a single price. Registration first completes the icon paths
 * in the shared data and then adds the handlers.
 */
#include "ShopActions.h"

#include "SimulatorRouter.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSet>

#include <algorithm>

#include <memory>

namespace {
const char *const kShopIconColours[] = {"#2c7be5", "#2cb45a", "#e58e2c", "#c0392b", "#8e44ad"};

// Draws a rounded square of 56 pixels with a lighter disc in the middle, leaving a clear margin of
// 4 pixels, and returns it as PNG bytes.
QByteArray shopIcon(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this the margin and corners would show
    // leftover memory.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(4, 4, 56, 56, 12, 12);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(20, 20, 24, 24);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// All values are strings, numbers and the enable flag included. The option starts enabled and
// without a badge; callers overwrite the keys that differ.
QJsonObject shopOption(const QString &name, const QString &price, const QString &duration)
{
    return QJsonObject{{"name", name}, {"price", price}, {"duration", duration}, {"description", ""},
                       {"mark_text", ""}, {"mark_text_color", ""}, {"mark_bg_color", ""}, {"enable", "1"}};
}

// Three durations; the year carries a discount badge, the week is sold out.
QJsonArray shopOptions(int base)
{
    // The base is the price of 30 days. With base 20 the week costs 5.00, the month 20.00 and the
    // year 200.00.
    QJsonObject week = shopOption(QStringLiteral("7 days"), QString::number(base / 4.0, 'f', 2), "7");
    week.insert("enable", "0");
    week.insert("mark_text", QStringLiteral("Sold out"));
    week.insert("mark_bg_color", QStringLiteral("999999"));
    week.insert("mark_text_color", QStringLiteral("FFFFFF"));
    QJsonObject year = shopOption(QStringLiteral("365 days"), QString::number(base * 10.0, 'f', 2), "365");
    // Ten months' price for twelve months: with base 20 that is 200 instead of 240, or 16.7% less,
    // shown rounded.
    year.insert("mark_text", QStringLiteral("-17%"));
    year.insert("mark_bg_color", QStringLiteral("FF5E00"));
    year.insert("mark_text_color", QStringLiteral("FFFFFF"));
    QJsonObject month = shopOption(QStringLiteral("30 days"), QString::number(base, 'f', 2), "30");
    // Goes through pointers so that the three objects themselves change. This has to come before
    // the array is built, because the array takes copies.
    for (QJsonObject *option : {&week, &month, &year})
        option->insert("description", QStringLiteral("%1 days of use").arg(option->value("duration").toString()));
    return QJsonArray{week, month, year};
}

// Returns the specification as compact JSON text, not as a nested object, so a reader has to parse
// the field again. Every module other than pro gets the smaller figures.
QString specificationOf(const QString &module)
{
    const bool pro = module == QLatin1String("pro");
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"GVER", "Android 10"},
                                                        {"CPU", pro ? "8 cores" : "4 cores"},
                                                        {"RAM", pro ? "8 GB" : "4 GB"},
                                                        {"DISK", pro ? "128 GB" : "64 GB"}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// Builds one package per module in list order, each with a single module entry. Prices depend on
// the position in the list: the first module has base 20, the second 30, the third 40, so
// reordering the modules changes their prices.
QJsonArray shopProductPackages(const QJsonArray &modules, const QString &baseUrl, bool withApps)
{
    QJsonArray packages;
    int index = 0;
    for (const QJsonValue &value : modules) {
        const QJsonObject module = value.toObject();
        const QString code = module.value("module").toString();
        QJsonObject package{{"package_type", module.value("package_type")},
                            {"package_name", module.value("package_name")},
                            {"image_url", QStringLiteral("%1/sim/shop/%2.png").arg(baseUrl, code)},
                            {"description", QStringLiteral("A simulated %1 phone").arg(code)},
                            {"specification", specificationOf(code)},
                            {"module_list",
                             QJsonArray{QJsonObject{{"module", code},
                                                    {"module_name", module.value("module_name")},
                                                    {"feature", module.value("feature")},
                                                    {"notice", ""},
                                                    {"productid", QStringLiteral("sim-%1").arg(code)},
                                                    {"option", shopOptions(20 + 10 * index)}}}}};
        if (withApps) {
            QJsonArray apps;
            // Gives one to four games, starting over at every fifth package: index 3 has four and
            // index 4 has one. The icon numbers therefore stay within 0 to 3, the four game icons
            // drawn at registration.
            for (int game = 0; game < 1 + index % 4; ++game)
                apps.append(QJsonObject{{"name", QStringLiteral("Game %1").arg(game + 1)},
                                        {"icon", QStringLiteral("%1/sim/shop/game%2.png").arg(baseUrl).arg(game)}});
            package.insert("support_app", apps);
        }
        packages.append(package);
        ++index;
    }
    return packages;
}

namespace {
// Declared early because upgradeList needs it before its definition further down. Both places are
// in unnamed namespaces of the same source file, which count as one.
double upgradePrice(const QJsonArray &modules, const QString &productId);

// With phones: each package also carries the average price per phone and a
// notice, as the upgrade page's tiles show them.
QJsonObject upgradeList(const QJsonArray &modules, bool priced)
{
    // The result is an object with a "package" array, unlike the purchase and renewal catalogues,
    // which are plain arrays. The product id "sim-up-" plus the module code is what upgradePrice
    // looks for, so the two forms have to change together.
    QJsonArray packages;
    for (int i = 0; i < modules.size(); ++i) {
        const QJsonObject module = modules.at(i).toObject();
        const QString code = module.value("module").toString();
        QJsonObject package{{"package_type", module.value("package_type")},
                            {"package_name", module.value("package_name")},
                            {"description", QStringLiteral("Upgrade of the %1 phone").arg(code)},
                            {"specification", specificationOf(code)},
                            {"productid", QStringLiteral("sim-up-%1").arg(code)},
                            {"feature", module.value("feature")},
                            {"allow_upgrade", module.value("allow_upgrade")}};
        if (priced) {
            package.insert("avg_price", QString::number(upgradePrice(modules, package.value("productid").toString()), 'f', 2));
            package.insert("notice", i == 1 ? QStringLiteral("10% off this month") : QString());
        }
        packages.append(package);
    }
    return QJsonObject{{"package", packages}};
}

// Type 1 raises the account's maximum, type 2 lowers it. The console names
// an option by its module's product id and its duration, so no two options
// share a duration.
const struct ShopWindowOption
{
    const char *name;
    int price;
    const char *type;
    const char *duration;
    // Signed change to the number of windows: negative for the option that lowers it.
    int windows;
} kShopWindowOptions[] = {{"+5 windows", 10, "1", "30", 5}, {"+10 windows", 36, "1", "60", 10},
                          {"-5 windows", 0, "2", "7", -5}};

// Wraps the window options in a single made-up module, so that the list has the same module and
// option nesting as other products. Prices are written without decimals here, such as "10".
QJsonArray windowCountList()
{
    QJsonArray options;
    for (const auto &entry : kShopWindowOptions) {
        QJsonObject option = shopOption(QString::fromLatin1(entry.name), QString::number(entry.price),
                                        QString::fromLatin1(entry.duration));
        option.insert("type", QString::fromLatin1(entry.type));
        option.insert("description", QStringLiteral("%1 days").arg(QLatin1String(entry.duration)));
        options.append(option);
    }
    return QJsonArray{QJsonObject{{"module", "window"},
                                  {"module_tag", "WIN"},
                                  {"module_name", "Phone windows"},
                                  {"description", "Phone windows open at once"},
                                  {"productid", "sim-window"},
                                  {"option", options}}};
}

} // namespace

// Finds the change in windows by duration alone, which works because durations are unique in the
// table: "60" gives 10 and "7" gives -5. An unknown duration gives 0, meaning no change.
int shopWindowsOf(const QString &duration)
{
    for (const auto &entry : kShopWindowOptions) {
        if (duration == QLatin1String(entry.duration))
            return entry.windows;
    }
    return 0;
}

// Builds the answer to a price request with one payment line. Three items at 20.00 give "60.00"
// both as the line's amount and as the total.
QJsonObject shopPriceData(const QString &name, double price, int count, const QString &duration)
{
    // Multiplies the price as passed, while the line shows it rounded to two decimals. The callers
    // here pass prices already rounded by shopPriceNow, so that the shown price times the count
    // matches the total.
    const QString total = QString::number(price * count, 'f', 2);
    return QJsonObject{{"payment", QJsonArray{QJsonObject{{"name", name},
                                                          {"price", QString::number(price, 'f', 2)},
                                                          {"count", QString::number(count)},
                                                          {"duration", duration},
                                                          {"amount", total}}}},
                       {"total_amount", total},
                       {"deduct", ""},
                       {"subject", name},
                       {"payconfig", QJsonObject{{"ctrl", 0}, {"msg", ""}}},
                       {"is_free", 0}};
}

namespace {
// What upgrading one phone to the module costs: the upgrade's monthly
// difference, so a dearer target costs more.
double upgradePrice(const QJsonArray &modules, const QString &productId)
{
    // The place in the module list sets the price: 12.50 for the first module, 20.00 for the
    // second, 27.50 for the third.
    for (int i = 0; i < modules.size(); ++i) {
        if (QStringLiteral("sim-up-%1").arg(modules.at(i).toObject().value("module").toString()) == productId)
            return 12.5 + 7.5 * i;
    }
    // Real prices start at 12.5, so a negative result can only mean an unknown product id.
    return -1;
}

} // namespace

// Splits ids joined by dashes and keeps those that belong to a phone in the account's groups. The
// order and any repeats stay as sent, and empty pieces are dropped. An empty result means that no
// known phone was named.
QStringList shopKnownPhones(const SimulatorData &data, const QString &joined)
{
    // Collecting the ids once in a set saves a walk through all groups for each requested phone.
    QSet<QString> known;
    for (const QJsonValue &group : data.guestList()) {
        for (const QJsonValue &phone : group.toObject().value("list").toArray())
            known.insert(phone.toObject().value("guestuuid").toString());
    }
    QStringList uuids = joined.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    uuids.erase(std::remove_if(uuids.begin(), uuids.end(), [&known](const QString &uuid) { return !known.contains(uuid); }),
                uuids.end());
    return uuids;
}

// Each rise adds 10% of the list price and does not build on the rise before: after two rises
// 20.00 becomes 24.00, not 24.20. The result is rounded to whole cents. Pass list prices only,
// since a price that was already raised would be raised again.
double shopPriceNow(const SimulatorData &data, double listPrice)
{
    return qRound64(listPrice * (1.0 + 0.1 * data.account().priceRises) * 100.0) / 100.0;
}

// Prices either a window option or an upgrade; any action other than maxconnect is treated as an
// upgrade. Without price rises, two known phones going to the second module cost 2 times 20.00, so
// 40.00. A request that matches nothing gets rc -1 and no data.
QJsonObject shopWindowOrUpgradePrice(SimulatorData &data, const SimulatorRequest &request)
{
    const QString productId = request.value("productid");
    if (request.value("action") == QLatin1String("maxconnect")) {
        // Searches the unraised window table, so the rise is applied exactly once, when the match
        // is found. Product id and duration must both match: "sim-window" with "60" finds the
        // option at 36.
        for (const QJsonValue &module : windowCountList()) {
            for (const QJsonValue &value : module.toObject().value("option").toArray()) {
                const QJsonObject option = value.toObject();
                if (module.toObject().value("productid").toString() == productId
                    && option.value("duration").toString() == request.value("duration"))
                    return QJsonObject{{"rc", 0},
                                       {"data", shopPriceData(option.value("name").toString(),
                                                          shopPriceNow(data, option.value("price").toString().toDouble()), 1,
                                                          request.value("duration"))}};
            }
        }
        return QJsonObject{{"rc", -1}};
    }
    const QStringList uuids = shopKnownPhones(data, request.value("guestuuid"));
    const double price = upgradePrice(data.moduleList(), productId);
    // Phones that are not the account's were already dropped and do not count towards the price;
    // the request fails only if none is left or the product is unknown.
    if (uuids.isEmpty() || price < 0)
        return QJsonObject{{"rc", -1}};
    return QJsonObject{{"rc", 0},
                       {"data", shopPriceData(QStringLiteral("Upgrade"), shopPriceNow(data, price), uuids.size(), "")}};
}

namespace {
// Covers three states of a pay type: disabled, enabled and preselected, and enabled but not
// selected.
QJsonObject payTypeTable()
{
    return QJsonObject{
        {"paytype",
         QJsonObject{{"wx_pay", QJsonObject{{"appid", "wx00112233445566aa"}, {"trade_type", "NATIVE"},
                                            {"checked", false}, {"disabled", true}}},
                     {"ali_pay", QJsonObject{{"appid", "2021000000000001"}, {"trade_type", "FACE_TO_FACE_PAYMENT"},
                                             {"checked", true}, {"disabled", false}}},
                     {"h5_pay", QJsonObject{{"appid", "h5-sim"}, {"trade_type", "MWEB"}, {"checked", false},
                                            {"disabled", false}}}}}};
}
} // namespace

namespace {
// A catalogue as it reads now: every "price" and "avg_price" text at today's price.
QJsonValue shopListPricedNow(const SimulatorData &data, const QJsonValue &value)
{
    // Qt's JSON classes are values, so the changes are made to a copy and returned. The caller has
    // to store the result, as the recursive calls here do.
    if (value.isArray()) {
        QJsonArray items = value.toArray();
        for (int i = 0; i < items.size(); ++i)
            items.replace(i, shopListPricedNow(data, items.at(i)));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Only text under these two keys is rewritten, always with two decimals: after one rise
        // "20.00" becomes "22.00" and "10" becomes "11.00". Other arrays and objects are searched
        // further down, which is how prices inside module_list and option are reached.
        const bool price = it.key() == QLatin1String("price") || it.key() == QLatin1String("avg_price");
        if (price && it.value().isString())
            it.value() = QString::number(shopPriceNow(data, it.value().toString().toDouble()), 'f', 2);
        else if (it.value().isArray() || it.value().isObject())
            it.value() = shopListPricedNow(data, it.value());
    }
    return object;
}
} // namespace

// Changes the shared module list as well as adding routes. The base address is put in front of
// icon paths that start with a slash; other values are left alone.
void registerShopActions(SimulatorRouter *router, SimulatorData *data, const QString &baseUrl)
{
    QJsonArray modules = data->moduleList();
    for (int i = 0; i < modules.size(); ++i) {
        QJsonObject module = modules.at(i).toObject();
        const QString icon = module.value("customized_icon").toString();
        if (icon.startsWith(QLatin1Char('/'))) {
            module.insert("customized_icon", baseUrl + icon);
            // The loop works on a copy of the module, so the changed copy has to be put back into
            // the array, and the array into the data below.
            modules.replace(i, module);
        }
    }
    data->setModuleList(modules);

    // A function that makes handlers: the outer call fixes the action and the inner function
    // answers requests. Both capture by value, because the handlers are still called after this
    // function has returned. The inner data parameter is the one passed with the request, not the
    // outer pointer.
    auto catalogue = [baseUrl](const QString &action) {
        return [baseUrl, action](SimulatorData &data, const SimulatorRequest &request) {
            // Holds an array for three of the actions and an object for upgrades, hence the
            // general value type.
            QJsonValue list;
            if (action == QLatin1String("buynew"))
                list = shopProductPackages(data.moduleList(), baseUrl, true);
            else if (action == QLatin1String("renew"))
                list = shopProductPackages(data.moduleList(), baseUrl, false);
            else if (action == QLatin1String("maxconnect"))
                list = windowCountList();
            else
                list = upgradeList(data.moduleList(), !shopKnownPhones(data, request.value("guestuuid")).isEmpty());
            // Without a rise the list goes out as built, so window prices keep their short form
            // "10" and only turn into text with two decimals after a rise.
            if (data.account().priceRises > 0)
                list = shopListPricedNow(data, list);
            return QJsonObject{{"rc", 0}, {"data", list}};
        };
    };
    for (const char *action : {"buynew", "renew", "maxconnect", "upgrade"})
        router->addAction(QStringLiteral("/product.php"), QString::fromLatin1(action),
                          SimulatorRouter::withAccountOrChildSession(catalogue(QString::fromLatin1(action))));
    // Both calculations share one handler, which reads the action from the request to tell them
    // apart.
    for (const char *action : {"maxconnect", "upgrade"})
        router->addAction(QStringLiteral("/calc.php"), QString::fromLatin1(action),
                          SimulatorRouter::withAccountOrChildSession(shopWindowOrUpgradePrice));
    // The pay types are not tied to an account: no session needed.
    router->addAction(QStringLiteral("/appauth.php"), QString(), [](SimulatorData &, const SimulatorRequest &) {
        return QJsonObject{{"rc", 0}, {"data", payTypeTable()}};
    });

    // The icons are drawn once, here, and the page handler shares ownership of the table, so it
    // outlives this function.
    auto icons = std::make_shared<QHash<QString, QByteArray>>();
    int colour = 0;
    // Seven names share five colours in turn: game2 gets the colour of std and game3 that of pro.
    // The names have to match the image addresses written into the catalogues.
    for (const QString &name : {QStringLiteral("std"), QStringLiteral("pro"), QStringLiteral("lite"),
                                QStringLiteral("game0"), QStringLiteral("game1"), QStringLiteral("game2"),
                                QStringLiteral("game3")})
        icons->insert(name, shopIcon(QColor(kShopIconColours[colour++ % 5])));
    // The captured name is only a key into the table and never a file path. A name that was not
    // drawn above gets the not-found reply.
    router->addPage(QStringLiteral("/sim/shop/([a-z0-9]+)\\.png"),
                    [icons](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &match) {
                        const auto icon = icons->constFind(match.captured(1));
                        if (icon == icons->constEnd())
                            return SimulatorReply::notFound();
                        SimulatorReply reply;
                        reply.body = *icon;
                        reply.contentType = "image/png";
                        return reply;
                    });
}
