/*
 * Feeds hand-built JSON replies to the PaymentManager singleton and checks the packages, phone
 * groups and pay types it offers afterwards; the last test reads price replies through
 * PaymentDetailInfo in the same way. No network takes part: shopReply builds the body and a parse
 * method takes it directly. Both managers are singletons, so their state outlives a test:
 * initTestCase fills the phone model once for the whole run, and init clears the shop before each
 * test. The renew and upgrade groups are derived from that phone model, so changing its phones or
 * packages changes what the group tests must expect.
 */
#include "BusSpy.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>

// The shop catalogue as the pages see it after each kind of reply.
class TestPaymentManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void buyNewReadingRules();
    void failedListsAreEmpty_data();
    void failedListsAreEmpty();
    void windowCountOptionsCarryType();
    void upgradeListSurvivesBadReplies();
    void groupsFollowThePhoneModel();
    void payTypes();
    void lookUps();
    void clearKeepsPayTypes();
    void priceReplyReading_data();
    void priceReplyReading();
};

namespace {
// Wraps data in the rc/data envelope that the parse methods read. rc is a QJsonValue rather than
// an int so that a row can send the text "0", which does not count as success the way the number 0
// does.
QByteArray shopReply(const QJsonValue &data, const QJsonValue &rc = 0)
{
    return QJsonDocument(QJsonObject{{"rc", rc}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// An Undefined enable leaves the key out altogether, which is a different case from a key holding
// 0 or an empty text. QJsonValue::Undefined can be passed straight in by the caller to ask for
// this.
QJsonObject shopOption(const QString &name, const QJsonValue &enable)
{
    QJsonObject option{{"name", name}, {"price", "9.90"}, {"duration", "30"}, {"mark_text", "-10%"}};
    if (!enable.isUndefined())
        option.insert("enable", enable);
    return option;
}

// Serves as both a buy-new and a renew reply. Positions matter: the tests read package 0 as the
// well-formed one and packages 1 and 2 as the ones whose hardware field cannot be read, so new
// packages belong at the end.
QByteArray buyNewFixture()
{
    // One option per spelling of "enable"; the names are the keys of the expectation table in
    // buyNewReadingRules, so both must change together.
    const QJsonArray options{shopOption("missing", QJsonValue::Undefined), shopOption("number0", 0),
                             shopOption("text0", "0"), shopOption("word", "yes"), shopOption("empty", ""),
                             shopOption("text1", "1")};
    // The first module carries the product id its options take over, plus a numeric notice. The
    // second has a numeric feature and a text where the option array belongs, to show that a wrong
    // type costs the field and not the module.
    const QJsonArray modules{
        QJsonObject{{"module", "std"}, {"module_name", "Standard"}, {"feature", "12"}, {"productid", "P-1"},
                    {"notice", 5}, {"option", options}},
        QJsonObject{{"module", "pro"}, {"module_name", "Pro"}, {"feature", 12}, {"option", "not an array"}}};
    // The readable specification is a string that itself contains JSON. The other two packages
    // give it as a real object and as a string that does not parse.
    const QJsonArray packages{
        QJsonObject{{"package_type", "standard"},
                    {"package_name", "Standard phone"},
                    {"image_url", 7},
                    {"specification", R"({"GVER":"10","CPU":"8 cores"})"},
                    {"module_list", modules},
                    {"support_app", QJsonArray{QJsonObject{{"name", "Game"}, {"icon", "http://x/i.png"}}}}},
        QJsonObject{{"package_name", "Odd"}, {"specification", QJsonObject{{"GVER", "10"}}}},
        QJsonObject{{"package_name", "Broken"}, {"specification", "{not json"}}};
    return shopReply(packages);
}
} // namespace

// Fills the phone model that renewGroups and upgradeGroups are built from. Package order std,
// lite, pro matters, because the groups come out in that order.
void TestPaymentManager::initTestCase()
{
    // Two packages of the account; phones of std, pro and an unknown model.
    const QJsonArray packages{
        QJsonObject{{"module", "std"}, {"module_name", "Standard"}, {"package_type", "standard"}},
        QJsonObject{{"module", "lite"}, {"module_name", "Lite"}, {"package_type", "lite"}},
        QJsonObject{{"module", "pro"}, {"module_name", "Pro"}, {"package_type", "pro"}}};
    PhoneManager::getInstance()->onReloadPackage(QString::fromUtf8(QJsonDocument(packages).toJson()));
    // The uuid doubles as the name tag, so a phone can be recognised by one letter in the checks.
    auto phone = [](const QString &uuid, const QString &module) {
        return QJsonObject{{"guestuuid", uuid}, {"nametag", uuid}, {"module", module}, {"status", "0"}};
    };
    // The pro phones are split over two groups on purpose: "a" in One and "d" in Two. Grouping by
    // model has to bring them together again.
    const QJsonArray groups{
        QJsonObject{{"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"},
                    {"list", QJsonArray{phone("a", "pro"), phone("b", "std"), phone("c", "mystery")}}},
        QJsonObject{{"groupid", "2"}, {"groupname", "Two"}, {"isdefault", "0"},
                    {"list", QJsonArray{phone("d", "pro")}}}};
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    // "d" is the last phone of the last group, so finding it shows that the whole configuration
    // was read. A failure here stops the run before the tests that depend on these phones.
    QVERIFY(PhoneManager::getInstance()->findItem("d"));
}

// Qt Test calls this before each data row as well as before each plain test, so no row sees the
// lists of the one before. Pay types are not covered, since clear() leaves them in place.
void TestPaymentManager::init()
{
    PaymentManager::getInstance()->clear();
}

// Pins how single fields are read: a field of the wrong type falls back to its empty value while
// the rest of the package stays.
void TestPaymentManager::buyNewReadingRules()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseBuyNewList(buyNewFixture());
    const QList<ShopPackage> packages = shop->buyNewPackages();
    QCOMPARE(packages.size(), 3);
    const ShopPackage &first = packages.at(0);
    QCOMPARE(first.packageName, QString("Standard phone"));
    QVERIFY(first.imageUrl.isEmpty()); // a number where text belongs
    // Comes from the JSON text inside "specification". That text names GVER and CPU but no RAM or
    // DISK, so the latter two stay empty below.
    QCOMPARE(first.gver, QString("10"));
    QCOMPARE(first.cpu, QString("8 cores"));
    QVERIFY(first.ram.isEmpty() && first.disk.isEmpty());
    QCOMPARE(first.supportApps.size(), 1);
    QCOMPARE(first.supportApps.at(0).icon, QString("http://x/i.png"));
    QCOMPARE(first.modules.size(), 2);
    const ShopModule &std = first.modules.at(0);
    // The text "12" becomes the number 12; the second module sends the number 12 and ends up with
    // 0.
    QCOMPARE(std.feature, 12);
    QVERIFY(std.notice.isEmpty());
    QCOMPARE(first.modules.at(1).feature, 0); // "feature" only counts as text
    QVERIFY(first.modules.at(1).options.isEmpty());

    // Only a text can switch an option off, and a text other than "1" does so. The number 0 is not
    // a text, so "number0" stays enabled just like the option without the key, while "0", "yes"
    // and "" disable.
    const QMap<QString, bool> enabled{{"missing", true}, {"number0", true}, {"text0", false},
                                      {"word", false},   {"empty", false},  {"text1", true}};
    // Compared first because the loop below would also pass if options had been dropped.
    QCOMPARE(std.options.size(), enabled.size());
    for (const ShopOption &option : std.options) {
        // The options have no product id of their own in the fixture; this one is handed down from
        // the module's "productid".
        QCOMPARE(option.productId, QString("P-1"));
        QCOMPARE(option.type, 0);
        // The message names the option, as a bare failure inside the loop would not tell which
        // spelling was misread.
        QVERIFY2(option.enabled == enabled.value(option.name), qPrintable(option.name));
    }
    // A hardware field that is an object, or no JSON inside its string, gives nothing.
    for (int i : {1, 2})
        QVERIFY(packages.at(i).gver.isEmpty() && packages.at(i).cpu.isEmpty());

    // The same body read as a renew list: the package arrives, but its support_app entries are not
    // taken over.
    shop->parseRenewList(buyNewFixture());
    QVERIFY(shop->renewPackages().at(0).supportApps.isEmpty());
}

// Each row is a body that must leave a list empty, with the number of logout requests that one
// parse call posts for it.
void TestPaymentManager::failedListsAreEmpty_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("logouts");
    // The data holds one entry, so an empty list afterwards can be put down to rc and not to
    // missing data.
    QTest::newRow("rc -1") << shopReply(QJsonArray{QJsonObject{}}, -1) << 0;
    // The one code here that also asks for a logout; -1 just fails.
    QTest::newRow("session gone") << shopReply(QJsonArray{QJsonObject{}}, -36) << 1;
    QTest::newRow("rc as text") << shopReply(QJsonArray{QJsonObject{}}, "0") << 0;
    QTest::newRow("no rc") << QByteArray(R"({"data":[{}]})") << 0;
    QTest::newRow("not json") << QByteArray("<html>") << 0;
    QTest::newRow("json array") << QByteArray("[1,2]") << 0;
    // This row and the next carry rc 0: a success with no entries, or with data of the wrong
    // shape, empties the list too.
    QTest::newRow("empty data") << shopReply(QJsonArray{}) << 0;
    QTest::newRow("data not array") << shopReply(QJsonObject{{"x", 1}}) << 0;
}

// A failed reply empties the list it was meant for; the old one never stays.
void TestPaymentManager::failedListsAreEmpty()
{
    QFETCH(QByteArray, body);
    QFETCH(int, logouts);
    PaymentManager *shop = PaymentManager::getInstance();
    // Has to exist before the first parse call, because it counts messages as they are posted.
    BusSpy spy({"REQUEST_USER_LOGOUT"});
    // Both lists are filled first, otherwise the emptiness checks would pass without the bad body
    // having done anything. The window-count list is not filled and starts empty from init().
    shop->parseBuyNewList(buyNewFixture());
    shop->parseRenewList(buyNewFixture());
    QVERIFY(!shop->buyNewPackages().isEmpty());
    shop->parseBuyNewList(body);
    shop->parseRenewList(body);
    shop->parseWindowCountList(body);
    QVERIFY(shop->buyNewPackages().isEmpty());
    QVERIFY(shop->renewPackages().isEmpty());
    QVERIFY(shop->windowCountModules().isEmpty());
    // Three parse calls get the same body and each posts for itself: the -36 row gives 1 * 3 = 3,
    // the others 0.
    QCOMPARE(spy.count("REQUEST_USER_LOGOUT"), logouts * 3);
}

// Window-count options read "type" from the reply, and only from text: a missing key gives 0, the
// text "2" gives 2, the number 2 gives 0. The product id again comes down from the module.
void TestPaymentManager::windowCountOptionsCarryType()
{
    PaymentManager *shop = PaymentManager::getInstance();
    const QJsonArray options{QJsonObject{{"name", "a"}}, QJsonObject{{"name", "b"}, {"type", "2"}},
                             QJsonObject{{"name", "c"}, {"type", 2}}};
    shop->parseWindowCountList(shopReply(QJsonArray{QJsonObject{
        {"module", "win"}, {"module_tag", "W"}, {"productid", "WC"}, {"option", options}}}));
    const QList<WindowCountModule> modules = shop->windowCountModules();
    QCOMPARE(modules.size(), 1);
    QCOMPARE(modules.at(0).moduleTag, QString("W"));
    QCOMPARE(modules.at(0).options.size(), 3);
    QCOMPARE(modules.at(0).options.at(0).type, 0);
    QCOMPARE(modules.at(0).options.at(1).type, 2);
    QCOMPARE(modules.at(0).options.at(2).type, 0);
    QCOMPARE(modules.at(0).options.at(2).productId, QString("WC"));
}

// The upgrade list follows another rule than the lists above: a failed reply leaves the previous
// packages and groups untouched.
void TestPaymentManager::upgradeListSurvivesBadReplies()
{
    PaymentManager *shop = PaymentManager::getInstance();
    // The 5 among the allow_upgrade texts turns into an empty string instead of being skipped, so
    // the entries after it keep their positions.
    const QJsonObject package{{"package_type", "standard"},
                              {"productid", "U-1"},
                              {"feature", "3"},
                              {"specification", R"({"RAM":"8G","DISK":"128G"})"},
                              {"allow_upgrade", QJsonArray{"pro-1", 5, "lite-0"}}};
    shop->parseUpgradeList(shopReply(QJsonObject{{"package", QJsonArray{package}}}));
    QCOMPARE(shop->upgradePackages().size(), 1);
    // Taken as a copy, so the values stay usable when later parse calls replace the list.
    const UpgradePackage upgrade = shop->upgradePackages().at(0);
    QCOMPARE(upgrade.allowUpgrade, QStringList({"pro-1", "", "lite-0"}));
    QCOMPARE(upgrade.ram, QString("8G"));
    QCOMPARE(upgrade.feature, 3);
    const QList<GroupInfo *> groups = shop->upgradeGroups();
    QVERIFY(!groups.isEmpty());

    // A body that does not parse, a refusal with rc -1 and an empty body, one after the other on
    // the same state.
    for (const QByteArray &bad : {QByteArray("{oops"), shopReply(QJsonObject{}, -1), QByteArray()}) {
        shop->parseUpgradeList(bad);
        QCOMPARE(shop->upgradePackages().size(), 1);
        // Compares pointers, so it also fails if a bad reply rebuilt groups with equal contents.
        QCOMPARE(shop->upgradeGroups(), groups);
    }
    // A success without packages replaces the list.
    shop->parseUpgradeList(shopReply(QJsonObject{}));
    QVERIFY(shop->upgradePackages().isEmpty());
}

// The reply here has no packages at all and groups still appear: they are made from the phone
// model's packages and phones, and the parse call is what triggers building them.
void TestPaymentManager::groupsFollowThePhoneModel()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseRenewList(shopReply(QJsonArray{}));
    const QList<GroupInfo *> groups = shop->renewGroups();
    // Package order; "lite" has no phones, "mystery" no package.
    QCOMPARE(groups.size(), 2);
    // The group takes its name from the package's module_name, and its tag holds the module id.
    QCOMPARE(groups.at(0)->groupname, QString("Standard"));
    QCOMPARE(groups.at(0)->tag.toString(), QString("std"));
    // The first group starts open and current, the later one closed.
    QVERIFY(groups.at(0)->expanded && groups.at(0)->highlighted);
    QVERIFY(!groups.at(1)->expanded && !groups.at(1)->highlighted);
    // These groups stand for models, so the id and default flag of the phone model's own groups
    // are not carried over.
    QVERIFY(groups.at(0)->groupid.isEmpty() && !groups.at(0)->isdefault);
    QStringList pro;
    for (const ItemInfo *phone : groups.at(1)->phones)
        pro << phone->guestuuid;
    // Follows the phone model's order: "a" from group One, then "d" from group Two.
    QCOMPARE(pro, QStringList({"a", "d"}));
    // Copies: the phone model's own records stay apart.
    QVERIFY(groups.at(1)->phones.at(0) != PhoneManager::getInstance()->findItem("a"));

    // The old groups go on the next event-loop turn, not at once.
    QPointer<GroupInfo> old = groups.at(0);
    // A QPointer turns null when its object is destroyed, which makes it possible to watch the
    // deletion without touching freed memory.
    QPointer<ItemInfo> oldPhone = groups.at(0)->phones.at(0);
    shop->parseRenewList(shopReply(QJsonArray{}));
    // Still alive right after the parse call, since no event loop has run in between. Code holding
    // a group pointer from before the refresh can therefore finish its current step.
    QVERIFY(old);
    QVERIFY(!shop->renewGroups().contains(old.data()));
    // QTRY_VERIFY runs the event loop while it waits, and the postponed deletion happens there.
    // The phones go together with their group.
    QTRY_VERIFY(!old && !oldPhone);
}

// Shows three qualities of entry: complete, with wrong types, and not an object at all.
void TestPaymentManager::payTypes()
{
    PaymentManager *shop = PaymentManager::getInstance();
    const QJsonObject table{
        {"wx_pay", QJsonObject{{"appid", "wx1"}, {"trade_type", "NATIVE"}, {"checked", true}}},
        {"ali_pay", QJsonObject{{"appid", 5}, {"checked", "true"}, {"disabled", true}}},
        {"h5_pay", "not an object"}};
    shop->parsePaymentInfo(shopReply(QJsonObject{{"paytype", table}}));
    const QMap<QString, PayTypeInfo> types = shop->payTypes();
    // QMap keeps its keys sorted, hence the alphabetical order. "h5_pay" keeps an entry even
    // though its value is a text.
    QCOMPARE(types.keys(), QStringList({"ali_pay", "h5_pay", "wx_pay"}));
    QVERIFY(types["wx_pay"].checked && !types["wx_pay"].disabled);
    QCOMPARE(types["wx_pay"].tradeType, QString("NATIVE"));
    // The flags count only as JSON booleans: the text "true" leaves checked off, while the real
    // true sets disabled.
    QVERIFY(!types["ali_pay"].checked && types["ali_pay"].disabled);
    QVERIFY(types["ali_pay"].appId.isEmpty());
    // Unlike the upgrade list, a failed reply wipes the table.
    shop->parsePaymentInfo("garbage");
    QVERIFY(shop->payTypes().isEmpty());
}

// The package type is looked up by module id, the modules by package name.
void TestPaymentManager::lookUps()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseBuyNewList(buyNewFixture());
    shop->parseRenewList(buyNewFixture());
    QCOMPARE(shop->renewPackageTypeOf("pro"), QString("standard"));
    // "Pro" is the module_name, not the id "pro", so it finds nothing and the answer is an empty
    // string.
    QVERIFY(shop->renewPackageTypeOf("Pro").isEmpty());
    QCOMPARE(shop->buyNewModulesOf("Standard phone").size(), 2);
    QVERIFY(shop->buyNewModulesOf("nothing").isEmpty());
    QCOMPARE(shop->renewModulesOf("Standard phone").at(1).module, QString("pro"));
}

// Fills the four lists and the pay types, then checks that clear() drops the lists together with
// their groups and spares the pay types.
void TestPaymentManager::clearKeepsPayTypes()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parsePaymentInfo(shopReply(QJsonObject{{"paytype", QJsonObject{{"h5_pay", QJsonObject{}}}}}));
    shop->parseBuyNewList(buyNewFixture());
    shop->parseRenewList(buyNewFixture());
    shop->parseUpgradeList(shopReply(QJsonObject{{"package", QJsonArray{QJsonObject{}}}}));
    shop->parseWindowCountList(shopReply(QJsonArray{QJsonObject{}}));
    // value(0) gives a null pointer on an empty list, so the next check can fail properly where
    // at(0) would assert.
    QPointer<GroupInfo> group = shop->upgradeGroups().value(0);
    QVERIFY(group);
    shop->clear();
    QVERIFY(shop->buyNewPackages().isEmpty() && shop->renewPackages().isEmpty());
    QVERIFY(shop->upgradePackages().isEmpty() && shop->windowCountModules().isEmpty());
    QVERIFY(shop->renewGroups().isEmpty() && shop->upgradeGroups().isEmpty());
    QCOMPARE(shop->payTypes().keys(), QStringList({"h5_pay"}));
    // clear() also postpones the deletion of the groups, so this has to wait on the event loop.
    QTRY_VERIFY(!group);
}

// Columns: the raw "data" part of a price reply, then what must be read from it. "empty" is the
// answer of isEmpty().
void TestPaymentManager::priceReplyReading_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<bool>("isFree");
    QTest::addColumn<bool>("empty");
    // The second payment row has a number as its name and still counts, which gives 2 rows.
    QTest::newRow("full") << QByteArray(R"({"payment":[{"name":"Phone","price":"9","count":"2","duration":"30",
        "amount":"18"},{"name":1}],"total_amount":"18.00","deduct":"1","subject":"s",
        "payconfig":{"ctrl":3,"msg":"m"},"is_free":1})") << 2 << "18.00" << 3 << true << false;
    // is_free is accepted as the number 1 or the text "1". A free order without a price is not an
    // empty reply, so the last column is false.
    QTest::newRow("free as text") << QByteArray(R"({"is_free":"1"})") << 0 << "" << 0 << true << false;
    QTest::newRow("wrong types") << QByteArray(R"({"payment":{"name":"x"},"total_amount":18,
        "payconfig":{"ctrl":"3"},"is_free":0})") << 0 << "" << 0 << false << true;
    // 1e20 does not fit an int, so ctrl falls back to 0 and, with nothing else set, the reply
    // counts as empty.
    QTest::newRow("ctrl too large") << QByteArray(R"({"payconfig":{"ctrl":1e20}})") << 0 << "" << 0 << false << true;
    QTest::newRow("not an object") << QByteArray("[1]") << 0 << "" << 0 << false << true;
}

void TestPaymentManager::priceReplyReading()
{
    QFETCH(QByteArray, data);
    QFETCH(int, rows);
    QFETCH(QString, total);
    QFETCH(int, ctrl);
    QFETCH(bool, isFree);
    QFETCH(bool, empty);
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // The "[1]" row has to reach fromReplyData as an array; going through object() would turn it
    // into an empty object and test something else.
    const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const PaymentDetailInfo info = PaymentDetailInfo::fromReplyData(value);
    QCOMPARE(info.payment.size(), rows);
    QCOMPARE(info.total_amount, total);
    QCOMPARE(info.ctrl, ctrl);
    QCOMPARE(info.is_free, isFree);
    QCOMPARE(info.isEmpty(), empty);
    // Two rows occur in the "full" case alone, so the details of that reply are checked under this
    // condition.
    if (rows == 2) {
        QCOMPARE(info.payment.at(0).amount, QString("18"));
        QVERIFY(info.payment.at(1).name.isEmpty());
        QCOMPARE(info.msg, QString("m"));
    }
}

// No widgets are used, so a QCoreApplication is enough; its event loop is still needed for the
// postponed deletions.
QTEST_GUILESS_MAIN(TestPaymentManager)
#include "tst_paymentmanager.moc"
