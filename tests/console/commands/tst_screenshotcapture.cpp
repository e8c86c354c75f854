/*
 * Checks the screenshot command against recording peers that answer inside the call, so a test can
 * look at the outcome as soon as the capture returns. A capture asks for the resolution list,
 * reads the current mode, has the phone write a packed picture of that size, then downloads and
 * unpacks it into the phone's folder. init() rebuilds the peers, the application folder and the
 * sample picture for each test row. Tests that set keepDownloads hold the download callbacks
 * themselves and play the phone, feeding pieces, "query" or "finish" in the order under test.
 */
#include "RecordingCommandPeers.h"
#include "TempAppFolder.h"
#include "agent/PhoneFileChannels.h"
#include "commands/PhoneCommandHandlers.h"
#include "commands/ScreenshotCapture.h"
#include "commands/ScreenshotFiles.h"
#include "util/GzipFile.h"

#include <QDir>
#include <QtTest>

// The screen capture of the command line: the size it asks for, the chain
// of replies, and what the download leaves in the screenshot folder.
namespace {
// Mode "2" is listed twice on purpose: the first entry must win, so 1080x1920 is expected and 1x1
// would show that a later one replaced it.
const QByteArray kResolutions = R"({"resolution_info":[
    {"mode":"0","width":"720","height":"1280","description":"HD"},
    {"mode":"2","width":"1080","height":"1920","description":"FHD"},
    {"mode":"2","width":"1","height":"1","description":"later duplicate"}]})";

// The picture's name is this time down to the milliseconds, each field padded: 2026-03-04
// 05:06:07.089 gives 20260304050607089.
const QDateTime kCaptureTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
const QString kPicture = QStringLiteral("Screenshot_20260304050607089.png");

// Hidden files are listed too, so a forgotten temporary file fails a comparison. A folder that
// does not exist gives an empty list.
QStringList folderFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestScreenshotCapture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captureSizeFromTheResolutionList_data();
    void captureSizeFromTheResolutionList();
    void chainLeavesThePictureAlone();
    void downloadPieces_data();
    void downloadPieces();
    void laterPiecesOfARestartedDownloadAreDropped();
    void downloadPastTheCapIsDropped();
    void unfinishedDownloadLeavesNothing();
    void phoneGoneBeforeTheDownload();
    void unpackingRefusesBrokenAndHugeArchives();
    void screenshotVerbStartsEveryPhone();

private:
    QString phoneFolder() const { return m_app->filePath(QStringLiteral("Screenshot/a")); }
    // The clock is passed in as a function, which makes the file name predictable.
    void startCapture() { ScreenshotCapture::start(m_peers.get(), m_peers->phones.value("a"), [] { return kCaptureTime; }); }

    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<RecordingCommandPeers> m_peers;
    QByteArray m_png;
};

void TestScreenshotCapture::init()
{
    m_app = std::make_unique<TempAppFolder>();
    m_peers = std::make_unique<RecordingCommandPeers>();
    m_peers->add("a");
    m_peers->systemType = QStringLiteral("2"); // the current resolution mode
    // Only the resolution list needs a real answer here; each other command gets a plain "ok" so
    // that the chain goes on.
    m_peers->answer = [](const QString &, const QByteArray &command, bool *) -> QByteArray {
        return command == "get_all_resolutions" ? kResolutions : QByteArray("ok\n");
    };
    // The PNG signature and filler, 3008 bytes in all. It is no decodable image, so the tests
    // compare bytes and do not load it.
    m_png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
}

void TestScreenshotCapture::cleanup()
{
    // The peers go before the folder, so callbacks they still hold are released while the folder
    // exists.
    m_peers.reset();
    m_app.reset();
}

void TestScreenshotCapture::captureSizeFromTheResolutionList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QJsonValue>("mode");
    QTest::addColumn<QSize>("size");

    QTest::newRow("the current mode's entry") << kResolutions << QJsonValue("2") << QSize(1080, 1920);
    QTest::newRow("mode 0") << kResolutions << QJsonValue("0") << QSize(720, 1280);
    QTest::newRow("no entry for the mode") << kResolutions << QJsonValue("7") << QSize(720, 1280);
    // A JSON number is not converted to its value: mode 2 reads as 0 and picks the entry of mode
    // "0", 540x960.
    QTest::newRow("a number as mode reads as 0")
        << QByteArray(R"({"resolution_info":[{"mode":"0","width":"540","height":"960"}]})")
        << QJsonValue(2) << QSize(540, 960);
    // The first entry's numeric mode 2 reads as 0 and so matches the asked mode "0", giving 9x9;
    // the entry of mode "2" is passed over.
    QTest::newRow("numbers in the entry read as 0")
        << QByteArray(R"({"resolution_info":[{"mode":2,"width":"9","height":"9"},)"
                      R"({"mode":"2","width":1080,"height":"1920"}]})")
        << QJsonValue("0") << QSize(9, 9);
    // Without a usable list the size falls back to 720x1280, even though the mode is "2".
    QTest::newRow("not JSON") << QByteArray("Not receive complete result") << QJsonValue("2")
                              << QSize(720, 1280);
    QTest::newRow("no list") << QByteArray("{}") << QJsonValue("0") << QSize(720, 1280);
}

void TestScreenshotCapture::captureSizeFromTheResolutionList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QJsonValue, mode);
    QFETCH(QSize, size);
    QCOMPARE(ScreenshotFiles::captureSize(reply, mode), size);
}

void TestScreenshotCapture::chainLeavesThePictureAlone()
{
    // The peers hand these pieces to the download callback in turn: the whole archive, then the
    // word that ends it.
    m_peers->download = { gzipBytes(m_png), "finish" };
    startCapture();
    // The order matters: the size in the screencap command comes from the two replies before it,
    // here mode 2 and its 1080x1920.
    QCOMPARE(m_peers->events(),
             (QStringList { "host a get_all_resolutions", "config a status/resolution_mode",
                            "preview a screencap -w 1080 -h 1920 -o Screenshot.png.gz",
                            "download a Screenshot.png.gz 0" }));
    QCOMPARE(folderFiles(phoneFolder()), QStringList { kPicture });
    QCOMPARE(fileBytes(phoneFolder() + "/" + kPicture), m_png);
}

void TestScreenshotCapture::downloadPieces_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("downloads");
    QTest::addColumn<bool>("picture");

    // Qt Test fills the table before init() runs for the first row, so m_png cannot be used here
    // and the same bytes are built again.
    const QByteArray gz = gzipBytes(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p'));
    const int half = gz.size() / 2;
    QTest::newRow("in pieces") << QList<QByteArray> { gz.left(half), gz.mid(half), "finish" } << 1 << true;
    // The explicit length of 11 keeps the zero byte and the four letters after it; without it the
    // piece would end at "finish".
    QTest::newRow("finish up to a zero byte")
        << QList<QByteArray> { gz, QByteArray("finish\0junk", 11) } << 1 << true;
    QTest::newRow("query starts over from an empty file")
        << QList<QByteArray> { gz.left(half), "query", gz, "finish" } << 2 << true;
    QTest::newRow("finish alone: no picture") << QList<QByteArray> { "finish" } << 1 << false;
    QTest::newRow("not an archive") << QList<QByteArray> { "garbage", "finish" } << 1 << false;
}

void TestScreenshotCapture::downloadPieces()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, downloads);
    QFETCH(bool, picture);

    // Each download gets what follows the last "query" it was sent.
    m_peers->keepDownloads = true;
    startCapture();
    int served = 0;
    // The size is read again on each round because a "query" piece makes the capture ask for
    // another download, which adds a callback to the list.
    while (served < m_peers->keptDownloads.size()) {
        // A copy, not a reference: the list may grow while the callback runs and move its
        // elements.
        const auto reply = m_peers->keptDownloads.at(served++);
        // The second download starts behind the "query". With half, "query", gz, "finish" the
        // first gets indexes 0 and 1, the second gets 2 and 3.
        const int from = pieces.indexOf("query") >= 0 && served == 2 ? pieces.indexOf("query") + 1 : 0;
        for (int i = from; i < pieces.size(); ++i) {
            reply(pieces.at(i));
            if (pieces.at(i) == "query")
                break;
        }
    }
    QCOMPARE(served, downloads);
    m_peers->keptDownloads.clear();
    QCOMPARE(folderFiles(phoneFolder()), picture ? QStringList { kPicture } : QStringList());
    if (picture)
        QCOMPARE(fileBytes(phoneFolder() + "/" + kPicture), m_png);
}

void TestScreenshotCapture::laterPiecesOfARestartedDownloadAreDropped()
{
    m_peers->keepDownloads = true;
    startCapture();
    QCOMPARE(m_peers->keptDownloads.size(), 1);
    const auto first = m_peers->keptDownloads.at(0);
    first("stale bytes");
    first("query");
    QCOMPARE(m_peers->keptDownloads.size(), 2);
    const auto second = m_peers->keptDownloads.at(1);
    // The first download goes on after the phone asked again: none of it counts.
    first("more stale bytes");
    first("finish");
    // Only names with ".png" are looked at, since the second download is still open and may have a
    // working file in the folder.
    QCOMPARE(folderFiles(phoneFolder()).filter(".png"), QStringList());
    second(gzipBytes(m_png));
    second("finish");
    m_peers->keptDownloads.clear();
    QCOMPARE(folderFiles(phoneFolder()), QStringList { kPicture });
    QCOMPARE(fileBytes(phoneFolder() + "/" + kPicture), m_png);
}

void TestScreenshotCapture::downloadPastTheCapIsDropped()
{
    const QByteArray gz = gzipBytes(m_png);
    // The cap is inclusive: an archive of exactly that many bytes is kept, one byte over it is
    // dropped.
    for (const qint64 cap : { qint64(gz.size()), qint64(gz.size() - 1) }) {
        // Both rounds use the same time and so the same file name; the first picture must go or it
        // would pass for the second round's.
        QDir(phoneFolder()).removeRecursively();
        m_peers->keepDownloads = true;
        ScreenshotCapture::start(m_peers.get(), m_peers->phones.value("a"), [] { return kCaptureTime; }, cap);
        QCOMPARE(m_peers->keptDownloads.size(), 1);
        const auto reply = m_peers->keptDownloads.at(0);
        // The first ten bytes fit under either cap, so the limit has to be held against the sum of
        // the pieces and not against each one.
        reply(gz.left(10));
        reply(gz.mid(10));
        reply("finish");
        m_peers->keptDownloads.clear();
        QCOMPARE(folderFiles(phoneFolder()), cap >= gz.size() ? QStringList { kPicture } : QStringList());
    }
}

void TestScreenshotCapture::unfinishedDownloadLeavesNothing()
{
    m_peers->keepDownloads = true;
    startCapture();
    // The callback is called in place without a local copy, so clearing the list really drops the
    // last one held here. No "finish" was sent, and that release must also clear up the partial
    // file.
    m_peers->keptDownloads.at(0)(gzipBytes(m_png));
    // The download service lets go of a download that failed.
    m_peers->keptDownloads.clear();
    QCOMPARE(folderFiles(phoneFolder()), QStringList());
}

void TestScreenshotCapture::phoneGoneBeforeTheDownload()
{
    m_peers->answer = [this](const QString &, const QByteArray &command, bool *) -> QByteArray {
        // The phone leaves the list while its screencap command is being answered, so the step
        // after it has to notice that the phone is gone.
        if (command.startsWith("screencap"))
            m_peers->phones.remove("a");
        return command == "get_all_resolutions" ? kResolutions : QByteArray("ok\n");
    };
    startCapture();
    QCOMPARE(m_peers->events().filter("download"), QStringList());
    QCOMPARE(folderFiles(phoneFolder()), QStringList());
}

void TestScreenshotCapture::unpackingRefusesBrokenAndHugeArchives()
{
    const QString gz = m_app->writeFile("big.png.gz", gzipBytes(QByteArray(5000, 'x')));
    const QString out = m_app->filePath("big.png");
    // The limit counts unpacked bytes: 5000 do not fit in 4999, and the refused attempt must not
    // leave a partial file. The same archive passes at exactly 5000.
    QVERIFY(!gunzipFile(gz, out, 4999));
    QVERIFY(!QFile::exists(out));
    QVERIFY(gunzipFile(gz, out, 5000));
    QCOMPARE(fileBytes(out), QByteArray(5000, 'x'));

    const QByteArray whole = gzipBytes(QByteArray(5000, 'y'));
    // A gzip file ends with 8 bytes of checksum and length, so cutting 12 also takes the last 4
    // bytes of packed data.
    const QString cut = m_app->writeFile("cut.png.gz", whole.left(whole.size() - 12));
    QVERIFY(!gunzipFile(cut, m_app->filePath("cut.png")));
    QVERIFY(!QFile::exists(m_app->filePath("cut.png")));
    QCOMPARE(kMaxGunzipBytes, qint64(64 * 1024 * 1024));
}

void TestScreenshotCapture::screenshotVerbStartsEveryPhone()
{
    m_peers->add("b");
    // This id is in the phone list, so the reply does not name it as unknown, yet no command may
    // be sent for it.
    m_peers->add("../up"); // an id that would leave the screenshot folder
    PhoneCommandHandlers handlers(m_peers.get());
    // The unknown id is named; the others are served.
    QCOMPARE(handlers.handleScreenshot("a;x;../up;b"),
             QString("ERROR: unknown device(s) x (1 of 4 ids).\nSUCCESS: screenshot command has sent."));
    QCOMPARE(m_peers->events().filter("download"),
             (QStringList { "download a Screenshot.png.gz 0", "download b Screenshot.png.gz 0" }));
    QCOMPARE(m_peers->events().filter("../up"), QStringList());
    // With no known id left, the reply is the error alone, without the success line. A lone
    // separator counts as no id at all.
    QCOMPARE(handlers.handleScreenshot("x"), QString("ERROR: unknown device(s) x (1 of 1 ids)."));
    QCOMPARE(handlers.handleScreenshot(";"), QString("ERROR: -i/--uuid is needed."));
    m_peers->loggedIn = false;
    QCOMPARE(handlers.handleScreenshot("a"), QString("ERROR: user not login!"));
}

QTEST_GUILESS_MAIN(TestScreenshotCapture)
#include "tst_screenshotcapture.moc"
