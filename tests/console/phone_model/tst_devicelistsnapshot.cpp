/*
 * Gives the same JSON to the console's own reader and to one built on Qt's classes, and compares
 * the descriptions made of both results. Good documents must yield equal records, whether read
 * alone or with an earlier list to share strings from; bad ones must fail and leave the snapshot
 * empty. The reply tests repeat this one level up, with the return code and the module list around
 * the device list, and check that an unchanged body gives back the kept reply. Stored fuzzer
 * inputs widen the set of texts beyond the rows written here.
 */
#include "QtDeviceListReader.h"

#include "phone_model/DeviceListReply.h"
#include "phone_model/DeviceListSnapshot.h"
#include "web_api/WebApiReply.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

// The device list's reader against the reference read through Qt's JSON
// classes: the same records for every document both take, and a refusal that
// leaves nothing behind.
class TestDeviceListSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void sameRecordsAsQt_data();
    void sameRecordsAsQt();
    void refusedCleanly_data();
    void refusedCleanly();
    void corpusAgreesWithQt();
    void readAfterAnotherList_data();
    void readAfterAnotherList();
    void replyReadAsQtReadsIt_data();
    void replyReadAsQtReadsIt();
    void replyRefusedOrKept();
};

namespace {
// Both readers must take the text, and the fast one must also keep it unchanged. A failed check
// returns only from this helper, so callers should have nothing after the call that relies on it.
void compareWithQt(const QString &text)
{
    DeviceListSnapshot fast;
    DeviceListSnapshot reference;
    const bool fastRead = fast.read(text);
    const bool referenceRead = QtDeviceListReader::read(text, &reference);
    // Shows at most the first 200 characters, enough to recognise the document without flooding
    // the log.
    QVERIFY2(fastRead, qPrintable(text.left(200)));
    QVERIFY(referenceRead);
    QCOMPARE(fast.text, text);
    QCOMPARE(QtDeviceListReader::describe(fast), QtDeviceListReader::describe(reference));
}
} // namespace

void TestDeviceListSnapshot::sameRecordsAsQt_data()
{
    QTest::addColumn<QString>("text");
    // Besides the plain fields this holds a group with the id -1, a uuid listed twice, address
    // lists split by semicolons with one empty part, an unused nested value, and groups with an
    // empty list or none.
    QTest::newRow("groups, storage and every field") << QStringLiteral(R"([
        {"groupid":"-1","groupname":"storage","list":[{"guestuuid":"s1","ip":"10.0.0.1","port":"7","wan_ip":"w1;w2","wan_port":"8","nametag":"no"}]},
        {"groupid":"1","groupname":"Default","isdefault":"1","list":[
          {"guestuuid":"p1","ip":"10.0.0.2","port":"9001","wan_ip":"a;b;c","wan_port":"9002","signal_ip":"s","signal_port":"3478",
           "stun":"stun:1","nametag":"Tag","module":"std","module_name":"Standard","module_tag":"T","endtime":"1800000000",
           "currenttime":"1700000000","guest_storage_destroy_time":"1900000000","feature":"6","auth":"1","status":"2",
           "assistance":"2","noclick":"1","extra":{"nested":[1,2,{"x":null}]}},
          {"guestuuid":"p2","auth_expire_time":"900","endtime":"100","assistance":"1","wan_ip":"x;;z"},
          {"guestuuid":"p1","ip":"again"}]},
        {"groupid":"2","groupname":"Empty","isdefault":"0","list":[]},
        {"groupid":"3","groupname":"No list"}])");
    // The escaped pair must become one character outside the basic plane, and the escaped zero in
    // the uuid must not cut the string short.
    QTest::newRow("escapes and other scripts") << QStringLiteral(
        R"([{"groupid":"1","groupname":"q\"b\\s\/n\n\t\u00e9\ud83d\ude00 中文","list":[{"guestuuid":"u\u0000v","nametag":"é ✓ 😀","module_tag":""}]}])");
    // Numbers, objects, arrays and null stand where strings or lists are expected. Such a value
    // must cost no more than it does in Qt's reading, and the entries around it must still be
    // read.
    QTest::newRow("values of other types") << QStringLiteral(
        R"([{"groupid":1,"groupname":null,"isdefault":true,"list":{"guestuuid":"x"}},
            "group as text", 5, null, [],
            {"groupid":"2","list":[{"guestuuid":"n","port":5000,"wan_ip":["a"],"endtime":1.5,"status":false,"nametag":{}},
                                   "phone as text", 7, null, [], {}]},
            {"groupid":"-1","list":[3, {"ip":1}]}])");
    // Qt's objects keep the last value of a repeated key. A reader that fills records as it goes
    // must therefore undo what an earlier value set, even when the later one has another type, as
    // with port "1" and then 5.
    QTest::newRow("repeated keys keep the last") << QStringLiteral(
        R"([{"groupid":"1","groupid":"2","list":"none","list":[{"guestuuid":"b","ip":"1","ip":"2","port":"1","port":5}],
             "groupname":"x","groupname":7}])");
    // Probes the limits of text to number conversion: 2147483647 is the last 32-bit value and
    // 2147483648 one too many, and the 64-bit fields get the same treatment on both sides. Spaces,
    // signs, trailing letters, hex, exponents and full-width digits must be judged as the
    // reference judges them.
    QTest::newRow("numbers as text") << QStringLiteral(
        R"([{"groupid":"1","isdefault":" 1","list":[
            {"guestuuid":"a","port":" 12","wan_port":"+7","signal_port":"12x","feature":"99999999999","auth":"-5","status":"0x10"},
            {"guestuuid":"b","port":"007","endtime":"9223372036854775807","currenttime":"9223372036854775808","noclick":"-0",
             "guest_storage_destroy_time":"-9223372036854775808","feature":"2147483647","auth":"2147483648","status":"1e3"},
            {"guestuuid":"c","auth_expire_time":"-5","assistance":"02","noclick":"0","port":"１２"}]}])");
    // Halves of a pair standing alone in the text itself, not as escapes.
    QTest::newRow("lone surrogates in the text")
        << QStringLiteral(R"([{"groupid":"1","groupname":"a%1b","list":[{"guestuuid":"%2","nametag":"%3%4"}]}])")
               .arg(QChar(0xD83D), QChar(0xDE00), QChar(0xDE00), QChar(0xD83D));
    // An object at the top is read without failure, in contrast to the bare values that
    // refusedCleanly expects to be turned down.
    QTest::newRow("a document that is no array") << QStringLiteral(R"({"groupid":"1","list":[{"guestuuid":"a"}]})");
    QTest::newRow("empty list, spaces around") << QStringLiteral(" \n[ ]\t");
    // Nesting of 200 levels in an unknown field has to be skipped without the list being refused.
    QTest::newRow("deep values the list does not use")
        << QStringLiteral(R"([{"groupid":"1","list":[{"guestuuid":"d","x":%1%2}]}])")
               .arg(QString(200, QLatin1Char('[')), QString(200, QLatin1Char(']')));
}

void TestDeviceListSnapshot::sameRecordsAsQt()
{
    QFETCH(QString, text);
    compareWithQt(text);
}

// Qt's reader takes a bad escape and a raw control character; they are no
// JSON, and the whole list is refused.
void TestDeviceListSnapshot::refusedCleanly_data()
{
    QTest::addColumn<QString>("text");
    // Qt's reader takes a few texts that are no JSON (a bad escape, a raw
    // control character in a string); this reader refuses them too. It
    // never takes what Qt's refuses.
    QTest::addColumn<bool>("qtRefuses");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("cut short") << QStringLiteral(R"([{"groupid":"1","list":[{"guestuuid":"a")") << true;
    QTest::newRow("no JSON") << QStringLiteral("{not json") << true;
    QTest::newRow("trailing comma") << QStringLiteral(R"([{"groupid":"1"},])") << true;
    QTest::newRow("text after the document") << QStringLiteral(R"([] [])") << true;
    QTest::newRow("bad escape") << QStringLiteral(R"([{"groupid":"\x41"}])") << false;
    QTest::newRow("raw control character") << QStringLiteral("[{\"groupid\":\"a\nb\"}]") << false;
    QTest::newRow("key without value") << QStringLiteral(R"([{"groupid"}])") << true;
    // This and the next two rows hold a single value with no array or object around it, which both
    // readers refuse.
    QTest::newRow("a bare number") << QStringLiteral("4") << true;
    QTest::newRow("a bare text") << QStringLiteral(R"("[]")") << true;
    QTest::newRow("a bare word") << QStringLiteral(" null ") << true;
    // The length is passed because the text has a zero inside. Without it the string would end
    // there and leave "[]", a good document.
    QTest::newRow("text after a zero character") << QString::fromUtf8("[]\0[1]", 6) << true;
    // The 18th byte is the zero itself, so even a single one after the closing bracket spoils the
    // document.
    QTest::newRow("a zero character after the document")
        << QString::fromUtf8("[{\"groupid\":\"1\"}]\0", 18) << true;
}

void TestDeviceListSnapshot::refusedCleanly()
{
    QFETCH(QString, text);
    QFETCH(bool, qtRefuses);
    DeviceListSnapshot reference;
    // Checks the column against Qt's real verdict first, so a row cannot claim a difference that
    // is not there.
    QCOMPARE(!QtDeviceListReader::read(text, &reference), qtRefuses);
    DeviceListSnapshot list;
    QVERIFY(!list.read(text));
    // Null, not merely empty, as a snapshot that has read nothing. The next line makes sure that
    // no record read before the error stays behind.
    QVERIFY(list.text.isNull());
    QVERIFY(list.groups.empty() && list.phones.empty() && list.storage.empty() && list.first.isEmpty());
}

// A list read after another shares that list's unchanged strings: the
// records are still the list's own, whatever changed between the two.
void TestDeviceListSnapshot::readAfterAnotherList_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // For p1 one field each is changed, kept, emptied or dropped, and nametag differs only in its
    // last letter. p2 goes from three addresses to one, and p3 is new but has values that p1 had
    // before.
    QTest::newRow("fields changed, kept, dropped, emptied") << QStringLiteral(R"([{"groupid":"1","list":[
            {"guestuuid":"p1","ip":"10.0.0.1","wan_ip":"a","nametag":"abc","module":"std","stun":"s","signal_ip":"g"},
            {"guestuuid":"p2","wan_ip":"a;b;c","module_tag":"T"}]}])")
        << QStringLiteral(R"([{"groupid":"2","list":[
            {"guestuuid":"p1","ip":"10.0.0.2","wan_ip":"a;b","nametag":"abd","module":"","signal_ip":"g"},
            {"guestuuid":"p2","wan_ip":"a","module_tag":"T","stun":"s"},
            {"guestuuid":"p3","ip":"10.0.0.1","wan_ip":"a"}]}])");
    // "ab" and "éb" have the same number of characters but not of UTF-8 bytes, and "ab" and "中文"
    // match in length only. Comparing lengths is not enough to share a string.
    QTest::newRow("other scripts, same length") << QStringLiteral(
        R"([{"groupid":"1","list":[{"guestuuid":"é","nametag":"中文","module":"ab"},{"guestuuid":"q","nametag":"ab"}]}])")
        << QStringLiteral(
        R"([{"groupid":"1","list":[{"guestuuid":"é","nametag":"中文","module":"éb"},{"guestuuid":"q","nametag":"中文"}]}])");
    // The uuid does not always single out an earlier record here: it is repeated, empty or
    // missing, and the order changes. Whichever record is looked up, the values must come from the
    // new text.
    QTest::newRow("repeated, empty and missing uuids") << QStringLiteral(R"([{"groupid":"1","list":[
            {"guestuuid":"p1","ip":"x"},{"guestuuid":"p1","ip":"y"},{"guestuuid":"","ip":"z"},{"ip":"w"}]}])")
        << QStringLiteral(R"([{"groupid":"1","list":[
            {"guestuuid":"p1","ip":"y"},{"ip":"z"},{"guestuuid":"","ip":"w"},{"guestuuid":"p1","ip":"x"}]}])");
}

void TestDeviceListSnapshot::readAfterAnotherList()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    DeviceListSnapshot previous;
    QVERIFY(previous.read(before));
    DeviceListSnapshot next;
    // The reference below is read without a predecessor, so equal descriptions show that sharing
    // has no effect on the records.
    QVERIFY(next.read(after, &previous));
    DeviceListSnapshot reference;
    QVERIFY(QtDeviceListReader::read(after, &reference));
    QCOMPARE(QtDeviceListReader::describe(next), QtDeviceListReader::describe(reference));
}

// The fuzzers' stored inputs: every one the reader takes gives Qt's records.
// The reader may refuse what Qt takes (lone surrogates in escapes, numbers out
// of every range), never the other way round.
void TestDeviceListSnapshot::corpusAgreesWithQt()
{
    int taken = 0;
    for (const char *folder : {"devicelist", "webreply"}) {
        QDirIterator files(QStringLiteral(DEVOD_SOURCE_DIR "/tests/fuzz/corpus/") + QLatin1String(folder),
                           QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Invalid bytes are replaced during the conversion, so the readers are given proper
            // text even for inputs that are not UTF-8.
            const QString text = QString::fromUtf8(file.readAll());
            DeviceListSnapshot list;
            if (!list.read(text))
                continue;
            ++taken;
            DeviceListSnapshot reference;
            QVERIFY2(QtDeviceListReader::read(text, &reference), qPrintable(file.fileName()));
            QCOMPARE(QtDeviceListReader::describe(list), QtDeviceListReader::describe(reference));
        }
    }
    // A missing or empty folder yields no files and no failure. Without this line the test could
    // pass without having compared anything.
    QVERIFY(taken > 0);
}

// The whole reply as the console read it with Qt's classes: its code, the
// guest list serialised back to text and read, the module list.
void TestDeviceListSnapshot::replyReadAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("code, both lists") << QByteArray(R"({"rc":0,"msg":"ok","data":{
        "guest_list":[{"groupid":"-1","list":[{"guestuuid":"s1","ip":"1.2.3.4","port":"7"}]},
                      {"groupid":"1","groupname":"Main \u00e9 中","isdefault":"1","list":[
                        {"guestuuid":"p1","ip":"10.0.0.2","port":"9001","wan_ip":"a;b","nametag":"😀","status":"2"},
                        {"guestuuid":"p2","auth_expire_time":"900"},{"guestuuid":"p1"}]},
                      {"groupid":"2","groupname":"Empty","list":[]}],
        "module_list":[{"module":"std","guest_id":"3","allow_upgrade":["a","b\"c"],"feature":"1e2","x":null}]}})");
    QTest::newRow("error code, no data") << QByteArray(R"({"rc":4002,"msg":"session"})");
    QTest::newRow("codes that are no int") << QByteArray(R"({"rc":1.5,"data":{"guest_list":[]}})");
    // This is 2 to the power of 32: cut down to 32 bits it would turn into 0, a different code.
    QTest::newRow("code past an int") << QByteArray(R"({"rc":4294967296,"data":{"module_list":[]}})");
    QTest::newRow("code as a whole float") << QByteArray(R"({"rc":-2.0,"data":{}})");
    QTest::newRow("code as text") << QByteArray(R"({"rc":"0","data":{"guest_list":[{"groupid":"1"}]}})");
    QTest::newRow("lists of other types") << QByteArray(R"({"rc":0,"data":{"guest_list":{"groupid":"1"},"module_list":"x"}})");
    QTest::newRow("data that is no object") << QByteArray(R"({"rc":0,"data":[{"guest_list":[]}]})");
    // The later data object replaces the first one whole, and inside it the later guest_list wins.
    // What remains is code 0 and an empty list, with nothing left of groups 1 and 2.
    QTest::newRow("repeated keys keep the last")
        << QByteArray(R"({"rc":3,"rc":0,"data":{"guest_list":[{"groupid":"1"}]},
                          "data":{"guest_list":[{"groupid":"2","list":[{"guestuuid":"x"}]}],"guest_list":[]}})");
    // Still gives a reply object rather than a null pointer; isObject tells the caller that there
    // was no object to read.
    QTest::newRow("a body that is no object") << QByteArray(R"([{"rc":0}])");
}

void TestDeviceListSnapshot::replyReadAsQtReadsIt()
{
    QFETCH(QByteArray, body);
    const std::shared_ptr<const DeviceListReply> reply = DeviceListReply::read(body);
    QVERIFY(reply);
    QCOMPARE(reply->body, body);

    const WebApiReply qt = WebApiReply::parse(body);
    QCOMPARE(reply->isObject, qt.isObject());
    QCOMPARE(reply->hasRc, qt.hasRc());
    // Without a usable code there is nothing to compare, so rc is looked at only after hasRc has
    // been found equal.
    if (qt.hasRc())
        QCOMPARE(reply->rc, qt.rc());
    const QJsonValue guests = qt.dataObject().value(QLatin1String("guest_list"));
    QCOMPARE(reply->hasList, guests.isArray());
    DeviceListSnapshot reference;
    // The value is turned back into text for the reference reader. A missing list or one of
    // another type becomes an empty array, so the reply's list must then be empty too.
    QVERIFY(QtDeviceListReader::read(QString::fromUtf8(QJsonDocument(guests.toArray()).toJson()), &reference));
    QCOMPARE(QtDeviceListReader::describe(reply->list), QtDeviceListReader::describe(reference));
    // A list read as part of a reply keeps no text of its own, unlike one read directly, where
    // text equals the input.
    QVERIFY(reply->list.text.isNull());

    const QJsonValue modules = qt.dataObject().value(QLatin1String("module_list"));
    // Null marks a module list that is missing or no array, so an empty array can still be told
    // from none.
    QCOMPARE(reply->modules.isNull(), !modules.isArray());
    if (modules.isArray())
        QCOMPARE(QJsonDocument::fromJson(reply->modules.toUtf8()).array(), modules.toArray());
}

void TestDeviceListSnapshot::replyRefusedOrKept()
{
    // Covers an empty body, broken and cut JSON, text after the document, and a byte 0xFF, which
    // cannot occur in UTF-8.
    for (const QByteArray &bad : {QByteArray(), QByteArray("{not json"), QByteArray(R"({"rc":0,"data":{"guest_list":[)"),
                                  QByteArray(R"({"rc":0} {})"), QByteArray("{\"rc\":\"\xff\"}")})
        QVERIFY2(!DeviceListReply::read(bad), bad.constData());

    const QByteArray body(R"({"rc":0,"data":{"guest_list":[{"groupid":"1","list":[{"guestuuid":"a"}]}]}})");
    const std::shared_ptr<const DeviceListReply> first = DeviceListReply::read(body);
    QVERIFY(first && first->hasList);
    // The same bytes in new memory: the kept reply, not a second parse.
    QByteArray again = body;
    again.detach();
    // Compares addresses, since a second parse would give equal content as well.
    QCOMPARE(DeviceListReply::read(again, first).get(), first.get());
    // Works on a copy, so body stays as it was. The new body has the same length and differs in
    // one letter, so a comparison of sizes alone would wrongly return the kept reply.
    const std::shared_ptr<const DeviceListReply> other = DeviceListReply::read(QByteArray(body).replace("\"a\"", "\"b\""), first);
    QVERIFY(other && other != first);
    QCOMPARE(other->list.phones.at(0).fields.guestuuid, QStringLiteral("b"));
}

// The readers need no event loop and no display, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDeviceListSnapshot)
#include "tst_devicelistsnapshot.moc"
