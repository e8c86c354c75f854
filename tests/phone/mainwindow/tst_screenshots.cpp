/*
 * Takes screenshots through a real MainWindow with a fake agent in the phone's place, and also
 * checks the name rules, the progress figure, the file writer and the ring on their own. In the
 * window tests a click opens a command channel and then a download channel; the test answers them
 * with answerCommand and answerDownload, sends the file's bytes and closes the session. Both
 * helpers find their session through nextSession, which remembers the ones it has dealt with, so a
 * test must answer in the order in which the window opens them. The three channel services run for
 * the whole class, while the window and the fakes are made anew for each test.
 */
#include "FakeChannelServices.h"
#include "FakeRtcLibrary.h"
#include "FakeSystemPlatform.h"
#include "FakeWindowStacking.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "phone/channels/PhoneChannelFixture.h"

#include "channels/ChannelProtocol.h"
#include "channels/CommandService.h"
#include "channels/DownloadFileService.h"
#include "channels/HostCmdService.h"
#include "channels/SocketType.h"
#include "common/ScreenshotNames.h"
#include "common/ScreenshotWriter.h"
#include "config/DevodGlobals.h"
#include "mainwindow/DownloadScreenshotProcessWidget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ScreenshotRoad.h"
#include "startup/PhoneGlobals.h"
#include "util/GzipFile.h"
#include "util/SharedHelpers.h"
#include "video/RtcSession.h"
#include "TestWaits.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

#include <unistd.h>

#include <limits>
#include <memory>

namespace {

// Noise, so that the file is about as large as a real screen's.
QByteArray screenshotPng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same picture for the same size on each call. writerCap relies on
    // this, as it builds the picture again and must arrive at the sizes the rows use.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits, which is well defined. The shift drops the low
            // eight bits, which repeat soonest in such a generator, and leaves 24 bits of colour.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The writer tests' cap: the larger of their picture, plain or gzip'd.
int writerCap()
{
    const QByteArray png = screenshotPng(QSize(30, 40));
    // The larger of the two lets both intact files through under a single cap.
    return qMax(png.size(), gzipBytes(png).size());
}

// A file that cannot be opened reads as empty too, so the result should be compared with content
// that is not empty.
QByteArray readAllOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cuts a field of fixed width out of the packet and drops everything from its first zero byte on.
// The text is expected to end with such a byte inside the field.
QString initTextField(const QByteArray &packet, int offset)
{
    const QByteArray bytes = packet.mid(offset, ChannelProtocol::TextFieldSize);
    return QString::fromUtf8(bytes.left(bytes.indexOf('\0')));
}

// Sent in reply to each shell command, whatever it was; answerCommand closes the session right
// after it.
const QString kScreenshotShellEnd = QStringLiteral("ok\n## RESULT END ##\n");
} // namespace

// Screenshots from the window: the names and the command by phone version,
// the file written as it arrives and unpacked, the ring over the button, the
// force question and what a broken download leaves (nothing). The phone is a
// fake agent the test answers step by step.
class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void namesFollowTheVersion_data();
    void namesFollowTheVersion();
    void namesAreUniqueToTheMillisecond();
    void progressAgainstTheEstimate_data();
    void progressAgainstTheEstimate();
    void writerOutcomes_data();
    void writerOutcomes();
    void writerWritesOnlyItsOwnFile();
    void ringStates_data();
    void ringStates();

    void screenshotRoads_data();
    void screenshotRoads();
    void forceQuestion_data();
    void forceQuestion();
    void secondClickWhileDownloading();
    void brokenDownloadsShowAnError_data();
    void brokenDownloadsShowAnError();

private:
    MainWindow *window() const { return m_window.get(); }
    FakePhoneAgent *agent() const { return m_channels->agent.get(); }
    // The tests check the current file's path against this folder, so the identifier has to be
    // that of the phone the fixture sets up.
    QString phoneFolder() const { return getScreenshotFolder(QStringLiteral("abcdefgh")); }
    // Hidden files are listed too, so that a temporary file under a dotted name would count as
    // left behind.
    QStringList folderFiles() const { return QDir(phoneFolder()).entryList(QDir::Files | QDir::Hidden); }
    // With TEST_LOOK_DIR set, keeps a picture of the window for a person to look at.
    void lookAt(const QString &moment) const;
    // The next channel of that kind the window opened, -1 when none came.
    // Channels of other kinds the window opens meanwhile are answered and
    // closed, so that they hold up nothing.
    int nextSession(quint32 kind);
    // Counts the download sessions the agent has seen, whether refused, running or finished, so an
    // unwanted repeat shows up as 2.
    int downloadCount() const
    {
        int count = 0;
        for (int i = 0; i < agent()->sessionCount(); ++i)
            count += agent()->session(i).kind == DownloadFileSocket ? 1 : 0;
        return count;
    }
    // Answers the next shell command channel of that kind and checks its line.
    void answerCommand(quint32 kind, const QByteArray &line);
    // Accepts (or refuses with -1) the next download and checks its request;
    // its session index goes to *index.
    void answerDownload(const QString &path, quint64 kind, quint32 mode, qint32 status, int *index = nullptr);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<FakeWindowStacking> m_stacking;
    std::unique_ptr<PhoneChannelFixture> m_channels;
    std::unique_ptr<FakeRtcLibrary> m_rtc;
    std::unique_ptr<FakeServiceFactory> m_services;
    std::unique_ptr<MainWindow> m_window;
    // gPhoneVersion as it was before the test; the tests overwrite that global and cleanup puts it
    // back.
    int m_previousVersion = 0;
    // Indexes of the agent's sessions that nextSession has handed out or closed. They mean
    // something for one agent only, so init clears the set when it makes a new one.
    QSet<int> m_seenSessions;
};

// The services are started once, as the program does: a stopped one stays stopped.
void TestScreenshots::initTestCase()
{
    for (ChannelServiceThread *service : QList<ChannelServiceThread *>{
             CommandService::getInstance(), HostCmdService::getInstance(), DownloadFileService::getInstance()})
        service->startService();
}

void TestScreenshots::cleanupTestCase()
{
    // Stops the services in the reverse of the order in which they were started.
    for (ChannelServiceThread *service : QList<ChannelServiceThread *>{
             DownloadFileService::getInstance(), HostCmdService::getInstance(), CommandService::getInstance()}) {
        service->stopService();
        // The wait has a limit, so a thread that does not end fails the run instead of hanging it.
        QVERIFY(service->wait(TestWaits::reply));
    }
}

// The folder, the platform and the phone's figures come first and the window last, so that it
// starts with all of them in place.
void TestScreenshots::init()
{
    gScale = 1.0;
    m_previousVersion = gPhoneVersion;
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_stacking = std::make_unique<FakeWindowStacking>();
    m_channels = std::make_unique<PhoneChannelFixture>();
    // These figures return in the checks: the host command asks for -w 72 -h 128, and the expected
    // size is 72 x 128 x 4 / 10 = 3686 bytes.
    m_channels->info->phoneWidth = 72;
    m_channels->info->phoneHeight = 128;
    m_channels->info->sizeFactor = 0.25;
    FakePhoneAgent::Script script;
    // Leaves the sessions waiting, so that the test decides when and how each one is answered.
    script.answer = FakePhoneAgent::Script::Stall;
    agent()->setScript(script);
    m_rtc = std::make_unique<FakeRtcLibrary>();
    m_services = std::make_unique<FakeServiceFactory>();
    m_services->installConnected();
    setRtcNoPeerInterval(300000);
    m_seenSessions.clear();
    m_window = std::make_unique<MainWindow>(nullptr);
    m_window->initialize();
    m_window->show();
}

void TestScreenshots::cleanup()
{
    m_window.reset();
    // Work still running in the global pool could use the fakes below, so they stay until it is
    // done.
    QThreadPool::globalInstance()->waitForDone();
    m_services.reset();
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    m_rtc.reset();
    m_channels.reset();
    m_stacking.reset();
    m_platform.reset();
    m_folder.reset();
    gPhoneVersion = m_previousVersion;
}

void TestScreenshots::lookAt(const QString &moment) const
{
    const QString folder = qEnvironmentVariable("TEST_LOOK_DIR");
    if (folder.isEmpty())
        return;
    // The row's name and the moment make up the file name, with spaces turned into dashes: the row
    // "saved it" at "mid-download" would give saved-it-mid-download.png.
    QString name = QStringLiteral("%1-%2.png").arg(QString::fromLatin1(QTest::currentDataTag()), moment);
    window()->grab().save(QDir(folder).filePath(name.replace(QLatin1Char(' '), QLatin1Char('-'))));
}

// Polls the agent's sessions in index order with events running, and takes the first one of that
// kind not yet dealt with. The result stays -1 when the time runs out, which the callers check.
int TestScreenshots::nextSession(quint32 kind)
{
    int found = -1;
    (void)QTest::qWaitFor(
        [&] {
            for (int i = 0; i < agent()->sessionCount() && found < 0; ++i) {
                const FakePhoneAgent::Session session = agent()->session(i);
                // A session whose first packet has not arrived cannot be sorted by kind yet. It is
                // not marked as seen, so the next poll looks at it again.
                if (m_seenSessions.contains(i) || session.initPacket.isEmpty())
                    continue;
                m_seenSessions.insert(i);
                if (session.kind == kind) {
                    found = i;
                } else {
                    // A session closed here is gone for later calls as well, even for one that
                    // asks for its kind.
                    agent()->replyStatus(i, ChannelProtocol::StatusAccepted);
                    agent()->closeSession(i, false);
                }
            }
            return found >= 0;
        },
        TestWaits::reply);
    return found;
}

void TestScreenshots::answerCommand(quint32 kind, const QByteArray &line)
{
    // The window sends commands of its own as well: each is answered until ours comes.
    for (;;) {
        const int index = nextSession(kind);
        // This also ends the loop: when no further channel of the kind comes in time, the check
        // fails and returns.
        QVERIFY(index >= 0);
        agent()->replyStatus(index, ChannelProtocol::StatusAccepted);
        // The channels are made on this thread: wait with its events running.
        QTRY_VERIFY(agent()->session(index).received.endsWith('\n'));
        // Read only after the closing newline has arrived, since the line may come in several
        // pieces.
        const QByteArray received = agent()->session(index).received;
        agent()->sendPayload(index, kScreenshotShellEnd.toUtf8());
        agent()->closeSession(index, false);
        // The newline is part of the comparison, so the command has to match from its first byte
        // to its last.
        if (received == line + '\n')
            return;
    }
}

void TestScreenshots::answerDownload(const QString &path, quint64 kind, quint32 mode, qint32 status, int *index)
{
    const int found = nextSession(DownloadFileSocket);
    // Stored before the check, so the caller's variable is -1 too when no download came.
    if (index)
        *index = found;
    QVERIFY(found >= 0);
    const FakePhoneAgent::Session session = agent()->session(found);
    // The request holds the kind as eight little-endian bytes from offset 24, and the path follows
    // directly at 32. The mode is a separate 32-bit number at SubKindOffset.
    QCOMPARE(initTextField(session.initPacket, 32), path);
    QCOMPARE(qFromLittleEndian<quint64>(session.initPacket.constData() + 24), kind);
    QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + ChannelProtocol::SubKindOffset), mode);
    agent()->replyStatus(found, status);
    // A refused download gets no bytes, so its session ends here. An accepted one stays open for
    // the caller, who sends the file and closes it.
    if (status != ChannelProtocol::StatusAccepted)
        agent()->closeSession(found, false);
}

// Versions 1230400 and 1230401 are the two sides of the boundary: up to the first a host command
// writes an archive, from the second on a guest command writes a plain picture into the Pictures
// folder.
void TestScreenshots::namesFollowTheVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("nameOnPhone");
    QTest::addColumn<QByteArray>("command");
    // The number that the download request later carries at offset 24: 0 goes with the host
    // command, 3 with the guest command.
    QTest::addColumn<int>("kind");
    QTest::newRow("last host version") << 1230400 << QSize(1080, 1920) << false << "png.gz" << "Screenshot.png.gz"
                                       << QByteArray("screencap -w 1080 -h 1920 -o Screenshot.png.gz") << 0;
    // A default QSize is invalid and measures -1 by -1; the command must fall back on fixed
    // figures instead of passing these on.
    QTest::newRow("unknown screen: 720 x 1280")
        << 1150400 << QSize() << false << "png.gz" << "Screenshot.png.gz"
        << QByteArray("screencap -w 720 -h 1280 -o Screenshot.png.gz") << 0;
    QTest::newRow("first guest version")
        << 1230401 << QSize(1080, 1920) << true << "png" << "Screenshot.png"
        << QByteArray("mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png") << 3;
}

void TestScreenshots::namesFollowTheVersion()
{
    QFETCH(int, version);
    QFETCH(QSize, screen);
    // The parts of the time differ from one another and need padding, so a swapped field or a lost
    // zero would show. 5:06:07 and 89 milliseconds on 4 March become 20260304 050607 089, joined
    // without gaps.
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const ScreenshotNames names = ScreenshotNames::forPhone(version, screen, time);
    QTEST(names.guestCommand, "guest");
    QTEST(names.extension, "extension");
    QTEST(names.nameOnPhone, "nameOnPhone");
    QTEST(names.command, "command");
    QTEST(names.downloadKind, "kind");
    QCOMPARE(names.localName, QStringLiteral("Screenshot_20260304050607089.") + names.extension);
    QCOMPARE(ScreenshotNames::localPath(QStringLiteral("/shots/abcdefgh"), names.localName, names.extension),
             QStringLiteral("/shots/abcdefgh/Screenshot_20260304050607089.") + names.extension);
}

// Two moments one millisecond apart differ in the last digit of the name, 998 against 999, so two
// shots within the same second do not share a file.
void TestScreenshots::namesAreUniqueToTheMillisecond()
{
    const QDateTime first(QDate(2026, 12, 31), QTime(23, 59, 59, 998));
    const QString a = ScreenshotNames::forPhone(1230401, QSize(), first).localName;
    const QString b = ScreenshotNames::forPhone(1230401, QSize(), first.addMSecs(1)).localName;
    QCOMPARE(a, QStringLiteral("Screenshot_20261231235959998.png"));
    QCOMPARE(b, QStringLiteral("Screenshot_20261231235959999.png"));
}

void TestScreenshots::progressAgainstTheEstimate_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    // 720 x 1280 x 4 / 10 = 368640 bytes expected.
    QTest::newRow("nothing yet") << qint64(0) << QSize(720, 1280) << 0;
    // 3686 x 100 / 368640 is about 0.9999, which has to read as 0 and not be rounded up to 1.
    QTest::newRow("truncated toward zero") << qint64(3686) << QSize(720, 1280) << 0;
    QTest::newRow("half") << qint64(184320) << QSize(720, 1280) << 50;
    // Twice the estimate gives 200: the figure is not capped here, and the ring copes with it when
    // it draws.
    QTest::newRow("larger than the estimate") << qint64(737280) << QSize(720, 1280) << 200;
    // A screen without area has an estimate of zero, which must give 0 and not a division by zero.
    QTest::newRow("no screen size") << qint64(1000) << QSize(0, 0) << 0;
    // Sizes a phone may report, and files far beyond any estimate.
    QTest::newRow("negative width") << qint64(1000) << QSize(std::numeric_limits<int>::min(), 2147483647) << 0;
    // The area times 4 is about 1.8e19, more than the 9.2e18 a signed 64-bit number holds, so the
    // estimate must not be worked out by plain multiplication in that type.
    QTest::newRow("largest screen") << qint64(1000) << QSize(2147483647, 2147483647) << 0;
    // The estimate for 1 x 3 is about one byte, so the true percentage is far beyond an int, and
    // the result must stop at the largest int instead of wrapping.
    QTest::newRow("largest file, one pixel") << std::numeric_limits<qint64>::max() << QSize(1, 3)
                                             << std::numeric_limits<int>::max();
}

void TestScreenshots::progressAgainstTheEstimate()
{
    QFETCH(qint64, bytes);
    QFETCH(QSize, screen);
    QTEST(ScreenshotNames::progressPercent(bytes, screen), "percent");
}

void TestScreenshots::writerOutcomes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QByteArray>>("pieces");
    // Kept as an int, so that the enum needs no registration as a meta type.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("saved");
    const QByteArray png = screenshotPng(QSize(30, 40));
    const QByteArray gz = gzipBytes(png);
    using O = ScreenshotWriter::Outcome;
    QTest::newRow("plain picture in pieces")
        << "shot.png" << QList<QByteArray>{png.left(10), png.mid(10)} << int(O::Saved) << "shot.png";
    QTest::newRow("gzip'd picture unpacked")
        << "shot.png.gz" << QList<QByteArray>{gz.left(7), gz.mid(7)} << int(O::Saved) << "shot.png";
    // A gzip file ends with eight bytes of checksum and length. Cutting nine removes these and the
    // last byte of the compressed data.
    QTest::newRow("archive cut short") << "shot.png.gz" << QList<QByteArray>{gz.left(gz.size() - 9)}
                                       << int(O::UnpackFailed) << "";
    QTest::newRow("archive that is no archive")
        << "shot.png.gz" << QList<QByteArray>{png} << int(O::UnpackFailed) << "";
    // With no pieces append is never called, and finish alone has to report that nothing came.
    QTest::newRow("nothing arrived") << "shot.png" << QList<QByteArray>{} << int(O::Empty) << "";
    // The subfolder is never made inside the temporary one, so the writer has no place to open its
    // file.
    QTest::newRow("folder gone") << "gone/shot.png" << QList<QByteArray>{png} << int(O::WriteFailed) << "";
    // One byte more than the writer's cap is refused.
    const int cap = writerCap();
    // The sizes add up to cap + 1. The first piece fits and the second one passes the limit, so
    // the refusal comes when data has already been accepted.
    QTest::newRow("plain download past the cap")
        << "shot.png" << QList<QByteArray>{png, QByteArray(cap - png.size() + 1, 'x')} << int(O::TooLarge) << "";
    QTest::newRow("gzip'd download past the cap")
        << "shot.png.gz" << QList<QByteArray>{gz, QByteArray(cap - gz.size() + 1, '\0')} << int(O::TooLarge) << "";
}

void TestScreenshots::writerOutcomes()
{
    QFETCH(QString, name);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    ScreenshotWriter writer(dir.filePath(name), writerCap());
    // Collects what was sent, for the comparison with the saved file at the end.
    QByteArray all;
    for (const QByteArray &piece : pieces) {
        writer.append(piece);
        all += piece;
    }
    QTEST(int(writer.finish()), "outcome");
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (saved.isEmpty()) {
        // Nothing half written stays behind.
        QCOMPARE(left, QStringList());
        QCOMPARE(writer.savedPath(), QString());
        return;
    }
    // One file is left, under the name without .gz, so the archive itself must be gone after
    // unpacking.
    QCOMPARE(left, QStringList{saved});
    QCOMPARE(writer.savedPath(), dir.filePath(saved));
    QCOMPARE(QImage(dir.filePath(saved)).size(), QSize(30, 40));
    // Only a plain picture is stored byte for byte as it was sent. For an archive the collected
    // bytes are the packed ones, so the decoded size checked above has to do.
    if (!name.endsWith(QLatin1String(".gz")))
        QCOMPARE(readAllOf(dir.filePath(saved)), all);
}

// A hard link or a link at the screenshot's name (its folder may be a shared
// one): the other file keeps its bytes, and the picture goes to a file of its own.
void TestScreenshots::writerWritesOnlyItsOwnFile()
{
    QTemporaryDir dir;
    const QByteArray png = screenshotPng(QSize(30, 40));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    // Both turns use the same two names, so each has to end with nothing at the screenshot's name.
    for (const bool hard : {true, false}) {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
        file.close();
        // ::link gives the same file a second name, while QFile::link makes a symbolic link that
        // points to the other path.
        QVERIFY(hard ? ::link(QFile::encodeName(other).constData(), QFile::encodeName(shot).constData()) == 0
                     : QFile::link(other, shot));
        ScreenshotWriter writer(shot, writerCap());
        // At a hard link the bytes are taken; at a symbolic link already the first append must
        // report failure.
        QCOMPARE(writer.append(png), hard);
        QCOMPARE(writer.finish(), hard ? ScreenshotWriter::Outcome::Saved : ScreenshotWriter::Outcome::WriteFailed);
        // Emptying the file in place would reach this one through the shared name, so the kept
        // bytes show that the picture went into a new file.
        QCOMPARE(readAllOf(other), QByteArray("kept"));
        QCOMPARE(QFileInfo(other).size(), qint64(4));
        if (hard) {
            QCOMPARE(readAllOf(shot), png);
            QVERIFY(QFile::remove(shot));
        }
        // After the second turn the test removes nothing itself, so the link must have been taken
        // away by the writer. isSymLink is asked separately because exists follows a link and
        // would miss one whose target is gone.
        QVERIFY(!QFileInfo(shot).isSymLink() && !QFileInfo::exists(shot));
    }
}

void TestScreenshots::ringStates_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("ring");
    QTest::addColumn<bool>("rightHalf");
    QTest::addColumn<bool>("leftHalf");
    // -1 stands for no download and hides the ring, whereas 0 is a download that has just begun
    // and shows the bare circle.
    QTest::newRow("hidden") << -1 << false << false << false;
    QTest::newRow("empty circle") << 0 << true << false << false;
    QTest::newRow("half, clockwise from twelve") << 50 << true << true << false;
    QTest::newRow("full") << 100 << true << true << true;
    QTest::newRow("past the estimate: full") << 180 << true << true << true;
}

void TestScreenshots::ringStates()
{
    QFETCH(int, progress);
    DownloadScreenshotProcessWidget ring;
    ring.resize(64, 64);
    ring.setProgress(progress);
    QCOMPARE(ring.progress(), progress);
    QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
    // The image starts out transparent and the widget is rendered without its window background,
    // so a pixel with any alpha comes from the ring's own painting.
    image.fill(Qt::transparent);
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Circle in (12, 6, 40, 40): centre (32, 26), top of the rim (32, 6).
    const auto painted = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    QTEST(painted(32, 6), "ring");
    // Both points lie ten pixels from the centre, well inside the radius of 20. The left one is at
    // nine o'clock, which a clockwise sweep from twelve reaches at 75 percent, so it is still
    // clear at 50.
    QTEST(painted(42, 26), "rightHalf");
    QTEST(painted(22, 26), "leftHalf");
    // The ring lies over the button and must let clicks through to it.
    QVERIFY(ring.testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestScreenshots::screenshotRoads_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("gzipped");
    QTest::newRow("older phone: host command, gzip'd") << 1230400 << true;
    QTest::newRow("newer phone: guest command, plain") << 1230401 << false;
}

void TestScreenshots::screenshotRoads()
{
    int download = -1;
    QFETCH(int, version);
    QFETCH(bool, gzipped);
    gPhoneVersion = version;
    QSignalSpy notices(window(), QOverload<QString, int, int>::of(&MainWindow::showTrayMsg));
    QToolButton *button = window()->screenshots()->screenshotButton();
    QVERIFY(button && button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without waiting: the click itself must take the button out of use and show the empty
    // ring, before the phone has answered anything.
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->property("status").toString(), QStringLiteral("1"));
    QCOMPARE(window()->screenshots()->screenshotProgress()->progress(), 0);

    const QByteArray png = screenshotPng(QSize(72, 128));
    const QByteArray file = gzipped ? gzipBytes(png) : png;
    if (gzipped) {
        answerCommand(HostCmdSocket, "screencap -w 72 -h 128 -o Screenshot.png.gz");
        // Mode 2 belongs to a first attempt; the forced repeat in forceQuestion carries 1.
        answerDownload(QStringLiteral("Screenshot.png.gz"), 0, 2, ChannelProtocol::StatusAccepted, &download);
    } else {
        answerCommand(CommandSocket,
                      "mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png");
        answerDownload(QStringLiteral("Screenshot.png"), 3, 2, ChannelProtocol::StatusAccepted, &download);
    }
    QTRY_VERIFY(window()->screenshots()->isScreenshotInProgress());

    // Mid-download: the current file is known and the ring shows its share
    // of the estimate (72 x 128 x 4 / 10 bytes), past 100 when the file is larger.
    const int estimate = 72 * 128 * 4 / 10;
    // The steps below need a file larger than the estimate of 3686 bytes. The first 1843 bytes
    // give 1843 x 100 / 3686 = 50, and up to 3686 more bring the total to as much as 5529, or 150
    // percent.
    QVERIFY(file.size() > estimate);
    agent()->sendPayload(download, file.left(estimate / 2));
    QTRY_VERIFY(!window()->screenshots()->currentScreenshotFile().isEmpty());
    const QString current = window()->screenshots()->currentScreenshotFile();
    QVERIFY(current.startsWith(phoneFolder() + QLatin1Char('/')));
    QVERIFY(current.endsWith(gzipped ? QLatin1String(".png.gz") : QLatin1String(".png")));
    QTRY_COMPARE(window()->screenshots()->screenshotProgress()->progress(), 50);
    QVERIFY(!button->isEnabled());
    lookAt(QStringLiteral("mid-download"));
    agent()->sendPayload(download, file.mid(estimate / 2, estimate));
    QTRY_VERIFY(window()->screenshots()->screenshotProgress()->progress() > 100);

    agent()->sendPayload(download, file.mid(estimate / 2 + estimate));
    agent()->closeSession(download, false);
    // The button coming back marks the end of the work, so the idle state and the folder are
    // checked without further waiting.
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(button->property("status").toString(), QStringLiteral("0"));
    QCOMPARE(window()->screenshots()->screenshotProgress()->progress(), -1);
    QVERIFY(window()->screenshots()->currentScreenshotFile().isEmpty());
    QVERIFY(!window()->screenshots()->isScreenshotInProgress());
    QVERIFY(!window()->counterTimer()->isActive());

    const QStringList files = folderFiles();
    QCOMPARE(files.size(), 1);
    // Seventeen digits are eight for the date, six for the time and three for the milliseconds.
    // The ending is .png on both roads, since the archive is unpacked.
    const QRegularExpression named(QRegularExpression::anchoredPattern(QStringLiteral("Screenshot_\\d{17}\\.png")));
    QVERIFY2(named.match(files.first()).hasMatch(), qPrintable(files.first()));
    QCOMPARE(QImage(QDir(phoneFolder()).filePath(files.first())).size(), QSize(72, 128));
    lookAt(QStringLiteral("saved"));
    QTRY_COMPARE(notices.size(), 1);
    // The third argument is 1 for a saved screenshot; brokenDownloadsShowAnError expects 0 there.
    QCOMPARE(notices.first().at(2).toInt(), 1);
}

void TestScreenshots::forceQuestion_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted: again in the forced mode") << true;
    QTest::newRow("declined: back to idle, no notice") << false;
}

void TestScreenshots::forceQuestion()
{
    int download = -1;
    QFETCH(bool, accept);
    gPhoneVersion = 1230401;
    QSignalSpy notices(window(), QOverload<QString, int, int>::of(&MainWindow::showTrayMsg));
    // The press is arranged before the click, because the question comes up while this function is
    // waiting for something else.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(accept ? QStringLiteral("Btn_OK")
                                                                  : QStringLiteral("Btn_Cancel"))});
    window()->clickScreenshot();
    answerCommand(CommandSocket, "mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png");
    // The busy status is what leads to the question; other refusals are not tried here.
    answerDownload(QStringLiteral("Screenshot.png"), 3, 2, ChannelProtocol::StatusBusy);
    QTRY_COMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_AreYouWantToForceTransport")));
    QToolButton *button = window()->screenshots()->screenshotButton();
    if (!accept) {
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(window()->screenshots()->screenshotProgress()->progress(), -1);
        // That no notice and no second download follow can be seen only after some time has
        // passed.
        QTest::qWait(50);
        QCOMPARE(notices.size(), 0);
        QCOMPARE(downloadCount(), 1);
        QCOMPARE(folderFiles(), QStringList());
        return;
    }
    // Path and kind are the same as in the refused request, and only the mode changes, from 2 to
    // 1.
    answerDownload(QStringLiteral("Screenshot.png"), 3, 1, ChannelProtocol::StatusAccepted, &download);
    QVERIFY(!button->isEnabled());
    agent()->sendPayload(download, screenshotPng(QSize(72, 128)));
    agent()->closeSession(download, false);
    QTRY_VERIFY(button->isEnabled());
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(2).toInt(), 1);
    QCOMPARE(folderFiles().size(), 1);
}

void TestScreenshots::secondClickWhileDownloading()
{
    int download = -1;
    gPhoneVersion = 1230401;
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    window()->clickScreenshot();
    answerCommand(CommandSocket, "mkdir /data/media/0/Pictures;screencap /data/media/0/Pictures/Screenshot.png");
    answerDownload(QStringLiteral("Screenshot.png"), 3, 2, ChannelProtocol::StatusAccepted, &download);
    QTRY_VERIFY(window()->screenshots()->isScreenshotInProgress());

    window()->clickScreenshot();
    // Compared without retrying, so the notice must have been shown and closed by the time the
    // second click returns.
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_PlsWaitUntilScreenshotFinished")));
    QTest::qWait(50);
    QCOMPARE(downloadCount(), 1);

    // The first download must go on undisturbed: its bytes are sent only after the notice, and
    // still end up as a single file.
    agent()->sendPayload(download, screenshotPng(QSize(72, 128)));
    agent()->closeSession(download, false);
    QTRY_VERIFY(window()->screenshots()->screenshotButton()->isEnabled());
    QCOMPARE(folderFiles().size(), 1);
}

void TestScreenshots::brokenDownloadsShowAnError_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("abrupt");
    const QByteArray gz = gzipBytes(screenshotPng(QSize(72, 128)));
    QTest::newRow("archive cut short") << gz.left(gz.size() - 20) << false;
    // Longer than the estimate of 3686 bytes, so the data passes for a full download until it is
    // unpacked.
    QTest::newRow("not an archive") << QByteArray(5000, 'x') << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // The only row whose session is closed abruptly; half of an archive has arrived by then.
    QTest::newRow("channel broke mid-file") << gz.left(gz.size() / 2) << true;
}

void TestScreenshots::brokenDownloadsShowAnError()
{
    int download = -1;
    QFETCH(QByteArray, file);
    QFETCH(bool, abrupt);
    // This version takes the archive road, on which damaged data comes to light in the unpacking.
    gPhoneVersion = 1230400;
    QSignalSpy notices(window(), QOverload<QString, int, int>::of(&MainWindow::showTrayMsg));
    window()->clickScreenshot();
    answerCommand(HostCmdSocket, "screencap -w 72 -h 128 -o Screenshot.png.gz");
    answerDownload(QStringLiteral("Screenshot.png.gz"), 0, 2, ChannelProtocol::StatusAccepted, &download);
    if (!file.isEmpty())
        agent()->sendPayload(download, file);
    // Waits until the window has a current file, so that the channel closes in the middle of a
    // download and not before it. The empty row sends nothing and skips the wait.
    if (!file.isEmpty())
        QTRY_VERIFY(!window()->screenshots()->currentScreenshotFile().isEmpty());
    agent()->closeSession(download, abrupt);

    QTRY_VERIFY(window()->screenshots()->screenshotButton()->isEnabled());
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Tips_ScreenshotNotSaved"));
    QCOMPARE(notices.first().at(2).toInt(), 0);
    QCOMPARE(window()->screenshots()->screenshotProgress()->progress(), -1);
    // Neither the archive nor a partly unpacked picture may remain, under a hidden name or a
    // visible one.
    QCOMPARE(folderFiles(), QStringList());
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
