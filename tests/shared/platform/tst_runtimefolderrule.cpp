#include "platform/RuntimeFolderRule.h"
#include "platform/UserRuntimeFolder.h"

#include "FileModes.h"
#include "RuntimeFolderSpellings.h"
#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Where $XDG_CACHE_HOME (or the home's own cache folder) points.
enum class CachePlace {
    Private,
    MissingInPrivate,
    OthersMayRead,
    OthersMayWrite,
    GroupMayWrite,
    SharedAsTmp,
    SharedAsTmpWithOthersStandIn,
    PrivateInSharedAsTmp,
    MissingInSharedAsTmp,
    PrivateInFolderOthersMayWrite,
    OtherUsers,
    PrivateInOtherUsers,
    LinkToPrivate,
    LinkToOtherUsers,
    LinkToOpenFolder,
    OwnLinkInSharedAsTmp,
    OtherUsersLinkInSharedAsTmp,
    AFile,
    HomeCacheLinkedToShared,
    OtherUsersHome,
};

// Which stand-in the programs take.
enum class StandInTaken { CacheVariable, HomeVariable, PasswordDatabaseHome };

// Serves as user and as group id. chown takes a bare number, so no account of this id has to
// exist.
constexpr uid_t kRuleOtherUser = 65534;

// True for the places built by giving something to kRuleOtherUser, which an ordinary user may not
// do. A new place of that kind has to be added here, or its row fails for ordinary users instead
// of being skipped.
bool cachePlaceNeedsRoot(CachePlace place)
{
    return place == CachePlace::SharedAsTmpWithOthersStandIn || place == CachePlace::OtherUsers
        || place == CachePlace::PrivateInOtherUsers || place == CachePlace::OtherUsersHome
        || place == CachePlace::GroupMayWrite || place == CachePlace::LinkToOtherUsers
        || place == CachePlace::OtherUsersLinkInSharedAsTmp;
}

// Makes missing parents too, but sets mode and owner on the last folder alone. The chmod is needed
// because the umask cuts the mode mkpath gives, and 01777 needs its sticky bit. chown runs just
// for a different owner, so ordinary users can call this for their own folders; the owner's number
// is used for the group as well.
bool makeRuleFolder(const QString &path, mode_t mode, uid_t owner = ::geteuid())
{
    const QByteArray native = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chmod(native.constData(), mode) == 0
        && (owner == ::geteuid() || ::chown(native.constData(), owner, owner) == 0);
}

// Comes from the password database whatever $HOME says, so init() cannot redirect it. Empty when
// the user has no entry there.
QString passwordDatabaseCache()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QDir(QFile::decodeName(entry->pw_dir)).filePath(QStringLiteral(".cache")) : QString();
}

// The name expected of the code under test, for example RaVadur-runtime-1000 for user id 1000.
QString standInNameForRule()
{
    return QStringLiteral("RaVadur-runtime-%1").arg(::geteuid());
}
} // namespace

// Lets addColumn and QFETCH carry the enums; the macro has to stand outside any namespace and
// before their first use.
Q_DECLARE_METATYPE(CachePlace)
Q_DECLARE_METATYPE(StandInTaken)

// The stand-in runtime folder lies in the first cache folder of the user's
// alone: one that another user could write, replace or hold lets them make
// the stand-in first or move it aside under the running programs, and is
// passed over, as a $XDG_RUNTIME_DIR that is not private is.
class TestRuntimeFolderRule : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each data row too, so no folder or owner set up for one row is left
    // for the next.
    void init();
    void cleanup();
    void standInGoesToACacheFolderOfTheUsersAlone_data();
    void standInGoesToACacheFolderOfTheUsersAlone();
    void problemNamesEveryPlacePassedOver();

private:
    std::unique_ptr<QTemporaryDir> m_top;
    std::unique_ptr<ScopedEnvironment> m_environment;
};

void TestRuntimeFolderRule::init()
{
    m_top = std::make_unique<QTemporaryDir>(shortTemporaryFolderTemplate());
    QVERIFY(m_top->isValid());
    m_environment = std::make_unique<ScopedEnvironment>();
    // The message expected in problemNamesEveryPlacePassedOver() also counts on this being unset.
    m_environment->unset("XDG_RUNTIME_DIR");
    // A home as a user's usually is: others may look, not write.
    const QString home = m_top->filePath(QStringLiteral("home"));
    QVERIFY(makeRuleFolder(home, 0755));
    m_environment->set("HOME", QFile::encodeName(home));
}

void TestRuntimeFolderRule::cleanup()
{
    // The environment goes first, as its variables point into the folder that m_top removes.
    m_environment.reset();
    m_top.reset();
}

// QFETCH finds the columns by the names place and taken. HomeVariable means that the place was
// passed over and the search went on to $HOME/.cache; PasswordDatabaseHome means that this was
// passed over as well.
void TestRuntimeFolderRule::standInGoesToACacheFolderOfTheUsersAlone_data()
{
    QTest::addColumn<CachePlace>("place");
    QTest::addColumn<StandInTaken>("taken");
    QTest::newRow("a folder of the user's alone") << CachePlace::Private << StandInTaken::CacheVariable;
    QTest::newRow("missing in a folder of the user's alone") << CachePlace::MissingInPrivate
                                                             << StandInTaken::CacheVariable;
    QTest::newRow("others may read it") << CachePlace::OthersMayRead << StandInTaken::CacheVariable;
    QTest::newRow("others may write it") << CachePlace::OthersMayWrite << StandInTaken::HomeVariable;
    // The user's private group is tried with real accounts (tst_programswithoutprivatefolder).
    QTest::newRow("a group not the user's may write it") << CachePlace::GroupMayWrite << StandInTaken::HomeVariable;
    QTest::newRow("a shared folder, as /tmp") << CachePlace::SharedAsTmp << StandInTaken::HomeVariable;
    QTest::newRow("a shared folder holding another user's stand-in") << CachePlace::SharedAsTmpWithOthersStandIn
                                                                      << StandInTaken::HomeVariable;
    // Nobody else may move or replace the user's own folder in a sticky one.
    QTest::newRow("the user's own folder in a shared folder") << CachePlace::PrivateInSharedAsTmp
                                                               << StandInTaken::CacheVariable;
    QTest::newRow("missing in a shared folder") << CachePlace::MissingInSharedAsTmp << StandInTaken::HomeVariable;
    QTest::newRow("the user's own folder in a folder others may write") << CachePlace::PrivateInFolderOthersMayWrite
                                                                         << StandInTaken::HomeVariable;
    QTest::newRow("another user's folder") << CachePlace::OtherUsers << StandInTaken::HomeVariable;
    QTest::newRow("the user's own folder in another user's") << CachePlace::PrivateInOtherUsers
                                                              << StandInTaken::HomeVariable;
    // A link of the user's leads where the user alone may write: the path to
    // the stand-in goes through it.
    QTest::newRow("a link to a folder of the user's alone") << CachePlace::LinkToPrivate << StandInTaken::CacheVariable;
    QTest::newRow("a link to another user's folder") << CachePlace::LinkToOtherUsers << StandInTaken::HomeVariable;
    QTest::newRow("a link to a folder others may write") << CachePlace::LinkToOpenFolder << StandInTaken::HomeVariable;
    // Only its owner may move a link in a sticky folder.
    QTest::newRow("the user's own link in a shared folder") << CachePlace::OwnLinkInSharedAsTmp
                                                             << StandInTaken::CacheVariable;
    QTest::newRow("another user's link in a shared folder") << CachePlace::OtherUsersLinkInSharedAsTmp
                                                             << StandInTaken::HomeVariable;
    QTest::newRow("a file") << CachePlace::AFile << StandInTaken::HomeVariable;
    QTest::newRow("~/.cache a link into a shared folder") << CachePlace::HomeCacheLinkedToShared
                                                          << StandInTaken::PasswordDatabaseHome;
    // Root started with another user's $HOME (sudo -E) uses its own.
    QTest::newRow("another user's home") << CachePlace::OtherUsersHome << StandInTaken::PasswordDatabaseHome;
}

void TestRuntimeFolderRule::standInGoesToACacheFolderOfTheUsersAlone()
{
    QFETCH(CachePlace, place);
    QFETCH(StandInTaken, taken);
    if (cachePlaceNeedsRoot(place) && ::geteuid() != 0)
        QSKIP("another user's folders need root");
    const QDir top(m_top->path());
    const QString shared = top.filePath(QStringLiteral("shared"));
    const QString home = QFile::decodeName(qgetenv("HOME"));
    QString cache = top.filePath(QStringLiteral("cache"));
    switch (place) {
    case CachePlace::Private:
        QVERIFY(makeRuleFolder(cache, 0700));
        break;
    case CachePlace::MissingInPrivate:
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("mine")), 0700));
        cache = top.filePath(QStringLiteral("mine/new/cache"));
        break;
    case CachePlace::OthersMayRead:
        QVERIFY(makeRuleFolder(cache, 0755));
        break;
    case CachePlace::OthersMayWrite:
        QVERIFY(makeRuleFolder(cache, 0777));
        break;
    case CachePlace::GroupMayWrite:
        QVERIFY(makeRuleFolder(cache, 0770));
        // uid_t(-1) leaves the owner as it is, so the group alone is foreign and its write bit in
        // 0770 is what must rule the folder out.
        QVERIFY(::chown(QFile::encodeName(cache).constData(), uid_t(-1), kRuleOtherUser) == 0);
        break;
    case CachePlace::SharedAsTmp:
    case CachePlace::SharedAsTmpWithOthersStandIn:
        QVERIFY(makeRuleFolder(shared, 01777));
        cache = shared;
        if (place == CachePlace::SharedAsTmpWithOthersStandIn)
            QVERIFY(makeRuleFolder(QDir(shared).filePath(standInNameForRule()), 0700, kRuleOtherUser));
        break;
    case CachePlace::PrivateInSharedAsTmp:
    case CachePlace::MissingInSharedAsTmp:
        // The same sticky parent gives two answers: a cache folder already there cannot be renamed
        // by other ordinary users, while a missing one could be made first by any of them.
        QVERIFY(makeRuleFolder(shared, 01777));
        cache = QDir(shared).filePath(QStringLiteral("cache"));
        if (place == CachePlace::PrivateInSharedAsTmp)
            QVERIFY(makeRuleFolder(cache, 0700));
        break;
    case CachePlace::PrivateInFolderOthersMayWrite:
        // 0777 without the sticky bit: cache is the user's with mode 0700, yet anyone may rename
        // it within shared and put another in its place.
        QVERIFY(makeRuleFolder(shared, 0777));
        cache = QDir(shared).filePath(QStringLiteral("cache"));
        QVERIFY(makeRuleFolder(cache, 0700));
        break;
    case CachePlace::OtherUsers:
        QVERIFY(makeRuleFolder(cache, 0700, kRuleOtherUser));
        break;
    case CachePlace::PrivateInOtherUsers:
        // The owner of others can rename cache although it belongs to root, so the parent's owner
        // is what rules this place out.
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("others")), 0755, kRuleOtherUser));
        cache = top.filePath(QStringLiteral("others/cache"));
        QVERIFY(QDir().mkdir(cache) && ::chmod(QFile::encodeName(cache).constData(), 0700) == 0);
        break;
    case CachePlace::LinkToPrivate:
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("real")), 0700));
        QVERIFY(QFile::link(top.filePath(QStringLiteral("real")), cache));
        break;
    case CachePlace::LinkToOtherUsers:
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("real")), 0755, kRuleOtherUser));
        QVERIFY(QFile::link(top.filePath(QStringLiteral("real")), cache));
        break;
    case CachePlace::LinkToOpenFolder:
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("real")), 0777));
        QVERIFY(QFile::link(top.filePath(QStringLiteral("real")), cache));
        break;
    case CachePlace::OwnLinkInSharedAsTmp:
    case CachePlace::OtherUsersLinkInSharedAsTmp:
        QVERIFY(makeRuleFolder(shared, 01777));
        QVERIFY(makeRuleFolder(top.filePath(QStringLiteral("real")), 0700));
        cache = QDir(shared).filePath(QStringLiteral("cache"));
        // Relative: the walk goes on from the folder that holds the link.
        QVERIFY(QFile::link(QStringLiteral("../real"), cache));
        // lchown changes the link itself, where chown would follow it and give real away. The
        // link's owner is thus the one difference from OwnLinkInSharedAsTmp.
        if (place == CachePlace::OtherUsersLinkInSharedAsTmp)
            QVERIFY(::lchown(QFile::encodeName(cache).constData(), kRuleOtherUser, kRuleOtherUser) == 0);
        break;
    case CachePlace::AFile: {
        QFile file(cache);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case CachePlace::HomeCacheLinkedToShared:
        QVERIFY(makeRuleFolder(shared, 01777));
        QVERIFY(QFile::link(shared, QDir(home).filePath(QStringLiteral(".cache"))));
        // Empty tells the code after the switch to unset $XDG_CACHE_HOME. That leaves ~/.cache,
        // here a link to a 01777 folder, and after it the home in the password database.
        cache.clear();
        break;
    case CachePlace::OtherUsersHome: {
        const QString others = top.filePath(QStringLiteral("alice"));
        // mkpath leaves alice owned by the running user, so the next line gives that folder away
        // too. Both variables then point into it, and both have to be passed over.
        QVERIFY(makeRuleFolder(others + QStringLiteral("/.cache"), 0700, kRuleOtherUser));
        QVERIFY(::chown(QFile::encodeName(others).constData(), kRuleOtherUser, kRuleOtherUser) == 0);
        m_environment->set("HOME", QFile::encodeName(others));
        cache = others + QStringLiteral("/.cache");
        break;
    }
    }
    if (cache.isEmpty())
        m_environment->unset("XDG_CACHE_HOME");
    else
        m_environment->set("XDG_CACHE_HOME", QFile::encodeName(cache));
    // System and Hidden make dangling links and dot names count. A folder that does not exist
    // gives an empty list, so rows without a shared folder compare empty with empty.
    const auto entriesOf = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList sharedBefore = entriesOf(shared);
    const QStringList cacheBefore = entriesOf(cache);

    QString expected;
    switch (taken) {
    case StandInTaken::CacheVariable:
        // Spelled through cache even where that is a link: LinkToPrivate expects
        // cache/RaVadur-runtime-1000, not real/RaVadur-runtime-1000.
        expected = QDir(cache).filePath(standInNameForRule());
        break;
    case StandInTaken::HomeVariable:
        expected = QDir(home).filePath(QStringLiteral(".cache/") + standInNameForRule());
        break;
    case StandInTaken::PasswordDatabaseHome:
        expected = QDir(passwordDatabaseCache()).filePath(standInNameForRule());
        break;
    }
    QCOMPARE(UserRuntimeFolder::standInPath(), expected);
    // The user's real home is looked at, never changed, by a test.
    if (taken == StandInTaken::PasswordDatabaseHome)
        return;
    QCOMPARE(UserRuntimeFolder::path(), expected);
    QCOMPARE(fileModeOf(expected), 0700);
    // The camera frame library finds the same folder and makes none.
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(RuntimeFolderRule::find("RaVadur"))), expected);
    // Nothing was made where another user reaches it, nor in a place passed over.
    QCOMPARE(entriesOf(shared), sharedBefore);
    if (taken == StandInTaken::HomeVariable)
        QCOMPARE(entriesOf(cache), cacheBefore);
}

// With no place for a stand-in of its own, a program says why in one line,
// naming what it passed over and what stood in the way where it looked last.
void TestRuntimeFolderRule::problemNamesEveryPlacePassedOver()
{
    const QDir top(m_top->path());
    const QString shared = top.filePath(QStringLiteral("shared"));
    QVERIFY(makeRuleFolder(shared, 0777));
    m_environment->set("XDG_CACHE_HOME", QFile::encodeName(shared));
    const QString home = QFile::decodeName(qgetenv("HOME"));
    const QString standIn = QDir(home).filePath(QStringLiteral(".cache/") + standInNameForRule());
    QVERIFY(makeRuleFolder(QFileInfo(standIn).path(), 0700));
    QVERIFY(QFile::link(top.path(), standIn));

    QVERIFY(UserRuntimeFolder::path().isEmpty());
    QVERIFY(!UserRuntimeFolder::provide());
    // arg() with several strings fills them in one pass, so %1 is replaced at both spots and a
    // percent sign within a path is left alone.
    QCOMPARE(UserRuntimeFolder::problem(),
             QStringLiteral("no private runtime folder: XDG_RUNTIME_DIR is not set, %1/%2 is passed over (others may "
                            "write %1 (mode 0777)), and %3 is a link")
                 .arg(shared, standInNameForRule(), standIn));
    QVERIFY(QDir(shared).isEmpty());
}

QTEST_GUILESS_MAIN(TestRuntimeFolderRule)
#include "tst_runtimefolderrule.moc"
