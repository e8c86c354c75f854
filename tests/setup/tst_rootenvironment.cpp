#include "RootEnvironment.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const RootEnvironment::Account kTestRoot{"root", "/root"};

// Root's environment built from the given entries, by name.
QMap<QString, QString> rootsBuiltEnvironment(const QStringList &given)
{
    std::vector<std::string> entries;
    for (const QString &entry : given)
        entries.push_back(entry.toStdString());
    QMap<QString, QString> built;
    for (const std::string &entry : RootEnvironment::build(entries, kTestRoot)) {
        const QString text = QString::fromStdString(entry);
        built.insert(text.section('=', 0, 0), text.section('=', 1));
    }
    return built;
}
} // namespace

// What root's setup program takes of an environment a user handed it (`su`
// without "-", `sudo -E`): the display, proxies, the language by name and the
// package manager's root; everything else is root's own or the system's.
class TestRootEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void takesOnlyWhatShowsTheWindow_data();
    void takesOnlyWhatShowsTheWindow();
    void rootsOwnAccountBusAndPlatform();
    void authorityFileOnlyWhereNobodyElseMayChangeIt();
    void busAddressReachesNoBus();
};

void TestRootEnvironment::takesOnlyWhatShowsTheWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("taken");
    for (const char *entry : {"DISPLAY=:0", "LANG=de_DE.UTF-8", "LC_ALL=C.UTF-8", "LC_MESSAGES=sr_RS@latin",
                              "LANGUAGE=de:en", "https_proxy=http://10.0.0.1:3128", "NO_PROXY=localhost",
                              "DPKG_ROOT=/srv/chroot"})
        QTest::newRow(entry) << entry << true;
    // Folders of the caller's, where root would make its own files or read
    // the caller's settings, and whatever names code or a server to reach.
    for (const char *entry :
         {"HOME=/home/u", "USER=u", "XDG_DATA_HOME=/home/u/.local/share", "XDG_CONFIG_HOME=/home/u/.config",
          "XDG_CACHE_HOME=/home/u/.cache", "XDG_DATA_DIRS=/home/u/share", "XDG_RUNTIME_DIR=/run/user/1000",
          "XDG_SESSION_TYPE=wayland", "TMPDIR=/home/u/tmp", "DBUS_SESSION_BUS_ADDRESS=unixexec:path=/home/u/bus",
          "QT_QPA_PLATFORM=vnc:port=5993", "QT_PLUGIN_PATH=/home/u/plugins", "QT_QPA_PLATFORMTHEME=gtk3",
          "QT_SCALE_FACTOR=2", "WAYLAND_DISPLAY=wayland-0", "FONTCONFIG_FILE=/home/u/fonts.conf",
          "FONTCONFIG_PATH=/home/u/fontconfig", "GTK_MODULES=/home/u/m.so", "GCONV_PATH=/home/u/gconv",
          "LOCPATH=/home/u/locale", "LD_PRELOAD=/home/u/p.so", "PATH=/home/u/bin:/usr/bin", "TERM=xterm",
          "ASAN_OPTIONS=log_path=/home/u/asan", "DPKG_MAINTSCRIPT_NAME=prerm", "LC_ALL=/home/u/locale",
          "LANGUAGE=../../home/u/l", "LANG=de..DE", "XAUTHORITY=relative/.Xauthority", "=nameless", "NOEQUALS"})
        QTest::newRow(entry) << entry << false;
}

void TestRootEnvironment::takesOnlyWhatShowsTheWindow()
{
    QFETCH(QString, entry);
    QFETCH(bool, taken);
    const QMap<QString, QString> built = rootsBuiltEnvironment({entry});
    const QString name = entry.section('=', 0, 0);
    QCOMPARE(built.contains(name) && built.value(name) == entry.section('=', 1), taken);
}

// Root's home, names and program folders, and no session bus, whatever the
// caller gave; the display's platform only with a display, and never the
// caller's.
void TestRootEnvironment::rootsOwnAccountBusAndPlatform()
{
    const QStringList callers = {"HOME=/home/u", "USER=u", "LOGNAME=u", "PATH=/home/u/bin",
                                 "QT_QPA_PLATFORM=vnc:port=5993"};
    for (const QString &bus : {QString(), QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unixexec:path=/home/u/bus"),
                               QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/home/u/run/bus")}) {
        QStringList given = callers;
        if (!bus.isEmpty())
            given << bus;
        QMap<QString, QString> built = rootsBuiltEnvironment(given);
        QCOMPARE(built.take("HOME"), QStringLiteral("/root"));
        QCOMPARE(built.take("USER"), QStringLiteral("root"));
        QCOMPARE(built.take("LOGNAME"), QStringLiteral("root"));
        QCOMPARE(built.take("PATH"), QString::fromLatin1(RootEnvironment::systemPath));
        QCOMPARE(built.take("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        QCOMPARE(built, (QMap<QString, QString>()));

        built = rootsBuiltEnvironment(given + QStringList{"DISPLAY=:7"});
        QCOMPARE(built.value("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QCOMPARE(built.value("DISPLAY"), QStringLiteral(":7"));
    }

    const struct passwd *entry = ::getpwuid(0);
    QVERIFY(entry);
    const RootEnvironment::Account root = RootEnvironment::rootAccount();
    QCOMPARE(QString::fromStdString(root.home), QFile::decodeName(entry->pw_dir));
    QCOMPARE(QString::fromStdString(root.name), QFile::decodeName(entry->pw_name));
}

// The display's authority file is read by root: only where nobody but root
// and the file's owner could change it or put something else in its place.
void TestRootEnvironment::authorityFileOnlyWhereNobodyElseMayChangeIt()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir base(scratch.path());
    const auto makeFile = [](const QString &path) {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write("key") == 3;
    };
    const auto setMode = [](const QString &path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    QVERIFY(makeFile(base.filePath("own/.Xauthority")));
    QVERIFY(makeFile(base.filePath("open/.Xauthority")) && setMode(base.filePath("open"), 0777));
    QVERIFY(makeFile(base.filePath("sticky/.Xauthority")) && setMode(base.filePath("sticky"), 01777));
    QVERIFY(makeFile(base.filePath("writable/.Xauthority")) && setMode(base.filePath("writable/.Xauthority"), 0666));
    QVERIFY(QFile::link(base.filePath("own/.Xauthority"), base.filePath("own/linked")));
    QVERIFY(QFile::link(base.filePath("own"), base.filePath("linkedFolder")));
    QVERIFY(::mkfifo(QFile::encodeName(base.filePath("own/pipe")).constData(), 0600) == 0);

    const QMap<QString, bool> taken = {
        {base.filePath("own/.Xauthority"), true},
        // Nobody else may rename the owner's entry in a sticky folder.
        {base.filePath("sticky/.Xauthority"), true},
        {base.filePath("open/.Xauthority"), false},
        {base.filePath("writable/.Xauthority"), false},
        {base.filePath("own/linked"), false},
        {base.filePath("linkedFolder/.Xauthority"), false},
        {base.filePath("own/pipe"), false},
        {base.filePath("own/missing"), false},
        {base.filePath("own/../own/.Xauthority"), false},
    };
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        const QMap<QString, QString> built = rootsBuiltEnvironment({"XAUTHORITY=" + it.key()});
        QVERIFY2(built.contains("XAUTHORITY") == it.value(), qPrintable(it.key()));
    }

    if (::geteuid() != 0)
        return;
    // Another user's file in that user's folder, and in a third's.
    const QString users = base.filePath("users/.Xauthority");
    const QString thirds = base.filePath("thirds/.Xauthority");
    QVERIFY(makeFile(users) && makeFile(thirds));
    QVERIFY(::chown(QFile::encodeName(users).constData(), 65534, 65534) == 0);
    QVERIFY(::chown(QFile::encodeName(base.filePath("users")).constData(), 65534, 65534) == 0);
    QVERIFY(::chown(QFile::encodeName(thirds).constData(), 65534, 65534) == 0);
    QVERIFY(::chown(QFile::encodeName(base.filePath("thirds")).constData(), 65533, 65533) == 0);
    QVERIFY(rootsBuiltEnvironment({"XAUTHORITY=" + users}).contains("XAUTHORITY"));
    QVERIFY(!rootsBuiltEnvironment({"XAUTHORITY=" + thirds}).contains("XAUTHORITY"));
}

// Root's bus address is one the D-Bus library knows no transport for: it
// connects nowhere and starts nothing, where an address left unset would have
// it look for a bus announced on the display or start one.
void TestRootEnvironment::busAddressReachesNoBus()
{
    const QString name = QStringLiteral("root's bus");
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(RootEnvironment::noSessionBus), name);
        QVERIFY(!bus.isConnected());
        QVERIFY2(bus.lastError().message().contains("Unknown address type"), qPrintable(bus.lastError().message()));
    }
    QDBusConnection::disconnectFromBus(name);
}

QTEST_GUILESS_MAIN(TestRootEnvironment)
#include "tst_rootenvironment.moc"
