/*
 * Feeds request texts to CameraRequest and checks both the answer and the calls that reach the
 * camera's users. RecordingUsers takes the camera's place: it logs starts and stops as text and
 * answers a start as the test sets it. Qt Test runs each table row through the function named like
 * its _data function, and each reply row gets a fresh RecordingUsers. isWhole is checked apart, on
 * raw bytes and without users.
 */
#include "server/CameraRequest.h"
#include "server/CameraUsers.h"

#include <QtTest>

namespace {
class RecordingUsers : public CameraUsers
{
public:
    bool startResult = true;
    // Empty gives a refused start the bare answer "ERROR"; any text here follows as "ERROR: " and
    // the text.
    QString problem;
    QStringList calls;

    bool startCamera(const QString &vmName, bool isLandscape) override
    {
        // The bool is written as 1 or 0, so a landscape start of a1 is logged as "start a1 1". The
        // expected lists depend on this exact form.
        calls << QStringLiteral("start %1 %2").arg(vmName).arg(isLandscape);
        // The call is logged before the result is given, so a refused start appears in calls too.
        return startResult;
    }
    void stopCamera(const QString &vmName) override { calls << QStringLiteral("stop %1").arg(vmName); }
    QString startProblem() const override { return problem; }
};
} // namespace

// What the camera monitor answers each request, and what it does for it;
// when a request read so far is whole.
class TestCameraRequest : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void refusedStartSaysWhy();
    void wholeRequests_data();
    void wholeRequests();
};

void TestCameraRequest::replies_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("calls");
    const QString ok = QStringLiteral("SUCCESS");
    // Compared letter for letter, spelling and the space before the mark included.
    const QString invalid = QStringLiteral("ERROR: paramter invalid !");
    const QString noName = QStringLiteral("ERROR: invalid vmName !");
    const QString noCommand = QStringLiteral("ERROR: invalid cmdId !");
    QTest::newRow("start") << QByteArray("{\"cmd\":5,\"vmName\":\"a1b2c3d4\"}") << true << ok
                           << QStringList{"start a1b2c3d4 0"};
    QTest::newRow("start, landscape") << QByteArray("{\"cmd\":5,\"isLandscape\":true,\"vmName\":\"a1\"}") << true << ok
                                      << QStringList{"start a1 1"};
    QTest::newRow("start refused: no camera") << QByteArray("{\"cmd\":5,\"vmName\":\"a1\"}") << false << "ERROR"
                                              << QStringList{"start a1 0"};
    QTest::newRow("stop") << QByteArray("{\"cmd\":6,\"vmName\":\"a1\"}") << true << "FINISHED"
                          << QStringList{"stop a1"};
    // Text that holds a number is taken as that number; the row "cmd as word" shows that other
    // text is no command.
    QTest::newRow("cmd as text counts") << QByteArray("{\"cmd\":\"5\",\"vmName\":\"a1\"}") << true << ok
                                        << QStringList{"start a1 0"};
    QTest::newRow("landscape as text") << QByteArray("{\"cmd\":5,\"vmName\":\"a1\",\"isLandscape\":\"true\"}") << true
                                       << ok << QStringList{"start a1 1"};
    QTest::newRow("name as number") << QByteArray("{\"cmd\":5,\"vmName\":12}") << true << ok
                                    << QStringList{"start 12 0"};
    QTest::newRow("name beyond ASCII") << QByteArray("{\"cmd\":6,\"vmName\":\"tél\"}") << true << "FINISHED"
                                       << QStringList{QStringLiteral("stop tél")};
    QTest::newRow("empty name") << QByteArray("{\"cmd\":5,\"vmName\":\"\"}") << true << noName << QStringList();
    QTest::newRow("stop without name") << QByteArray("{\"cmd\":6}") << true << noName << QStringList();
    QTest::newRow("name as list") << QByteArray("{\"cmd\":5,\"vmName\":[\"a\"]}") << true << noName << QStringList();
    // The command is judged before the name: 7 without a name still gets the command's error,
    // while 6 without one gets the name's.
    QTest::newRow("cmd 7") << QByteArray("{\"cmd\":7,\"vmName\":\"a1\"}") << true << noCommand << QStringList();
    QTest::newRow("cmd 7, no name") << QByteArray("{\"cmd\":7}") << true << noCommand << QStringList();
    QTest::newRow("no cmd") << QByteArray("{\"vmName\":\"a1\"}") << true << noCommand << QStringList();
    QTest::newRow("cmd as list") << QByteArray("{\"cmd\":[5],\"vmName\":\"a1\"}") << true << noCommand
                                 << QStringList();
    QTest::newRow("cmd as word") << QByteArray("{\"cmd\":\"start\",\"vmName\":\"a1\"}") << true << noCommand
                                 << QStringList();
    // An array is valid JSON, so it gets past the parameter error and fails only for having no
    // cmd.
    QTest::newRow("array: an empty object") << QByteArray("[5]") << true << noCommand << QStringList();
    QTest::newRow("three letters") << QByteArray("abc") << true << invalid << QStringList();
    QTest::newRow("cut short") << QByteArray("{\"cmd\":5,\"vmName\":\"a") << true << invalid << QStringList();
    QTest::newRow("empty") << QByteArray() << true << invalid << QStringList();
}

void TestCameraRequest::replies()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, starts);
    QFETCH(QString, reply);
    QFETCH(QStringList, calls);
    RecordingUsers users;
    // Matters only in rows whose request gets as far as startCamera; the others pass true and
    // never use it.
    users.startResult = starts;
    QCOMPARE(CameraRequest::reply(QString::fromUtf8(request), users), reply);
    // An empty expected list proves that a rejected request neither started nor stopped a camera.
    QCOMPARE(users.calls, calls);
}

// The window shows the user the reason after the refusal word.
void TestCameraRequest::refusedStartSaysWhy()
{
    const QString start = QStringLiteral("{\"cmd\":5,\"vmName\":\"a1\"}");
    RecordingUsers users;
    users.startResult = false;
    users.problem = QStringLiteral("its pictures cannot be shared: no room");
    QCOMPARE(CameraRequest::reply(start, users), QStringLiteral("ERROR: its pictures cannot be shared: no room"));
    // The problem text stays set on purpose: a start that succeeds must not mention it.
    users.startResult = true;
    QCOMPARE(CameraRequest::reply(start, users), QStringLiteral("SUCCESS"));
}

void TestCameraRequest::wholeRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");
    QTest::newRow("object") << QByteArray("{\"cmd\":5,\"vmName\":\"a\"}") << true;
    // White space after the closing brace does not make a request incomplete.
    QTest::newRow("object and spaces") << QByteArray("{\"cmd\":6} \n") << true;
    QTest::newRow("first half") << QByteArray("{\"cmd\":5,\"vm") << false;
    // One complete object is not enough: further bytes that are not white space make the whole
    // unparsable.
    QTest::newRow("two objects") << QByteArray("{\"cmd\":5}{") << false;
    QTest::newRow("letters") << QByteArray("abc") << false;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestCameraRequest::wholeRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QCOMPARE(CameraRequest::isWhole(bytes), whole);
}

QTEST_GUILESS_MAIN(TestCameraRequest)
#include "tst_camerarequest.moc"
