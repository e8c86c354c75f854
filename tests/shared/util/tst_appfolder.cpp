#include "util/AppFolder.h"

#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/RodeConfig.h"
#include "storage/ConfigDBManager.h"
#include "util/ProgramLogFile.h"
#include "util/SharedHelpers.h"
#include "util/UserInfoManager.h"

#include "FileModes.h"
#include "TempAppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// An installation folder the user cannot call their own while this lives:
// another user's for the superuser, who writes any folder; else read only.
class ForeignFolder
{
public:
    explicit ForeignFolder(const QString &path)
        : m_native(QFile::encodeName(path))
        , m_made(::geteuid() == 0 ? ::chown(m_native.constData(), 65534, 65534) == 0
                                  : ::chmod(m_native.constData(), 0555) == 0)
    {
    }
    ~ForeignFolder()
    {
        if (::geteuid() == 0)
            (void)::chown(m_native.constData(), 0, 0);
        ::chmod(m_native.constData(), 0700);
    }
    ForeignFolder(const ForeignFolder &) = delete;
    ForeignFolder &operator=(const ForeignFolder &) = delete;

    bool isMade() const { return m_made; }

private:
    QByteArray m_native;
    bool m_made;
};
} // namespace

// Where each user's files go: beside the executable in an installation the
// user may write, in the user's own folders in one installed for everybody.
class TestAppFolder : public QObject
{
    Q_OBJECT
private slots:
    void ownInstallationKeepsFilesBeside();
    void sharedInstallationGivesEachUserTheirOwn_data();
    void sharedInstallationGivesEachUserTheirOwn();
    void userFilesBecomeTheUsersAlone_data();
    void userFilesBecomeTheUsersAlone();
    void filesWithOtherNamesStayAsTheyAre_data();
    void filesWithOtherNamesStayAsTheyAre();

private:
    static void useUserFolders(const QTemporaryDir &home)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    }
};

void TestAppFolder::ownInstallationKeepsFilesBeside()
{
    TempAppFolder folder;
    QTemporaryDir home;
    useUserFolders(home);
    QVERIFY(!AppFolder::isShared());
    QCOMPARE(AppFolder::configPath(), folder.path());
    QCOMPARE(AppFolder::dataPath(), folder.path());
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, true);
    QVERIFY(QFile::exists(folder.filePath("config.ini")));
    QList<QVariant> info{"u", "t", 1};
    QVERIFY(UserInfoManager::getInstance()->setUserInfo(info));
    QVERIFY(QFile::exists(folder.filePath("user.bin")));
    QVERIFY(!QFileInfo::exists(home.filePath("config/RaVadur")));
    QVERIFY(!QFileInfo::exists(home.filePath("data/RaVadur")));
}

void TestAppFolder::sharedInstallationGivesEachUserTheirOwn_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("folder the user cannot write") << QByteArray();
    QTest::newRow("folder a package installed") << QByteArray("[install]\npackaged=true\n");
    // Root writes the folder and owns it, yet it is everyone's.
    QTest::newRow("folder setup installed as root") << QByteArray("[install]\nfolder=/opt/RaVadur\n");
}

void TestAppFolder::sharedInstallationGivesEachUserTheirOwn()
{
    QFETCH(QByteArray, record);
    const bool readOnly = record.isEmpty();
    if (!readOnly && !record.contains("packaged") && ::geteuid() != 0)
        QSKIP("only the superuser's setup installs for every user");
    TempAppFolder folder;
    folder.writeFile("config.ini", "[preference]\nandroidVer=9\ngameId=g7\n");
    std::optional<ForeignFolder> foreign;
    if (!readOnly)
        folder.writeFile("uninstall.ini", record);
    else
        QVERIFY(foreign.emplace(folder.path()).isMade());

    QTemporaryDir first;
    QTemporaryDir second;
    RodeConfig *config = RodeConfig::getInstance();
    for (const QTemporaryDir *home : {&first, &second}) {
        useUserFolders(*home);
        QVERIFY(AppFolder::isShared());
        const QString configFolder = home->filePath("config/RaVadur");
        const QString dataFolder = home->filePath("data/RaVadur");
        QCOMPARE(AppFolder::configPath(), configFolder);
        QCOMPARE(AppFolder::dataPath(), dataFolder);
        QCOMPARE(fileModeOf(configFolder), 0700);
        QCOMPARE(fileModeOf(dataFolder), 0700);

        // The installed defaults stand until the user's own settings differ.
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::androidVer).toString(), QStringLiteral("9"));
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::autologin).toBool(), false);
        config->setRodeConfig(ConfigKeys::Preference::autologin, true);
        config->setRodeConfig(ConfigKeys::Preference::gameId, QStringLiteral("mine"));
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::autologin).toBool(), true);
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::gameId).toString(), QStringLiteral("mine"));
        QVERIFY(QFile::exists(configFolder + "/config.ini"));

        CustomConfig::getInstance()->setValue(QStringLiteral("phone-1"), QStringLiteral("volume"), 3);
        QVERIFY(QFile::exists(configFolder + "/config/phone-1.ini"));
        QList<QVariant> info{"user", "token", 1};
        QVERIFY(UserInfoManager::getInstance()->setUserInfo(info));
        QVERIFY(QFile::exists(dataFolder + "/user.bin"));
        {
            ConfigDBManager database;
        }
        QVERIFY(QFile::exists(dataFolder + "/Config.db"));
    }
    // Each user kept their own; the installation gained nothing.
    QVERIFY(QFile::exists(first.filePath("data/RaVadur/user.bin")));
    QCOMPARE(QSettings(first.filePath("config/RaVadur/config.ini"), QSettings::IniFormat)
                 .value("preference/gameId").toString(),
             QStringLiteral("mine"));
    QStringList inInstallation = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    inInstallation.sort();
    QStringList expected{"config.ini"};
    if (!readOnly)
        expected << "uninstall.ini";
    QCOMPARE(inInstallation, expected);
    QVERIFY(QDir(folder.workingPath()).isEmpty());
    QCOMPARE(QSettings(folder.filePath("config.ini"), QSettings::IniFormat).value("preference/gameId").toString(),
             QStringLiteral("g7"));
}

void TestAppFolder::userFilesBecomeTheUsersAlone_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("beside the programs in the user's own installation") << false;
    QTest::newRow("in the user's own folders") << true;
}

// What an earlier version wrote under the desktop's mask 022 is made private
// at the next start, and what is written after is private from the start;
// the programs, a link's target and another user's file stay as they are.
void TestAppFolder::userFilesBecomeTheUsersAlone()
{
    QFETCH(bool, shared);
    const ScopedFileMask desktopMask(022);
    TempAppFolder folder;
    QTemporaryDir home;
    useUserFolders(home);
    auto plant = [](const QString &path) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    const QStringList programs{"Marlot", "libDevod.so", "lang/Cloud.qm", "channel.ini"};
    for (const QString &name : programs)
        plant(folder.filePath(name));
    QCOMPARE(::chmod(QFile::encodeName(folder.filePath("Marlot")).constData(), 0755), 0);
    std::optional<ForeignFolder> foreign;
    if (shared)
        QVERIFY(foreign.emplace(folder.path()).isMade());
    QCOMPARE(AppFolder::isShared(), shared);

    const QDir config(AppFolder::configPath());
    const QDir data(AppFolder::dataPath());
    const QDir maker(home.filePath("data/Quenvale"));
    const QStringList files{config.filePath("config.ini"),
                            config.filePath("config/phone-1.ini"),
                            data.filePath("user.bin"),
                            data.filePath("Cloud.db"),
                            data.filePath("Cloud.db-journal"),
                            data.filePath("RaVadurDef.db.md5"),
                            data.filePath("Screenshot/demo0001/shot.png"),
                            data.filePath("gameicons/64/icon.png"),
                            data.filePath("scripts/info.ini"),
                            maker.filePath("dump/old.dmp"),
                            maker.filePath("setup/RaVadurSetup.log")};
    for (const QString &path : files)
        plant(path);
    const QString outside = home.filePath("outside.png");
    plant(outside);
    QVERIFY(QFile::link(outside, data.filePath("Screenshot/demo0001/link.png")));
    const QString others = data.filePath("Screenshot/demo0001/others.png");
    plant(others);
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
    QCOMPARE(fileModeOf(files.first()), 0644);

    AppFolder::makeUserFilesPrivate();

    QStringList wrong;
    auto expect = [&wrong](const QString &path, int mode) {
        if (fileModeOf(path) != mode)
            wrong << QStringLiteral("%1: %2").arg(path).arg(fileModeOf(path), 0, 8);
    };
    for (const QString &path : files) {
        expect(path, 0600);
        // Every folder on the way below the user's folders.
        for (QString above = QFileInfo(path).path(); above.startsWith(home.path() + '/') || above.startsWith(folder.path() + '/');
             above = QFileInfo(above).path()) {
            if (above == home.filePath("data") || above == home.filePath("config"))
                break;
            expect(above, 0700);
        }
    }
    expect(folder.filePath("Marlot"), 0755);
    for (const QString &name : programs.mid(1))
        expect(folder.filePath(name), 0644);
    expect(folder.filePath("lang"), 0755);
    expect(outside, 0644);
    if (::geteuid() == 0)
        expect(others, 0644);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

    // Written from now on, the mask still 022 as the desktop gave it.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::gameId, QStringLiteral("g2"));
    CustomConfig::getInstance()->setValue(QStringLiteral("phone-2"), QStringLiteral("volume"), 3);
    const QString screenshots = getScreenshotFolder(QStringLiteral("demo0002"));
    QList<QVariant> info{"user", "token", 1};
    QVERIFY(UserInfoManager::getInstance()->setUserInfo(info));
    expect(config.filePath("config.ini"), 0600);
    expect(config.filePath("config/phone-2.ini"), 0600);
    expect(screenshots, 0700);
    expect(data.filePath("user.bin"), 0600);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

void TestAppFolder::filesWithOtherNamesStayAsTheyAre_data()
{
    QTest::addColumn<bool>("othersFiles");
    QTest::newRow("the user's own files") << false;
    QTest::newRow("another user's files") << true;
}

// A hard link at the log's name and at its ".old" to files elsewhere: the
// start's sweep used to make them the user's alone (0644 became 0600); a
// file with more than one name stays as it is, and the log then writes,
// narrows and cuts nothing of either, its rotation included.
void TestAppFolder::filesWithOtherNamesStayAsTheyAre()
{
    QFETCH(bool, othersFiles);
    if (othersFiles && ::geteuid() != 0)
        QSKIP("another user's files need root");
    const ScopedFileMask desktopMask(022);
    TempAppFolder folder;
    QTemporaryDir home;
    useUserFolders(home);
    const QString log = ProgramLogFile::pathFor(QStringLiteral("Marlot"));
    QVERIFY2(log.startsWith(home.path() + '/'), qPrintable(log));
    QVERIFY(QDir().mkpath(QFileInfo(log).path()));
    struct Linked
    {
        QString path;
        QByteArray bytes;
    };
    // Beyond the log's cap, on the same file system.
    const QList<Linked> linked{{home.filePath(QStringLiteral("thesis.txt")), QByteArray(9000, 't')},
                               {home.filePath(QStringLiteral("notes.txt")), QByteArray(9000, 'n')}};
    for (const Linked &file : linked) {
        QFile made(file.path);
        QVERIFY(made.open(QIODevice::WriteOnly) && made.write(file.bytes) == file.bytes.size());
        made.close();
        QCOMPARE(fileModeOf(file.path), 0644);
        if (othersFiles)
            QCOMPARE(::chown(QFile::encodeName(file.path).constData(), 65534, 65534), 0);
    }
    QCOMPARE(::link(QFile::encodeName(linked[0].path).constData(), QFile::encodeName(log).constData()), 0);
    QCOMPARE(::link(QFile::encodeName(linked[1].path).constData(), QFile::encodeName(log + ".old").constData()), 0);
    // A log of one name beside them is the user's and becomes theirs alone.
    const QString ownLog = QFileInfo(log).path() + QStringLiteral("/Ziroza.log");
    QFile own(ownLog);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();

    AppFolder::makeUserFilesPrivate();
    QCOMPARE(fileModeOf(ownLog), 0600);
    const auto unchanged = [](const Linked &file) {
        QFile now(file.path);
        return fileModeOf(file.path) == 0644 && now.open(QIODevice::ReadOnly) && now.readAll() == file.bytes;
    };
    for (const Linked &file : linked)
        QVERIFY2(unchanged(file), qPrintable(file.path));

    constexpr qint64 cap = 4096;
    QVERIFY(ProgramLogFile::use(log, cap));
    for (int i = 0; i < 300; ++i)
        ProgramLogFile::append(QStringLiteral("line %1 ").arg(i) + QString(40, QLatin1Char('x')));
    ProgramLogFile::use(QString());
    for (const Linked &file : linked)
        QVERIFY2(unchanged(file), qPrintable(file.path));
    QCOMPARE(fileModeOf(log), 0600);
    QCOMPARE(fileModeOf(log + ".old"), 0600);
    QVERIFY(QFileInfo(log).size() < cap);
}

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_appfolder.moc"
