/*
 * Fetches setup packages from a local HTTP server and from files, and checks which ones
 * PackageSource accepts and which error it gives for the others. initTestCase() packs one package
 * with tar and keeps its bytes and digest for the fetching tests; the packages with links, special
 * files or odd names are put together entry by entry with TarBuilder. Two tests also look for a
 * folder "unpacked" in the working folder, whose absence shows that a refused package was not
 * extracted.
 */
#include "FakeHttpServer.h"
#include "TarBuilder.h"
#include "install/PackageSource.h"
#include "TestWaits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestPackageSource : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fetches_data();
    void fetches();
    void localFileIsCheckedToo();
    void silentServerTimesOut();
    void unsafePackagesAreNeverUnpacked_data();
    void unsafePackagesAreNeverUnpacked();

private:
    QTemporaryDir m_root;
    QByteArray m_package;
    QString m_digest;
};

void TestPackageSource::initTestCase()
{
    QVERIFY(m_root.isValid());
    // A setup package as the build makes it: one top folder holding the programs.
    QDir root(m_root.path());
    QVERIFY(root.mkpath("pkg/RaVadur-1.0.0-Linux/lang"));
    for (const char *name : {"pkg/RaVadur-1.0.0-Linux/Marlot", "pkg/RaVadur-1.0.0-Linux/lang/Cloud.qm"}) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Random bytes: the package stays as large as its content.
        QByteArray bytes(300000, Qt::Uninitialized);
        // 300000 / 4 is 75000 whole words, so no uninitialized byte remains. The fixed seed gives
        // the same bytes in every run and in both files; gzip looks back only 32 KiB and so cannot
        // shrink the second copy.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        file.write(bytes);
    }
    QProcess tar;
    // -C makes the names in the archive start at the top folder instead of at the temporary path.
    tar.start("tar", {"-czf", root.filePath("package.tar.gz"), "-C", root.filePath("pkg"), "RaVadur-1.0.0-Linux"});
    QVERIFY(tar.waitForFinished(TestWaits::programShown) && tar.exitCode() == 0);
    QFile package(root.filePath("package.tar.gz"));
    QVERIFY(package.open(QIODevice::ReadOnly));
    m_package = package.readAll();
    // Taken from the file with the class's own function; fetches() also hashes a body with
    // QCryptographicHash, so the two have to agree on the form of a digest.
    m_digest = PackageSource::fileSha256(package.fileName());
    QVERIFY(PackageSource::isSha256Hex(m_digest));
}

// May use m_package because QtTest runs initTestCase() before any data function.
void TestPackageSource::fetches_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("rightDigest");
    QTest::addColumn<int>("error");
    QByteArray tampered = m_package;
    // Flips one bit in the middle: the size stays the same, so only the digest can tell.
    tampered[tampered.size() / 2] = char(tampered.at(tampered.size() / 2) ^ 0x01);
    QTest::newRow("good package") << 200 << m_package << true << int(SetupError::None);
    QTest::newRow("tampered package") << 200 << tampered << true << int(SetupError::DigestMismatch);
    // The digest error is expected, not a failed download: the server's reply ends normally, only
    // with too few bytes.
    QTest::newRow("cut short") << 200 << m_package.left(1000) << true << int(SetupError::DigestMismatch);
    QTest::newRow("not found") << 404 << QByteArray("no") << true << int(SetupError::DownloadFailed);
    // With false, fetches() hashes this very body, so the digest matches and the refusal has to
    // come from the unpacking.
    QTest::newRow("broken, yet the digest is its own") << 200 << QByteArray("not a tar") << false
                                                      << int(SetupError::PackageBroken);
}

void TestPackageSource::fetches()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, rightDigest);
    QFETCH(int, error);
    FakeHttpServer server;
    QVERIFY(server.isListening());
    server.setReply("/setup.tar.gz", FakeHttpReply::text(body, "application/gzip", status));
    // The upper-case digest must be accepted too, as "good package" succeeds with it.
    const QString digest = rightDigest
        ? m_digest.toUpper()
        : QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());

    QTemporaryDir work;
    PackageSource source;
    QSignalSpy progress(&source, &PackageSource::progress);
    QString programs;
    const SetupResult result = source.fetch(server.url("/setup.tar.gz"), digest, work.path(), &programs);
    QCOMPARE(int(result.error), error);
    if (result.ok()) {
        // The path returned is the folder that holds the programs, so Marlot lies directly in it.
        QCOMPARE(QFile(QDir(programs).filePath("Marlot")).size(), qint64(300000));
        QVERIFY(progress.count() > 0);
    } else if (result.error != SetupError::PackageBroken) {
        // Nothing was unpacked.
        QVERIFY(!QFileInfo::exists(QDir(work.path()).filePath("unpacked")));
    }
}

void TestPackageSource::localFileIsCheckedToo()
{
    QTemporaryDir work;
    PackageSource source;
    QString programs;
    const QUrl file = QUrl::fromLocalFile(QDir(m_root.path()).filePath("package.tar.gz"));
    // 64 hex digits are a well-formed digest, merely the wrong one; the next two calls pass
    // malformed ones, which are refused as a bad option instead.
    QCOMPARE(int(source.fetch(file, QString(64, 'a'), work.path(), &programs).error), int(SetupError::DigestMismatch));
    QCOMPARE(int(source.fetch(file, "abc", work.path(), &programs).error), int(SetupError::BadOption));
    // The final line break must not slip past the format check.
    QCOMPARE(int(source.fetch(file, m_digest + "\n", work.path(), &programs).error), int(SetupError::BadOption));
    QVERIFY(source.fetch(file, m_digest, work.path(), &programs).ok());
    // The one top folder of the package is returned, not the folder it was unpacked into.
    QVERIFY(programs.endsWith("RaVadur-1.0.0-Linux"));
}

void TestPackageSource::silentServerTimesOut()
{
    FakeHttpServer server;
    server.setReply("/slow.tar.gz", FakeHttpReply::stalled());
    QTemporaryDir work;
    PackageSource source;
    // Set before fetch(), which waits until the transfer ends or gives up.
    source.setIdleTimeout(300);
    QString programs;
    QElapsedTimer timer;
    timer.start();
    // The digest is well formed, so the error can only come from the transfer.
    QCOMPARE(int(source.fetch(server.url("/slow.tar.gz"), m_digest, work.path(), &programs).error),
             int(SetupError::DownloadFailed));
    // Well before the default idle time-out.
    QVERIFY(timer.elapsed() < PackageSource::kDefaultIdleTimeoutMs / 2);
}

void TestPackageSource::unsafePackagesAreNeverUnpacked_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("safe");
    // Where a hostile package points: nothing may appear here.
    const QByteArray outside = QFile::encodeName(QDir(m_root.path()).filePath("outside"));
    // The folder has to exist: otherwise a link to it would lead nowhere and writing through it
    // would fail for that reason alone.
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(outside)));
    const QByteArray top = "RaVadur-1.0.0-Linux/";
    // Every row starts from a new builder that already holds a plain package, so the entry added
    // after it is the only thing that can cause a refusal.
    auto programs = [&top] { return TarBuilder().folder(top).file(top + "Marlot", "console"); };

    QTest::newRow("plain package") << programs().file(top + "lang/Cloud.qm").gzipped() << true;
    // A name of 140 bytes does not fit the 100-byte name field of a tar header, so it travels in
    // the extended header and replaces "short".
    QTest::newRow("long name in an extended header")
        << programs().pax({{"path", top + QByteArray(120, 'n')}}).file("short").gzipped() << true;
    QTest::newRow("folder link to outside") << programs().symlink(top + "lang", outside).gzipped() << false;
    QTest::newRow("file link to outside") << programs().symlink(top + "libDevod.so", outside + "/x").gzipped() << false;
    // Unpacked in order, the second entry would be written through the link and land in the
    // outside folder.
    QTest::newRow("link, then a file through it")
        << programs().symlink(top + "lang", outside).file(top + "lang/Cloud.qm").gzipped() << false;
    // The target of "a" looks like a neighbour inside the package; only "b" leads out.
    QTest::newRow("link chain")
        << programs().symlink(top + "a", "b").symlink(top + "b", outside).gzipped() << false;
    // Both names stay inside the package, and it is refused all the same.
    QTest::newRow("hard link") << programs().hardLink(top + "Ziroza", top + "Marlot").gzipped() << false;
    QTest::newRow("device") << programs().entry(top + "tty", '3').gzipped() << false;
    QTest::newRow("climbing name") << programs().file(top + "../../escaped").gzipped() << false;
    QTest::newRow("absolute name") << programs().file(outside + "/escaped").gzipped() << false;
    // The plain header carries a harmless name, so the name to judge is the one from the extended
    // header.
    QTest::newRow("climbing extended name")
        << programs().pax({{"path", "../escaped"}}).file("harmless").gzipped() << false;
    // The first archive is a plain package; a second one holding a link is handed over to follow
    // it, which a check that stops at the first end would miss.
    QTest::newRow("bytes after the end") << programs().gzipped(programs().symlink("lang", outside).tar()) << false;
}

// Nothing of a package with a link, a special file or a name that leaves it
// is unpacked, and nothing outside the working folder changes.
void TestPackageSource::unsafePackagesAreNeverUnpacked()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, safe);
    QTemporaryDir work;
    const QString file = work.filePath("package.tar.gz");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(package);
    }
    PackageSource source;
    QString programs;
    // The digest is computed from the file itself, so it always matches and only the content
    // decides.
    const SetupResult result
        = source.fetch(QUrl::fromLocalFile(file), PackageSource::fileSha256(file), work.filePath("sub"), &programs);
    const QDir outside(QDir(m_root.path()).filePath("outside"));
    // Asked before the branch, so it holds for accepted packages as well.
    QCOMPARE(outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden), QStringList());
    if (safe) {
        QVERIFY2(result.ok(), qPrintable(result.detail));
        // 7 is the length of "console", the content given to Marlot in the data function.
        QCOMPARE(QFile(QDir(programs).filePath("Marlot")).size(), qint64(7));
        return;
    }
    QCOMPARE(int(result.error), int(SetupError::PackageBroken));
    QVERIFY(!QFileInfo::exists(work.filePath("sub/unpacked")));
}

QTEST_GUILESS_MAIN(TestPackageSource)
#include "tst_packagesource.moc"
