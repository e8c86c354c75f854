/*
 * Checks which file a phone's settings land in and which leftover files the start-up clean-up
 * deletes. Each test gets its own temporary application folder from init, dropped again in
 * cleanup. A local VMInfo serves as the current phone record: while it lives, CustomConfig reads
 * and writes the file named after its id, and removeStaleSettingsFiles looks for that id's
 * companions.
 */
#include "TempAppFolder.h"
#include "common/PhoneSettings.h"
#include "config/CustomConfig.h"
#include "config/VMInfo.h"
#include "util/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

// The per-phone settings file and the start-up clean-up beside it.
class TestPhoneSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valueGoesToThePhonesFile();
    void shortIdNamesTheFileUpToTheZero();
    void noRecordMeansDefaultsAndNoFile();
    void staleCompanionsGo();
    void emptyIdRemovesNothing();

private:
    void touch(const QString &name);
    QStringList files() const;

    std::unique_ptr<TempAppFolder> m_folder;
};

void TestPhoneSettings::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(QDir().mkpath(CustomConfig::folderPath()));
}

void TestPhoneSettings::cleanup()
{
    m_folder.reset();
}

// Creates an empty file. A failed QVERIFY here marks the test as failed but returns only from this
// helper, so the caller carries on.
void TestPhoneSettings::touch(const QString &name)
{
    QFile file(CustomConfig::folderPath() + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList TestPhoneSettings::files() const
{
    // QDir::Hidden is needed for names that start with a dot on Unix. Directories are left out, so
    // a folder has to be checked separately.
    return QDir(CustomConfig::folderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TestPhoneSettings::valueGoesToThePhonesFile()
{
    VMInfo info("a1b2c3d4", "10.0.0.1", 1, QString(), 1.0);
    CustomConfig *config = CustomConfig::getInstance();
    config->setValue(QStringLiteral("show_mouse_pos"), true);
    QFile file(CustomConfig::folderPath() + QStringLiteral("/a1b2c3d4.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[settings]\nshow_mouse_pos=true"), text.constData());
    QCOMPARE(config->value(QStringLiteral("show_mouse_pos"), false).toBool(), true);
    QCOMPARE(config->value(QStringLiteral("last_window_width"), 0).toInt(), 0);
    // The console's named form reads the same file.
    QCOMPARE(config->value(QStringLiteral("a1b2c3d4"), QStringLiteral("show_mouse_pos"), false).toBool(), true);
}

void TestPhoneSettings::shortIdNamesTheFileUpToTheZero()
{
    VMInfo info("abc", "10.0.0.1", 1, QString(), 1.0);
    CustomConfig::getInstance()->setValue(QStringLiteral("res_width"), 1080);
    // Comparing the whole listing also proves that writing a value leaves no extra file, such as a
    // lock, beside the settings.
    QCOMPARE(files(), QStringList{QStringLiteral("abc.ini")});
}

void TestPhoneSettings::noRecordMeansDefaultsAndNoFile()
{
    // Needs the VMInfo objects of earlier tests to be gone, otherwise the value below would be
    // stored and read back as 1080.
    QVERIFY(!VMInfo::get());
    CustomConfig::getInstance()->setValue(QStringLiteral("res_width"), 1080);
    QCOMPARE(CustomConfig::getInstance()->value(QStringLiteral("res_width"), 7).toInt(), 7);
    QVERIFY(files().isEmpty());
}

void TestPhoneSettings::staleCompanionsGo()
{
    // The installation folder's own path names the phone too: only file names count.
    auto nested = std::make_unique<TempAppFolder>();
    const QString app = nested->path() + QStringLiteral("/a1b2c3d4-install");
    QVERIFY(QDir().mkpath(app));
    // Must come before the next folderPath call, so that the settings folder is created under the
    // path that contains the id.
    AppFolder::setOverride(app);
    QVERIFY(QDir().mkpath(CustomConfig::folderPath()));
    for (const char *name : {"a1b2c3d4.ini", "a1b2c3d4.ini.lock", "a1b2c3d4.tmp", "ffff0000.ini",
                             "xa1b2c3d4.ini", "a1b2c3d4x.ini", ".a1b2c3d4.ini"})
        touch(QLatin1String(name));
    QVERIFY(QDir().mkpath(CustomConfig::folderPath() + QStringLiteral("/a1b2c3d4.dir")));

    VMInfo info("a1b2c3d4", "10.0.0.1", 1, QString(), 1.0);
    removeStaleSettingsFiles();
    // Only a1b2c3d4.ini.lock and a1b2c3d4.tmp go. The settings file itself stays, and so do names
    // that merely contain the id: with a character before it, or with more characters before the
    // first dot.
    QCOMPARE(files(), (QStringList{".a1b2c3d4.ini", "a1b2c3d4.ini", "a1b2c3d4x.ini", "ffff0000.ini", "xa1b2c3d4.ini"}));
    QVERIFY(QFileInfo(CustomConfig::folderPath() + QStringLiteral("/a1b2c3d4.dir")).isDir());
}

void TestPhoneSettings::emptyIdRemovesNothing()
{
    // With an empty id, a match on "id followed by a dot" would hit both of these names, so the
    // clean-up must do nothing at all.
    touch(QStringLiteral(".ini"));
    touch(QStringLiteral(".ini.lock"));
    VMInfo info("", "10.0.0.1", 1, QString(), 1.0);
    removeStaleSettingsFiles();
    QCOMPARE(files(), (QStringList{".ini", ".ini.lock"}));
}

QTEST_GUILESS_MAIN(TestPhoneSettings)
#include "tst_phonesettings.moc"
