/*
 * Runs the phone window's request services as real threads against simulated phones on the local
 * machine and checks both what comes back and what the phones hold afterwards. initTestCase starts
 * the phones, describes the first one in a VMInfo and starts the services; cleanupTestCase stops
 * them in the reverse order. A test hands a service a callback that fills an Outcome, or a shared
 * reply for shell lines, under a mutex, and waits on its own thread until the end mark is set or
 * the time is up. Phones, services and VMInfo are shared by the tests, so a test that changes the
 * resolution or the target id has to put it back.
 */
#include "SimulatedDemoPhones.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "agent/SimulatedPhones.h"

#include "channels/AbstractSocketItemManager.h"
#include "channels/CameraCaptureService.h"
#include "channels/ChannelTimings.h"
#include "channels/CommandService.h"
#include "channels/ConfigService.h"
#include "channels/DownloadFileService.h"
#include "channels/FileManagerService.h"
#include "channels/HostCmdService.h"
#include "channels/UploadFileService.h"
#include "config/VMInfo.h"
#include "scripts/InputRecord.h"
#include "scripts/PhoneScriptStorage.h"
#include "scripts/ScriptFilesManager.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QtTest>

#include <zlib.h>

#include <cstring>
#include <memory>

namespace {

// Unpacks one gzip stream in chunks of 16384 bytes. Input that is damaged or ends early gives an
// empty array, not the part unpacked so far, so a cut download cannot pass as a picture.
QByteArray gunzip(const QByteArray &bytes)
{
    z_stream stream {};
    // 15 is zlib's largest window; adding 16 makes inflate expect a gzip header and trailer
    // instead of the zlib ones.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return QByteArray();
    QByteArray out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    int result = Z_OK;
    // inflate answers Z_OK while it makes progress. Input that runs out before the trailer ends
    // the loop with an error code, because a call without progress does not return Z_OK.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused: with 384 bytes left over, 16000 are appended.
        out.append(chunk, int(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    // Z_STREAM_END comes once the trailer's checksum and length have matched, so other results
    // count as failure.
    return result == Z_STREAM_END ? out : QByteArray();
}

// Decodes the whole picture, not just its header, so cut image data shows up too. A failed read
// gives a null image, whose size is 0 by 0 and matches no expected size.
QSize pictureSize(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    return reader.read().size();
}

// What one request ends with, waited for on the test's thread.
struct Outcome
{
    // Guards the fields below, which the callbacks write and wait() polls from the test's thread.
    QMutex mutex;
    bool ended = false;
    // Starts as Failed, so a request that never calls back cannot look like a Done or a Refused
    // one.
    TransferStatus status = TransferStatus::Failed;
    QByteArray data;
    QJsonValue result;

    // Callback for uploads and downloads, which may be called several times: Piece calls gather
    // data, and the first other status ends the request.
    TransferCallback transfer()
    {
        return [this](const QString &, TransferStatus s, const QByteArray &bytes) {
            QMutexLocker lock(&mutex);
            if (s == TransferStatus::Piece) {
                data += bytes;
                return;
            }
            status = s;
            // A final call without bytes keeps the gathered pieces: "ab", "cd" and an empty Done
            // leave "abcd". A final call with bytes replaces them, as with the upload's "stored".
            if (!bytes.isEmpty())
                data = bytes;
            ended = true;
        };
    }
    // Callback for file manager requests. It takes a single answer, so the bytes replace data even
    // when they are empty.
    FileManagerService::AnswerCallback answer()
    {
        return [this](TransferStatus s, const QByteArray &bytes) {
            QMutexLocker lock(&mutex);
            status = s;
            data = bytes;
            ended = true;
        };
    }
    // Callback for settings. It carries no status, so status keeps its starting value and says
    // nothing about such a request.
    ConfigService::ConfigCallback config()
    {
        return [this](const QJsonValue &value) {
            QMutexLocker lock(&mutex);
            result = value;
            ended = true;
        };
    }
    // Polls the end mark while the test thread's events keep running, and gives false when
    // TestWaits::reply runs out. After true the tests read the fields without the lock, which
    // relies on the ending call being the last one.
    bool wait()
    {
        return QTest::qWaitFor(
            [this] {
                QMutexLocker lock(&mutex);
                return ended;
            },
            TestWaits::reply);
    }
};

} // namespace

// Every request service of the phone window against the simulated demo
// phones: scripts go up to the account's storage and come back, settings
// follow the phone's state, screen captures come down as files, camera
// pictures arrive.
class TestSimulatedRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test runs these slots in the order of their declaration, on the same phones, so what one
    // test leaves on a phone is there for the next.
    void scriptsGoUpAreListedComeBackAndGo();
    void recordedScriptPlaysOnThePhone();
    void settingsFollowThePhone();
    void screenCapturesComeDownAsFiles();
    void forcedOnlyPhoneRefusesTheNormalTransfer();
    void cameraPicturesArrive();

private:
    QByteArray shell(bool host, const QByteArray &line);
    QJsonValue setting(const QString &name, const QString &value);
    QByteArray listScripts();

    TempAppFolder m_folder;
    SimulatedDemoPhones m_phones;
    // Lives from initTestCase until after cleanupTestCase, so it outlasts the service threads.
    std::unique_ptr<VMInfo> m_info;
    // Id of the first group's first phone, under which the tests look up what the simulator
    // received.
    QString m_uuid;
};

// Brings up phones, timings, VMInfo and services in that order: the VMInfo needs the agent's port,
// and it is filled in before a service thread runs.
void TestSimulatedRequests::initTestCase()
{
    QVERIFY(m_phones.start(1000));
    m_uuid = m_phones.data.groups().first().phones.first().value(QStringLiteral("guestuuid")).toString();
    QString storage;
    // The storage phone is found by its group id "-1"; without such a group the id stays empty and
    // the check after the loop stops the setup.
    for (const SimulatorData::Group &group : m_phones.data.groups()) {
        if (group.groupid == QLatin1String("-1"))
            storage = group.phones.first().value(QStringLiteral("guestuuid")).toString();
    }
    QVERIFY(!storage.isEmpty());

    AbstractSocketItemManager::get()->init(1);
    // The shortened pauses are global values, which cleanupTestCase resets.
    ChannelTimings::initPollMs = 5;
    ChannelTimings::cameraPauseMs = 10;
    m_info = std::make_unique<VMInfo>(m_uuid.toLatin1().constData(), "127.0.0.1", m_phones.agentPort,
                                      m_phones.data.account().accesstoken, 1.0);
    // The account's storage phone is the window's storage endpoint.
    std::memcpy(m_info->dummyuuid, storage.toLatin1().constData(), sizeof m_info->dummyuuid);
    m_info->dummyip = "127.0.0.1";
    m_info->dummyport = m_phones.agentPort;

    // Started in this order and stopped in exactly the opposite one by cleanupTestCase.
    for (ChannelServiceThread *service : QList<ChannelServiceThread *> {
             ConfigService::getInstance(), CommandService::getInstance(), DownloadFileService::getInstance(),
             UploadFileService::getInstance(), CameraCaptureService::getInstance(),
             HostCmdService::getInstance(), FileManagerService::getInstance() })
        service->startService();
}

// Ends the threads one by one, each fully finished before the next is asked to stop.
void TestSimulatedRequests::cleanupTestCase()
{
    for (ChannelServiceThread *service :
         QList<ChannelServiceThread *> { FileManagerService::getInstance(), HostCmdService::getInstance(),
                                         CameraCaptureService::getInstance(),
                                         UploadFileService::getInstance(), DownloadFileService::getInstance(),
                                         CommandService::getInstance(), ConfigService::getInstance() }) {
        service->stopService();
        // Waiting for the thread's end matters for the reset below: no service should still be
        // running when the timings change.
        QVERIFY(service->wait(TestWaits::reply));
    }
    ChannelTimings::reset();
}

// Sends one line to the host's or the guest's command service and turns the callback into a plain
// return value. Tests also call it just for the wait: once it has returned with a reply, a file
// the command makes can be asked for.
QByteArray TestSimulatedRequests::shell(bool host, const QByteArray &line)
{
    // Shared with the callback, which may still come after a timed-out wait.
    struct Reply
    {
        QMutex mutex;
        QByteArray text;
        bool done = false;
    };
    const auto reply = std::make_shared<Reply>();
    // The two services are different classes, so one side is cast to the common base to give the
    // conditional a single type.
    ShellCommandService *service = host ? static_cast<ShellCommandService *>(HostCmdService::getInstance())
                                        : CommandService::getInstance();
    // The line end is added here, so callers pass the bare command.
    service->enqueue((line + '\n').constData(), [reply](const QByteArray &text) {
        QMutexLocker lock(&reply->mutex);
        reply->text = text;
        reply->done = true;
    });
    const bool done = QTest::qWaitFor(
        [&] {
            QMutexLocker lock(&reply->mutex);
            return reply->done;
        },
        TestWaits::reply);
    // The lock is taken again because a callback that comes after the timeout could be writing
    // text at this moment.
    QMutexLocker lock(&reply->mutex);
    return done ? reply->text : QByteArray("<no reply>");
}

// Asks for one setting. A request that is not accepted or not answered in time gives Undefined,
// whose toString() is empty, so the callers' comparisons fail instead of hanging.
QJsonValue TestSimulatedRequests::setting(const QString &name, const QString &value)
{
    Outcome outcome;
    if (!ConfigService::getInstance()->getConfig(name, value, outcome.config()) || !outcome.wait())
        return QJsonValue(QJsonValue::Undefined);
    return outcome.result;
}

// Fetches the account's script list as text, one script a line with its fields parted by "###".
// The text for a failure has no "###", so the first test's check on the list catches it.
QByteArray TestSimulatedRequests::listScripts()
{
    Outcome outcome;
    FileManagerService::getInstance()->addTask(1, outcome.answer());
    if (!outcome.wait() || outcome.status != TransferStatus::Done)
        return "<no list>";
    return outcome.data;
}

void TestSimulatedRequests::scriptsGoUpAreListedComeBackAndGo()
{
    // Demo scripts come with the account.
    const QByteArray before = listScripts();
    QVERIFY2(before.contains("###"), before.constData());
    // Two separators mean at least three fields. The part after the last line end is empty and is
    // skipped.
    for (const QByteArray &line : before.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(line.count("###") >= 2, line.constData());
    }

    // 21 bytes of commands and 5000 of filling make 5021 bytes, which must come back unchanged.
    // The name holds a space on purpose of the same check: it has to survive upload, listing,
    // download and removal.
    const QByteArray script = "tap 100 200\nwait 500\n" + QByteArray(5000, 'x');
    const QString path = m_folder.path() + QStringLiteral("/Recorded 1.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    // Closing writes out the buffered bytes before the upload service opens the file by its path.
    file.close();
    Outcome upload;
    QVERIFY(UploadFileService::getInstance()->addTask(path, 1, upload.transfer(), 1));
    QVERIFY(upload.wait());
    QCOMPARE(upload.status, TransferStatus::Done);
    QCOMPARE(upload.data, QByteArray("stored"));
    // The name must stand at the start of a line, the first or a later one, so a longer name that
    // merely ends in "Recorded 1.txt" does not count. It is the file's name without its folder.
    QVERIFY(listScripts().contains("\nRecorded 1.txt###") || listScripts().startsWith("Recorded 1.txt###"));

    // The phone reads the account's scripts.
    Outcome download;
    QVERIFY(DownloadFileService::getInstance()->addTask(QStringLiteral("Recorded 1.txt"), 1,
                                                        download.transfer(), 1));
    QVERIFY(download.wait());
    QCOMPARE(download.status, TransferStatus::Done);
    QCOMPARE(download.data, script);

    Outcome removal;
    QVERIFY(FileManagerService::getInstance()->addTask("Recorded 1.txt", 1, removal.answer()));
    QVERIFY(removal.wait());
    QCOMPARE(removal.status, TransferStatus::Done);
    QVERIFY(!listScripts().contains("Recorded 1.txt"));
    // The same number of lines as at the start shows that the removal took the uploaded script and
    // no other.
    QCOMPARE(listScripts().count('\n'), before.count('\n'));
}

// Takes a script through its whole life: recorded with a clock the test sets, stored, played in a
// loop, stopped and renamed. Recorder and script library are shared instances, so the test undoes
// what it sets on them.
void TestSimulatedRequests::recordedScriptPlaysOnThePhone()
{
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    library->setStorage(std::make_shared<PhoneScriptStorage>());
    InputRecord *recorder = InputRecord::getInstance();
    qint64 now = 0;
    // The clock reads the local variable by reference, so it has to be taken out again before this
    // function returns.
    recorder->setClock([&now] { return now; });
    QVERIFY(recorder->startRecord());
    now = 100000;
    recorder->recordInput("VINPUT--MULTI2:1:0:0:100:200:0\n");
    now = 200000;
    recorder->recordInput("VINPUT--MULTI2:1:0:-1:-2:-2:2\n");
    RecordData script;
    QVERIFY(recorder->stopRecord(script, QString()));
    recorder->setClock(nullptr);
    // The upload's end reloads the list, which then holds the new script.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(library->scripts().begin(), library->scripts().end(),
                                         [&](const RecordData &s) { return s.name == script.name; }),
                             10000);

    // Presses the phone has already received are counted first and taken off below.
    const int before = m_phones.channels.inputLines(m_uuid).count("MULTI2:1:0:0:100:200:0");
    script.cycleInfinite = true;
    QVERIFY(recorder->startPlay(script, InputRecord::PlayingLoop));
    // The script holds this press once, so two more of them mean that the loop has begun a second
    // pass.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_phones.channels.inputLines(m_uuid).count("MULTI2:1:0:0:100:200:0") >= before + 2, TestWaits::reply);
    // Has to be asked while the loop still runs; the phone answers with the script's name and a
    // line end.
    QCOMPARE(shell(true, "query_running_script"), script.name.toUtf8() + '\n');
    recorder->stopPlay();
    // Each try sends a new query, until the phone names no script and answers with a bare line
    // end.
    QTRY_COMPARE_WITH_TIMEOUT(shell(true, "query_running_script"), QByteArray("\n"), TestWaits::reply);

    // A rename reaches the stored file.
    const QString renamed = QStringLiteral("Renamed-") + script.name;
    QVERIFY(library->renameScript(script.name, renamed));
    // The list is polled, as the stored file may get its new name later than renameScript returns.
    QTRY_VERIFY_WITH_TIMEOUT(listScripts().contains(renamed.toUtf8() + "###"), TestWaits::reply);
    // The library outlives this test, so its storage is taken away and its timer stopped before
    // the next one runs.
    library->setStorage(nullptr);
    library->queryTimer()->stop();
}

void TestSimulatedRequests::settingsFollowThePhone()
{
    // A default-made phone supplies the expected starting latitude, so the position must not have
    // been changed by an earlier test.
    const SimulatedPhone phone = SimulatedPhone();
    QCOMPARE(setting("status", "gps_latitude").toString(), phone.latitude);
    QCOMPARE(shell(true, "set_gps 48.856613 2.352222"), QByteArray("ok\n"));
    QCOMPARE(setting("status", "gps_latitude").toString(), QStringLiteral("48.856613"));
    QCOMPARE(setting("status", "gps_longitude").toString(), QStringLiteral("2.352222"));
    QCOMPARE(shell(true, "set_su 1"), QByteArray("ok\n"));
    QCOMPARE(setting("status", "enable_su").toString(), QStringLiteral("1"));
    QCOMPARE(shell(true, "set_resolution 2"), QByteArray("ok\n"));
    QCOMPARE(setting("status", "resolution_mode").toString(), QStringLiteral("2"));
    // Back to mode 0, because the capture tests that follow expect the phone's standard size.
    QCOMPARE(shell(true, "set_resolution 0"), QByteArray("ok\n"));
    QVERIFY(setting("key", "all_config").toObject().contains("config_0"));
}

void TestSimulatedRequests::screenCapturesComeDownAsFiles()
{
    // Older phones: a gzip'd PNG of the asked size, made by a host command.
    shell(true, "screencap -w 360 -h 640 -o Screenshot.png.gz");
    // The shell call above has waited for its reply, so the capture is made before it is asked
    // for.
    Outcome older;
    QVERIFY(DownloadFileService::getInstance()->addTask(QStringLiteral("Screenshot.png.gz"), 0,
                                                        older.transfer(), 2));
    QVERIFY(older.wait());
    QCOMPARE(older.status, TransferStatus::Done);
    QCOMPARE(pictureSize(gunzip(older.data)), QSize(360, 640));

    // Newer phones: a PNG of the phone's size, made in the guest.
    shell(false, "mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png");
    Outcome newer;
    QVERIFY(DownloadFileService::getInstance()->addTask(
        QStringLiteral("/data/media/0/Pictures/Screenshot.png"), 3, newer.transfer(), 2));
    QVERIFY(newer.wait());
    QCOMPARE(newer.status, TransferStatus::Done);
    QCOMPARE(pictureSize(newer.data), kSimulatedPhoneSize);

    // A file the phone does not hold comes down empty.
    Outcome missing;
    QVERIFY(DownloadFileService::getInstance()->addTask(QStringLiteral("/sdcard/none.png"), 3,
                                                        missing.transfer(), 2));
    QVERIFY(missing.wait());
    // Done with no bytes is the answer here, so a caller has to look at the data to tell a missing
    // file from a real one.
    QCOMPARE(missing.status, TransferStatus::Done);
    QVERIFY(missing.data.isEmpty());
}

void TestSimulatedRequests::forcedOnlyPhoneRefusesTheNormalTransfer()
{
    // The demo phone that sends files only in its forced mode.
    const QByteArray previous(m_info->uuid, sizeof m_info->uuid);
    // From here on commands and downloads go to the phone with this id. The literal offers nine
    // bytes with its closing zero, which is the most the field may take.
    std::memcpy(m_info->uuid, "demo0004", sizeof m_info->uuid);
    const auto download = [](int mode) {
        // An Outcome holds a mutex and cannot be copied, so the lambda returns it through a shared
        // pointer. A timeout needs no check of its own: status then stays Failed and the
        // comparisons below notice.
        auto outcome = std::make_shared<Outcome>();
        DownloadFileService::getInstance()->addTask(QStringLiteral("Screenshot.png"), 3, outcome->transfer(), mode);
        outcome->wait();
        return outcome;
    };
    // Kind 3 names the capture by its name in the picture folder; the
    // guest's capture has the size of the phone's resolution mode.
    shell(true, "set_resolution 1");
    shell(false, "mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png");
    const auto normal = download(2);
    QCOMPARE(normal->status, TransferStatus::Refused);
    QVERIFY(normal->data.isEmpty());
    const auto forced = download(1);
    QCOMPARE(forced->status, TransferStatus::Done);
    QCOMPARE(pictureSize(forced->data), QSize(1080, 1920));
    // Must come before the id is restored, or it would reach the other phone and leave this one in
    // mode 1.
    shell(true, "set_resolution 0");
    // Without this the camera test would send its pictures to one phone and count them on another.
    std::memcpy(m_info->uuid, previous.constData(), sizeof m_info->uuid);

    // Other phones send in the normal mode.
    shell(false, "screencap /data/media/0/Pictures/Screenshot.png");
    const auto other = download(2);
    QCOMPARE(other->status, TransferStatus::Done);
    QCOMPARE(pictureSize(other->data), kSimulatedPhoneSize);
}

void TestSimulatedRequests::cameraPicturesArrive()
{
    const int before = m_phones.channels.cameraPictures(m_uuid);
    // A 720 by 720 picture at one and a half bytes a pixel: 777600 bytes, all of one value.
    const QByteArray picture(720 * 720 * 3 / 2, '\x40');
    QVERIFY(CameraCaptureService::getInstance()->pushFrame(picture.constData(), picture.size()));
    QVERIFY(CameraCaptureService::getInstance()->pushFrame(picture.constData(), picture.size()));
    // Sending goes on after pushFrame returns, so the count is polled. It must rise by two: both
    // pictures arrive although they are pushed back to back.
    QTRY_COMPARE(m_phones.channels.cameraPictures(m_uuid), before + 2);
    QCOMPARE(m_phones.channels.screenState(m_uuid).cameraPictures, before + 2);
}

QTEST_MAIN(TestSimulatedRequests)
#include "tst_simulatedrequests.moc"
