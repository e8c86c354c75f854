/*
 * Checks the package helpers from outside: what they return, what they leave on disk and what they
 * pass to the programs they run. A shell script in the application folder plays aapt and prints
 * whatever badging a test gives it, while archives are made, listed and unpacked by the real 7za.
 * Tests work in temporary folders of their own, and those that need 7za fail at once with a hint
 * when it is not installed.
 */
#include "TempAppFolder.h"
#include "common/PackageHelpers.h"
#include "util/ProcessExecution.h"
#include "TestWaits.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Package inspection over aapt (a fake one in the application folder printing
// recorded badging) and the real 7za on archives the tests make.
class TestPackageHelpers : public QObject
{
    Q_OBJECT
private slots:
    void quotedValues_data();
    void quotedValues();
    void readApkInfoWaitsForTheWholeBadging();
    void extractApkIconTakesTheLargestIcon();
    void extractApkIconRefusesUnsafeEntries();
    void xapkListing_data();
    void xapkListing();
    void xapkManifest();
    void compressFolderRemovesOnlyAfterSuccess();
    void deleteFolderTreeRemovesLinksAsLinks();
    void copyDirectoryOverwriteAndLinks();
};

namespace {

// The larger icon comes second and the application line names the smaller one, so neither taking
// the first icon nor taking the application line's gives the expected result.
const char kBadging[] = "package: name='com.example.game' versionCode='321' versionName='3.2.1'\n"
                        "sdkVersion:'21'\n"
                        "application-label:'Example Game'\n"
                        "application-icon-160:'res/mipmap-mdpi/ic_launcher.png'\n"
                        "application-icon-480:'res/mipmap-xxhdpi/ic_launcher.png'\n"
                        "application: label='Example Game' icon='res/mipmap-mdpi/ic_launcher.png'\n";

// A fake aapt beside the program: records its arguments, prints badging.txt
// from its folder, the last lines only after a pause.
void writeFakeAapt(const TempAppFolder &app, const QByteArray &badging)
{
    // Calling this again in a test replaces the output, which is how the tests switch from one
    // badging to another.
    app.writeFile("badging.txt", badging);
    const QString script = app.writeFile("aapt", "#!/bin/sh\n"
                                                 "dir=$(dirname \"$0\")\n"
                                                 "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
                                                 "head -n 1 \"$dir/badging.txt\"\n"
                                                 "sleep 0.3\n"
                                                 "tail -n +2 \"$dir/badging.txt\"\n");
    // A newly written file is not executable, and the helpers have to be able to run it.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Gives an empty string when 7za is not on the search path; REQUIRE_7ZA turns that into a failure.
QString sevenZipOrFail()
{
    return QStandardPaths::findExecutable("7za");
}

// A macro, because QVERIFY2 returns from the function it stands in: inside a helper it would end
// the helper and let the test go on.
#define REQUIRE_7ZA() \
    QVERIFY2(!sevenZipOrFail().isEmpty(), "7za is missing: scripts/install-deps.sh installs p7zip-full")

// Writes a small file and makes the folders above it. The file is closed when the function
// returns, so other programs see its bytes. It has to return void, as QVERIFY leaves with a plain
// return; the caller goes on after a failure here.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An archive of the given files (relative names) made with 7za in `folder`.
bool makeArchive(const QString &folder, const QString &archive, const QMap<QString, QByteArray> &files)
{
    QTemporaryDir content;
    QStringList names;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        touch(content.filePath(it.key()), it.value());
        names << it.key();
    }
    QProcess process;
    // 7za stores names as they are given, so it runs inside the content folder to keep them
    // relative. That is also why the archive's own path has to be absolute.
    process.setWorkingDirectory(content.path());
    // The type is given outright, since endings such as .apk and .xapk do not have to tell 7za
    // which format to write.
    process.start("7za", QStringList{"a", "-tzip", QDir(folder).absoluteFilePath(archive)} + names);
    // False when 7za does not finish in time or reports an error; callers check it before they use
    // the archive.
    return process.waitForFinished(TestWaits::programShown) && process.exitCode() == 0;
}

// Lists an archive's entries, folders included, sorted so that the order in the archive does not
// matter.
QStringList entriesOf(const QString &archive)
{
    QString output;
    doExtCommand(QStringList{"7za", "l", "-slt", archive}, &output);
    QStringList names;
    for (const QString &line : output.split('\n')) {
        // The listing has a "Path = " line for the archive itself as well, which is dropped by its
        // ending. An entry ending in .7z or .zip would be dropped with it. The marker is seven
        // characters long, hence mid(7).
        if (line.startsWith("Path = ") && !line.endsWith(".7z") && !line.endsWith(".zip"))
            names << line.mid(7).trimmed();
    }
    names.sort();
    return names;
}

} // namespace

void TestPackageHelpers::quotedValues_data()
{
    QTest::addColumn<QString>("badging");
    QTest::addColumn<QString>("icon");
    QTest::newRow("160 only") << "application-icon-160:'a/160.png'\n" << "a/160.png";
    QTest::newRow("480 and 160") << "application-icon-160:'a/160.png'\napplication-icon-480:'a/480.png'" << "a/480.png";
    // An empty value between quotes counts as not found, so the search goes on to the next smaller
    // size.
    QTest::newRow("empty 640 falls through") << "application-icon-640:''\napplication-icon-320:'a/320.png'"
                                             << "a/320.png";
    // A line with the right start but no quote gives an empty text instead of the bare value.
    QTest::newRow("no quote") << "application-icon-160:a.png" << "";
}

void TestPackageHelpers::quotedValues()
{
    QFETCH(QString, badging);
    QFETCH(QString, icon);
    const QStringList lines = badging.split('\n');
    QString found;
    // Asks from the largest size to the smallest and keeps the first value that is not empty: with
    // 480 and 160 present it stops at 480.
    for (const char *prefix : {"application-icon-640", "application-icon-480", "application-icon-320",
                               "application-icon-240", "application-icon-160"}) {
        found = quotedValueOfLine(lines, prefix);
        if (!found.isEmpty())
            break;
    }
    QCOMPARE(found, icon);

    // The text must have a closing quote: "21" without one, or a marker at the very end, gives a
    // null string. The marker is matched with its case.
    QCOMPARE(textAfterMarker("sdkVersion:'21'", "sdkVersion:'"), QString("21"));
    QCOMPARE(textAfterMarker("sdkVersion:'21", "sdkVersion:'"), QString());
    QCOMPARE(textAfterMarker("x sdkVersion:'", "sdkVersion:'"), QString());
    QCOMPARE(textAfterMarker("SDKVERSION:'21'", "sdkVersion:'"), QString());
}

void TestPackageHelpers::readApkInfoWaitsForTheWholeBadging()
{
    TempAppFolder app;
    QVERIFY(app.isValid());
    writeFakeAapt(app, kBadging);
    QTemporaryDir dir;
    // Shell characters in the name reach aapt as one plain word.
    const QString apk = dir.filePath("my game; $(touch pwned) 'x'.apk");
    touch(apk);

    QString package, sdk, label, code;
    // The four values are spread over lines before and after the fake's pause, so they can be
    // complete only if the helper waits for the program's end.
    QVERIFY(readApkInfo(apk, package, sdk, label, code));
    QCOMPARE(package, QString("com.example.game"));
    QCOMPARE(sdk, QString("21"));
    QCOMPARE(label, QString("Example Game"));
    QCOMPARE(code, QString("321"));
    QFile args(app.filePath("args.txt"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    // Three lines mean three arguments: the file's name came through as a single word in spite of
    // its spaces, quotes and semicolon.
    QCOMPARE(QString::fromUtf8(args.readAll()), QString("d\nbadging\n%1\n").arg(apk));
    // Had a shell read the name, it would have run the touch inside it and left this file in the
    // working folder.
    QVERIFY(!QFileInfo::exists(app.workingPath() + "/pwned") && !QFileInfo::exists(dir.filePath("pwned")));

    // A missing value gives false; a missing file leaves the outputs alone.
    writeFakeAapt(app, "package: name='com.example.game' versionCode='321'\napplication: label='G'\n");
    // This badging has no sdkVersion line and no application-label line.
    QVERIFY(!readApkInfo(apk, package, sdk, label, code));
    QCOMPARE(package, QString("com.example.game"));
    // The 21 from the first call is gone: once aapt has run, the outputs are written even when the
    // result is false.
    QVERIFY(sdk.isEmpty());
    package = "kept";
    QVERIFY(!readApkInfo(dir.filePath("missing.apk"), package, sdk, label, code));
    QCOMPARE(package, QString("kept"));

    // The output is still the badging without an error line, so a merely incomplete package is no
    // file error.
    QVERIFY(!isAaptFileError(apk));
    writeFakeAapt(app, "W/ziparchive: x\nERROR: '" + apk.toUtf8() + "' is neither a directory nor file (type=1)\n");
    // The error stands on the second line, behind a warning and the pause, so the whole output has
    // to be searched.
    QVERIFY(isAaptFileError(apk));
    // The fake rewrites args.txt in place, so the file opened above shows the new arguments after
    // going back to its start.
    QVERIFY(args.seek(0));
    QCOMPARE(QString::fromUtf8(args.readAll()), QString("dump\nxmlstrins\n%1\n").arg(apk));
}

void TestPackageHelpers::extractApkIconTakesTheLargestIcon()
{
    REQUIRE_7ZA();
    TempAppFolder app;
    writeFakeAapt(app, kBadging);
    QTemporaryDir dir;
    // The two icons share a file name and differ in content, so the bytes tell which one was
    // unpacked.
    QVERIFY(makeArchive(dir.path(), "game.apk",
                        {{"res/mipmap-mdpi/ic_launcher.png", "small"},
                         {"res/mipmap-xxhdpi/ic_launcher.png", "large"},
                         {"classes.dex", "dex"}}));
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QString entry;
    QVERIFY(extractApkIcon(dir.filePath("game.apk"), out, entry));
    // The entry is reported with its path inside the archive, while the file itself lands directly
    // in the out folder.
    QCOMPARE(entry, QString("res/mipmap-xxhdpi/ic_launcher.png"));
    QFile icon(out + "/ic_launcher.png");
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QCOMPARE(icon.readAll(), QByteArray("large"));

    // Without numbered icons the application line's icon is taken, not its label.
    writeFakeAapt(app, "application: label='Game' icon='classes.dex'\n");
    // classes.dex serves as the icon here: the helper takes the entry that is named, whatever its
    // ending. The label stands earlier on the line and must not be picked up.
    QVERIFY(extractApkIcon(dir.filePath("game.apk"), out, entry));
    QCOMPARE(entry, QString("classes.dex"));
    QVERIFY(QFileInfo::exists(out + "/classes.dex"));

    writeFakeAapt(app, "package: name='x'\n");
    QVERIFY(!extractApkIcon(dir.filePath("game.apk"), out, entry));
}

void TestPackageHelpers::extractApkIconRefusesUnsafeEntries()
{
    REQUIRE_7ZA();
    TempAppFolder app;
    QTemporaryDir dir;
    QVERIFY(makeArchive(dir.path(), "game.apk", {{"icon.png", "i"}}));
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    // "-ao" would read as a switch to 7za, "../icon.png" leads out of the target folder,
    // "/etc/passwd" is absolute and the last one uses a backslash.
    for (const QByteArray &entry : {QByteArray("-ao"), QByteArray("../icon.png"), QByteArray("/etc/passwd"),
                                    QByteArray("res\\icon.png")}) {
        writeFakeAapt(app, "application-icon-160:'" + entry + "'\n");
        QString found;
        QVERIFY2(!extractApkIcon(dir.filePath("game.apk"), out, found), entry.constData());
        // The refused name is still handed back, so the caller can tell which icon the package
        // asked for.
        QCOMPARE(found, QString::fromUtf8(entry));
    }
    // The result alone would not show a file that had been written before the refusal.
    QVERIFY(QDir(out).isEmpty());

    // An empty string is the answer when nothing was unpacked. The empty name matters most: passed
    // on to 7za it must not end in unpacking the whole archive.
    for (const QString &entry : {QString("-ao"), QString("sub/icon.png"), QString("..\\icon.png"), QString()})
        QVERIFY2(extractArchiveEntry(dir.filePath("game.apk"), out, entry).isEmpty(), qPrintable(entry));
    QVERIFY(QDir(out).isEmpty());
    // On success the answer is the absolute path of the unpacked file.
    QCOMPARE(extractArchiveEntry(dir.filePath("game.apk"), out, "icon.png"), QDir(out).absoluteFilePath("icon.png"));
    QCOMPARE(extractArchiveEntry(dir.filePath("game.apk"), dir.filePath("out2"), "absent.png"), QString());
}

void TestPackageHelpers::xapkListing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("valid");
    // Valid needs three things: icon.png and manifest.json at the archive's top and a file ending
    // in .apk. The rows below break one of them each.
    QTest::newRow("complete") << QStringList{"icon.png", "manifest.json", "com.example.apk"} << true;
    QTest::newRow("no icon") << QStringList{"manifest.json", "com.example.apk"} << false;
    QTest::newRow("icon in a folder") << QStringList{"res/icon.png", "manifest.json", "com.example.apk"} << false;
    QTest::newRow("no apk") << QStringList{"icon.png", "manifest.json", "readme.txt"} << false;
}

void TestPackageHelpers::xapkListing()
{
    REQUIRE_7ZA();
    QFETCH(QStringList, files);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    QMap<QString, QByteArray> content;
    for (const QString &file : files)
        content.insert(file, "x");
    QVERIFY(makeArchive(dir.path(), "bundle.xapk", content));
    QCOMPARE(isValidXapk(dir.filePath("bundle.xapk")), valid);

    // Not an archive: 7za prints no rule lines.
    touch(dir.filePath("plain.xapk"), "icon.png manifest.json a.apk\n---- ----\n");
    // The file's text holds all the wanted names and dashes like those of a listing, so searching
    // the raw file would wrongly accept it.
    QVERIFY(!isValidXapk(dir.filePath("plain.xapk")));
    QVERIFY(!isValidXapk(dir.filePath("missing.xapk")));
}

void TestPackageHelpers::xapkManifest()
{
    REQUIRE_7ZA();
    QTemporaryDir dir;
    QVERIFY(makeArchive(dir.path(), "good.xapk",
                        {{"manifest.json", R"({"package_name":"com.example","min_sdk_version":"21",)"
                                           R"("name":"Example","version_code":123})"},
                         {"icon.png", "i"}}));
    // Given a value beforehand to show that the call clears it.
    QString package, minSdk, name, code = "old";
    QVERIFY(getXApkNameInfos(dir.filePath("good.xapk"), package, minSdk, name, code));
    QCOMPARE(package, QString("com.example"));
    QCOMPARE(minSdk, QString("21"));
    QCOMPARE(name, QString("Example"));
    // The call still succeeds: a version code that cannot be read as text comes out empty and does
    // not make the package invalid.
    QVERIFY(code.isEmpty()); // a number is not a text

    // Three ways to fail: JSON that is cut off, JSON whose top is an array instead of an object,
    // and an archive without a manifest.
    const QMap<QString, QMap<QString, QByteArray>> broken{
        {"notjson.xapk", {{"manifest.json", "{\"package_name\": \"com.bad\""}}},
        {"array.xapk", {{"manifest.json", "[\"com.bad\"]"}}},
        {"nomanifest.xapk", {{"icon.png", "i"}}},
    };
    for (auto it = broken.constBegin(); it != broken.constEnd(); ++it) {
        QVERIFY(makeArchive(dir.path(), it.key(), it.value()));
        package = "kept";
        QVERIFY2(!getXApkNameInfos(dir.filePath(it.key()), package, minSdk, name, code), qPrintable(it.key()));
        // A failed read leaves the caller's value alone, unlike the cleared version code above.
        QCOMPARE(package, QString("kept"));
    }
}

void TestPackageHelpers::compressFolderRemovesOnlyAfterSuccess()
{
    REQUIRE_7ZA();
    QTemporaryDir dir;
    // The space in the name checks that the path reaches 7za as one argument.
    const QString folder = dir.filePath("data folder");
    touch(folder + "/a.txt");
    touch(folder + "/.hidden");
    touch(folder + "/sub/b.txt");
    QVERIFY(compressFolder("7za", folder, dir.filePath("out.zip")));
    QVERIFY(!QFileInfo::exists(folder));
    // Names are relative to the folder, without "data folder" in front, and hidden files are
    // packed too. Since the folder is deleted afterwards, a file missing here would be lost.
    QCOMPARE(entriesOf(dir.filePath("out.zip")), (QStringList{".hidden", "a.txt", "sub", "sub/b.txt"}));

    // The archive cannot be written (a file that is no archive is in the way): the folder stays.
    touch(folder + "/a.txt");
    touch(dir.filePath("taken.zip"), "not an archive");
    // The folder holds the sole copy of the data, so it may go only when the archive has really
    // been written.
    QVERIFY(!compressFolder("7za", folder, dir.filePath("taken.zip")));
    QVERIFY(QFileInfo::exists(folder + "/a.txt"));

    // "Everything is Ok" with a failing exit status is no success either.
    const QString liar = dir.filePath("liar");
    touch(liar, "#!/bin/sh\necho 'Everything is Ok'\nexit 2\n");
    QFile::setPermissions(liar, QFile::ReadOwner | QFile::ExeOwner);
    // Both signs are needed, the text and the exit status: this program prints the first and exits
    // with 2.
    QVERIFY(!compressFolder(liar, folder, dir.filePath("out2.zip")));
    QVERIFY(QFileInfo::exists(folder + "/a.txt"));
}

void TestPackageHelpers::deleteFolderTreeRemovesLinksAsLinks()
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside");
    touch(outside + "/keep.txt");
    const QString tree = dir.filePath("tree");
    touch(tree + "/.hidden");
    touch(tree + "/sub/file.txt");
    // One link to a folder and one to a file, both leading out of the tree. Following either while
    // deleting would cost keep.txt.
    QVERIFY(QFile::link(outside, tree + "/sub/linked"));
    QVERIFY(QFile::link(outside + "/keep.txt", tree + "/filelink"));

    QVERIFY(folderIsListable(tree.toLocal8Bit()));
    // An ordinary file is not listable, and neither is the missing path at the end.
    QVERIFY(!folderIsListable((tree + "/sub/file.txt").toLocal8Bit()));
    QVERIFY(deleteFolderTree(tree.toLocal8Bit()));
    QVERIFY(!QFileInfo::exists(tree));
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));

    // A link given as the tree itself goes as a link.
    QVERIFY(QFile::link(outside, dir.filePath("toplink")));
    QVERIFY(deleteFolderTree(dir.filePath("toplink").toLocal8Bit()));
    // Asks about the link itself, because exists() follows links and could not tell a removed link
    // from one whose target is gone.
    QVERIFY(!QFileInfo(dir.filePath("toplink")).isSymLink());
    QVERIFY(QFileInfo::exists(outside + "/keep.txt"));
    QVERIFY(!folderIsListable(dir.filePath("missing").toLocal8Bit()));
}

void TestPackageHelpers::copyDirectoryOverwriteAndLinks()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    touch(source + "/a.txt", "new");
    touch(source + "/sub/.b", "b");
    // A link back to the tree's top would make a followed copy endless.
    QVERIFY(QFile::link(source, source + "/sub/up"));
    const QString target = dir.filePath("target");
    touch(target + "/a.txt", "old");

    // A file already in the target makes the copy without overwriting fail, and its old content
    // stays.
    QVERIFY(!copyDirectory(QDir(source), QDir(target), false));
    QFile kept(target + "/a.txt");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    // Closed here and opened again after the copy, so the second read sees the file that is then
    // in place.
    kept.close();

    QVERIFY(copyDirectory(QDir(source), QDir(target), true));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("new"));
    QVERIFY(QFileInfo::exists(target + "/sub/.b"));
    // The link is copied as a link and still points to the source tree, not to the matching place
    // in the target.
    QCOMPARE(QFileInfo(target + "/sub/up").symLinkTarget(), source);

    // The target folder does not exist yet: the copy makes it, and with nothing in the way it
    // succeeds without overwriting.
    QVERIFY(copyDirectory(QDir(source), QDir(dir.filePath("fresh")), false));
    QVERIFY(QFileInfo::exists(dir.filePath("fresh/sub/.b")));
}

QTEST_GUILESS_MAIN(TestPackageHelpers)
#include "tst_packagehelpers.moc"
