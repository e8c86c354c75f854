/*
 * Checks the text of desktop menu entries and the handling of their files. DesktopEntries builds
 * and parses the text; LinuxDesktopEntries picks the menu folder from the XDG variables, then
 * writes and removes entries there. Before each test init points those variables into a temporary
 * root, and cleanup puts the saved values back, so the entries do not land in the real menus. The
 * owner recorded in an entry decides whether a removal may touch it.
 */
#include "platform/LinuxDesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDesktopEntries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void execValueQuotes_data();
    void execValueQuotes();
    void ownerSurvivesEscaping();
    void menusFollowTheDataFolders();
    void writesAndRemovesOnlyItsOwnEntry();

private:
    // One folder serves the whole run, so files a test leaves behind are still there for the next.
    QTemporaryDir m_root;
    QByteArray m_dataHome;
    QByteArray m_dataDirs;
};

void TestDesktopEntries::init()
{
    QVERIFY(m_root.isValid());
    m_dataHome = qgetenv("XDG_DATA_HOME");
    m_dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath("home")));
    // Two folders are listed so that the tests can see the first one being chosen for the shared
    // menu.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath("sys") + ":/usr/share"));
}

void TestDesktopEntries::cleanup()
{
    qputenv("XDG_DATA_HOME", m_dataHome);
    qputenv("XDG_DATA_DIRS", m_dataDirs);
}

void TestDesktopEntries::execValueQuotes_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringList{"/opt/RaVadur/Marlot"} << "/opt/RaVadur/Marlot";
    QTest::newRow("space") << QStringList{"/opt/My Apps/Marlot", "--uninstall"} << "\"/opt/My Apps/Marlot\" --uninstall";
    // Escaping happens twice: quoting the argument turns a quote into \", then the rules for
    // string values double that backslash, so the file holds two backslashes before the quote.
    QTest::newRow("double quote") << QStringList{"/opt/\"x\"/Crandel"} << "\"/opt/\\\\\"x\\\\\"/Crandel\"";
    QTest::newRow("dollar and backtick") << QStringList{"/opt/$HOME`id`"} << "\"/opt/\\\\$HOME\\\\`id\\\\`\"";
    // The same two steps turn one backslash into two and then into four.
    QTest::newRow("backslash") << QStringList{"/opt/a\\b"} << "\"/opt/a\\\\\\\\b\"";
    QTest::newRow("single quote") << QStringList{"/opt/it's"} << "\"/opt/it's\"";
    // A single percent sign would start a field code such as %f, so it is doubled; that alone
    // calls for no quotes.
    QTest::newRow("percent is no field code") << QStringList{"/opt/100%f"} << "/opt/100%%f";
}

void TestDesktopEntries::execValueQuotes()
{
    QFETCH(QStringList, command);
    QTEST(DesktopEntries::execValue(command), "value");
}

void TestDesktopEntries::ownerSurvivesEscaping()
{
    DesktopEntries::Entry entry;
    entry.id = "RaVadur";
    entry.name = "RaVadur";
    entry.command = QStringList{"/opt/a\\b \"c\"/Marlot"};
    // Backslash, space and quotes together: the owner must come back exactly, or a later removal
    // would not recognise its own entry.
    entry.owner = "/opt/a\\b \"c\"";
    const QString text = DesktopEntries::text(entry);
    QCOMPARE(DesktopEntries::ownerOf(text), entry.owner);
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    QCOMPARE(DesktopEntries::ownerOf("[Desktop Entry]\nName=x\n"), QString());
}

void TestDesktopEntries::menusFollowTheDataFolders()
{
    LinuxDesktopEntries entries;
    QCOMPARE(entries.folder(false), m_root.filePath("home/applications"));
    QCOMPARE(entries.folder(true), m_root.filePath("sys/applications"));
    // An empty variable counts as unset, so the first of the standard's default folders is used.
    qputenv("XDG_DATA_DIRS", "");
    QCOMPARE(entries.folder(true), QString("/usr/local/share/applications"));
}

void TestDesktopEntries::writesAndRemovesOnlyItsOwnEntry()
{
    LinuxDesktopEntries entries;
    DesktopEntries::Entry entry;
    entry.id = "RaVadur";
    entry.name = "RaVadur";
    entry.command = QStringList{"/opt/RaVadur/Marlot"};
    entry.owner = "/opt/RaVadur";
    // A link left under the entry's name is replaced, its target untouched.
    const QString target = m_root.filePath("target.txt");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    QVERIFY(QDir().mkpath(entries.folder(false)));
    const QString expected = QDir(entries.folder(false)).filePath("RaVadur.desktop");
    QVERIFY(QFile::link(target, expected));
    const QString path = entries.write(entry, false);
    QCOMPARE(path, expected);
    // Writing through the link would have kept it and overwritten the target, so both the link and
    // the target's content are checked.
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    file.close();

    // Another installation's entry of the same name stays.
    QVERIFY(entries.remove(path, "/opt/Other"));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(entries.remove(path, "/opt/RaVadur"));
    QVERIFY(!QFileInfo::exists(path));
    // Nothing left to remove is a success as well, so removal can be repeated.
    QVERIFY(entries.remove(path, "/opt/RaVadur"));
    // A link there now is not ours either.
    QVERIFY(QFile::link(target, path));
    QVERIFY(entries.remove(path, "/opt/RaVadur"));
    // isSymLink looks at the link itself, whereas exists follows it, so the two checks cover the
    // link and its target separately.
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo::exists(target));

    // The shared menu folder may have been there before the entry: it stays.
    const QString shared = entries.write(entry, true);
    QVERIFY(!shared.isEmpty());
    QVERIFY(entries.remove(shared, "/opt/RaVadur"));
    QVERIFY(!QFileInfo::exists(shared));
    QVERIFY(QFileInfo(entries.folder(true)).isDir());
}

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
