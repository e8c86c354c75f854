/*
 * Builds small file trees, gives their entries chosen owners, modes and access control lists, and
 * compares what ProgramTrust and TrustWalk report about a program in them: the problem, the path
 * at fault and, where it applies, who could write there. The table tests need root, because they
 * give files to another user or group, and skip for anybody else. Each test with a tree first
 * checks it untouched and skips if that is already refused, so that a later refusal comes from
 * what the test changed. The last test parses literal text and needs no files.
 */
#include "ProgramTrust.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// Another user and group than root's, for the owners the table gives away.
constexpr uid_t kTrustOtherUser = 65534;
constexpr gid_t kTrustOtherGroup = 65534;

// One entry of the scratch tree: mode, and whose it is ("root", "user",
// "group": root's, owned by root with another group).
struct TrustEntry
{
    // Permission bits in octal, the sticky bit included, as in 01777.
    int mode;
    // setTrustEntry() looks only for "user" and "group"; any other text means root's user and
    // group.
    QString owner;
};

// Changes the owner first and the mode second, because changing the owner may clear mode bits of a
// file. lchown acts on a link itself while chmod follows it, so this is meant for files and
// folders only. False means that one of the two failed; after a failed lchown the mode is not
// touched.
bool setTrustEntry(const QString &path, const TrustEntry &entry)
{
    // "user" changes the owner and leaves group root; "group" changes the group and leaves the
    // owner root. A row therefore has one thing at fault and not both.
    const uid_t user = entry.owner == "user" ? kTrustOtherUser : 0;
    const gid_t group = entry.owner == "group" ? kTrustOtherGroup : 0;
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0
        && ::chmod(QFile::encodeName(path).constData(), mode_t(entry.mode)) == 0;
}

// The scratch tree's folders and its empty program "a/b/prog" under root;
// the program's path, or nothing when the tree could not be made.
QString makeTrustScratchTree(const QDir &root)
{
    QFile program(root.filePath("a/b/prog"));
    // mkpath() has to come first, as opening a file does not create its folders. The file closes
    // on return and stays empty.
    return root.mkpath("a/b") && program.open(QIODevice::WriteOnly) ? program.fileName() : QString();
}
} // namespace

// Lets QTest::addColumn() and QFETCH carry the enum as a column type.
Q_DECLARE_METATYPE(ProgramTrust::Problem)

// Whether root may run a program, judged in a scratch tree "a/b/prog" whose
// folders and file get owners and modes as a table gives them.
class TestProgramTrust : public QObject
{
    Q_OBJECT
private slots:
    void ownersAndModesOnTheWay_data();
    void ownersAndModesOnTheWay();
    void linksAndOtherFilesAreNotTrusted();
    void programsFolderHoldsOnlyRootsOwn_data();
    void programsFolderHoldsOnlyRootsOwn();
    void accessListsOnTheWay_data();
    void accessListsOnTheWay();
    void memoryMapNamesTheProgramsMapped();
};

void TestProgramTrust::ownersAndModesOnTheWay_data()
{
    QTest::addColumn<int>("aMode");
    QTest::addColumn<QString>("aOwner");
    QTest::addColumn<int>("bMode");
    QTest::addColumn<QString>("bOwner");
    QTest::addColumn<int>("programMode");
    QTest::addColumn<QString>("programOwner");
    QTest::addColumn<ProgramTrust::Problem>("problem");
    // Which of "a", "a/b", "a/b/prog" is at fault.
    QTest::addColumn<QString>("atFault");

    using P = ProgramTrust::Problem;
    QTest::newRow("all root's") << 0755 << "root" << 0755 << "root" << 0755 << "root" << P::None << "";
    // Folders that keep other users out altogether are no obstacle, since it is root who would run
    // the program.
    QTest::newRow("closed folders of root's")
        << 0700 << "root" << 0711 << "root" << 0500 << "root" << P::None << "";
    // The mode gives nobody else write access, but an owner can change the mode of their own file
    // at any time.
    QTest::newRow("program another user's")
        << 0755 << "root" << 0755 << "root" << 0755 << "user" << P::OtherOwner << "a/b/prog";
    // Group write access counts only when the group is not root's: the next row has the same mode
    // with another group and is refused.
    QTest::newRow("program writable by root's group")
        << 0755 << "root" << 0755 << "root" << 0775 << "root" << P::None << "";
    QTest::newRow("program writable by another group")
        << 0755 << "root" << 0755 << "root" << 0775 << "group" << P::GroupWritable << "a/b/prog";
    QTest::newRow("program writable by everyone")
        << 0755 << "root" << 0755 << "root" << 0757 << "root" << P::EveryoneWritable << "a/b/prog";
    // The sticky bit restricts renaming and removing in folders; on a file it keeps nobody from
    // writing.
    QTest::newRow("sticky program writable by everyone")
        << 0755 << "root" << 0755 << "root" << 01757 << "root" << P::EveryoneWritable << "a/b/prog";
    QTest::newRow("folder another user's")
        << 0755 << "root" << 0755 << "user" << 0755 << "root" << P::OtherOwner << "a/b";
    // That nobody else can enter the folder does not help: its owner can still swap what lies in
    // it.
    QTest::newRow("closed folder another user's")
        << 0700 << "user" << 0755 << "root" << 0755 << "root" << P::OtherOwner << "a";
    QTest::newRow("folder writable by everyone")
        << 0777 << "root" << 0755 << "root" << 0755 << "root" << P::EveryoneWritable << "a";
    QTest::newRow("folder writable by another group")
        << 0755 << "root" << 0775 << "group" << 0755 << "root" << P::GroupWritable << "a/b";
    // On the way, nobody else may rename root's folder in a sticky one; as the
    // program's own folder, anyone may add a library beside it.
    QTest::newRow("sticky folder of root's on the way")
        << 01777 << "root" << 0755 << "root" << 0755 << "root" << P::None << "";
    QTest::newRow("sticky folder of another group's on the way")
        << 01775 << "group" << 0755 << "root" << 0755 << "root" << P::None << "";
    // The same owner and mode as in "sticky folder of root's on the way", one level lower: as the
    // folder of the program itself it is refused.
    QTest::newRow("program in a sticky folder of root's")
        << 0755 << "root" << 01777 << "root" << 0755 << "root" << P::EveryoneWritable << "a/b";
    QTest::newRow("program in a sticky folder of another group's")
        << 0755 << "root" << 01775 << "group" << 0755 << "root" << P::GroupWritable << "a/b";
    // The owner of a sticky folder may rename entries in it that belong to others, so the
    // exemption holds only for a folder owned by root.
    QTest::newRow("sticky folder another user's")
        << 01777 << "user" << 0755 << "root" << 0755 << "root" << P::OtherOwner << "a";
    QTest::newRow("root's program in another user's sticky folder")
        << 0755 << "root" << 01777 << "user" << 0755 << "root" << P::OtherOwner << "a/b";
}

void TestProgramTrust::ownersAndModesOnTheWay()
{
    if (::geteuid() != 0)
        QSKIP("gives files to another user: runs as root only");
    QFETCH(int, aMode);
    QFETCH(QString, aOwner);
    QFETCH(int, bMode);
    QFETCH(QString, bOwner);
    QFETCH(int, programMode);
    QFETCH(QString, programOwner);
    QFETCH(ProgramTrust::Problem, problem);
    QFETCH(QString, atFault);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    const QString program = makeTrustScratchTree(root);
    QVERIFY(!program.isEmpty());
    // The check covers the whole path down to the program, so the folders above the scratch tree
    // count too. Skipping here keeps an unusual temporary folder from looking like a failure of
    // the row.
    if (!ProgramTrust::check(program).ok())
        QSKIP("the temporary folder is not root's alone");

    QVERIFY(setTrustEntry(program, { programMode, programOwner }));
    QVERIFY(setTrustEntry(root.filePath("a/b"), { bMode, bOwner }));
    QVERIFY(setTrustEntry(root.filePath("a"), { aMode, aOwner }));
    const ProgramTrust::Finding finding = ProgramTrust::check(program);
    QCOMPARE(finding.problem, problem);
    // Rows that expect no problem leave atFault empty. The finding holds the path as raw file name
    // bytes, hence decodeName().
    if (!atFault.isEmpty())
        QCOMPARE(QFile::decodeName(finding.path.c_str()), root.filePath(atFault));
    // The owner and, below, the group are compared only for the problem that each of them
    // explains.
    if (problem == ProgramTrust::Problem::OtherOwner)
        QCOMPARE(finding.owner, kTrustOtherUser);
    if (problem == ProgramTrust::Problem::GroupWritable)
        QCOMPARE(finding.group, kTrustOtherGroup);
}

// The path must lead to the very file without a link, root's own included;
// given the file that runs, the path must name that one.
void TestProgramTrust::linksAndOtherFilesAreNotTrusted()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    QVERIFY(root.mkpath("real"));
    QFile program(root.filePath("real/prog"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QFile other(root.filePath("real/other"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(QFile::link(root.filePath("real"), root.filePath("linked")));
    QVERIFY(QFile::link(program.fileName(), root.filePath("real/link")));
    if (!ProgramTrust::check(program.fileName()).ok())
        QSKIP("the temporary folder is not root's alone");

    // Device and inode together identify the file, whatever path leads to it.
    struct stat running {};
    QVERIFY(::stat(QFile::encodeName(program.fileName()).constData(), &running) == 0);
    // The same path and the same file must pass, or the refusal of "other" at the end would prove
    // nothing.
    QVERIFY(ProgramTrust::check(program.fileName(), running.st_dev, running.st_ino).ok());
    // The keys only describe the case in a failure message. Several of these paths reach the real
    // program, such as real/../real/prog, and are refused for the way they are written or for a
    // link in them.
    const QMap<QString, QString> refused
        = { { "a folder on the way is a link", root.filePath("linked/prog") },
            { "the program is a link", root.filePath("real/link") },
            { "a folder", root.filePath("real") },
            { "missing", root.filePath("real/gone") },
            { "not a clean path", root.filePath("real/../real/prog") },
            { "relative", "real/prog" } };
    for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
        const ProgramTrust::Finding finding = ProgramTrust::check(it.value());
        QVERIFY2(finding.problem == ProgramTrust::Problem::Unverifiable, qPrintable(it.key()));
    }
    // The path is well formed and leads to an ordinary file, but not to the one that was asked
    // for. Both files exist at the same time on one file system, so their inodes are bound to
    // differ.
    const ProgramTrust::Finding replaced
        = ProgramTrust::check(other.fileName(), running.st_dev, running.st_ino);
    QCOMPARE(replaced.problem, ProgramTrust::Problem::Unverifiable);
    QCOMPARE(QFile::decodeName(replaced.path.c_str()), other.fileName());
}

void TestProgramTrust::programsFolderHoldsOnlyRootsOwn_data()
{
    // A row describes one entry named "beside" that is put next to the program: a file, a folder
    // or a link.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<ProgramTrust::Problem>("problem");

    using P = ProgramTrust::Problem;
    QTest::newRow("root's library") << "file" << 0644 << "root" << P::None;
    QTest::newRow("root's closed folder") << "folder" << 0755 << "root" << P::None;
    QTest::newRow("another user's library") << "file" << 0644 << "user" << P::OtherOwner;
    // 0666 lets the group write as well, but that group is root's, so it is the access of everyone
    // that is reported.
    QTest::newRow("library every user may change") << "file" << 0666 << "root" << P::EveryoneWritable;
    // Without write access for others, the foreign group is what remains to be reported.
    QTest::newRow("library another group may change") << "file" << 0664 << "group" << P::GroupWritable;
    // Where the toolkit looks for plug-ins beside the program.
    QTest::newRow("sticky plug-in folder") << "folder" << 01777 << "root" << P::EveryoneWritable;
    QTest::newRow("another user's plug-in folder") << "folder" << 0755 << "user" << P::OtherOwner;
    // The mode is not used: a link never gets to setTrustEntry(). It points at root's own program
    // and is refused nonetheless.
    QTest::newRow("root's link") << "link" << 0 << "root" << P::Unverifiable;
}

// Everything beside the program is what the loader and the toolkit take
// first: as root, one entry another user could change refuses the program.
void TestProgramTrust::programsFolderHoldsOnlyRootsOwn()
{
    if (::geteuid() != 0)
        QSKIP("gives files to another user: runs as root only");
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(QString, owner);
    QFETCH(ProgramTrust::Problem, problem);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    // The program lies directly in the scratch folder, so "beside" shares its folder.
    QFile program(root.filePath("prog"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    struct stat running {};
    QVERIFY(::stat(QFile::encodeName(program.fileName()).constData(), &running) == 0);
    const std::string path = QFile::encodeName(program.fileName()).toStdString();
    // Asked while the program is still alone in its folder, so that a refusal further down can
    // only be due to "beside".
    if (!TrustWalk::checkProgram(path, running.st_dev, running.st_ino).ok())
        QSKIP("the temporary folder is not root's alone");

    const QString beside = root.filePath("beside");
    if (kind == "link") {
        QVERIFY(QFile::link(program.fileName(), beside));
    } else {
        if (kind == "folder") {
            QVERIFY(root.mkdir("beside"));
        } else {
            // The block closes the file before setTrustEntry() changes its owner and mode.
            QFile file(beside);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(setTrustEntry(beside, {mode, owner}));
    }
    // checkProgram() also looks at what lies beside the program, while check() below covers only
    // the way to it and must still accept the same tree.
    const TrustWalk::Finding finding = TrustWalk::checkProgram(path, running.st_dev, running.st_ino);
    QCOMPARE(finding.problem, problem);
    if (problem != ProgramTrust::Problem::None)
        QCOMPARE(QFile::decodeName(finding.path.c_str()), beside);
    // Only the program's own is asked of a program's folder.
    QVERIFY(TrustWalk::check(path, running.st_dev, running.st_ino).ok());
}

void TestProgramTrust::accessListsOnTheWay_data()
{
    QTest::addColumn<QString>("where");
    // The list in the short text form that acl_from_text() reads. What a named user or group
    // really gets is its entry cut down by the mask m: rw- under the mask rwx still writes, rw-
    // under r-x only reads.
    QTest::addColumn<QString>("list");
    // The group the file or folder belongs to: root's or another.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<ProgramTrust::Problem>("problem");
    // Whom the refusal names; %u and %g: the other user's and group's names.
    QTest::addColumn<QString>("writer");

    using P = ProgramTrust::Problem;
    // Numbers go into the lists because the system may have no names for these two.
    const QString other = QString::number(kTrustOtherUser);
    const QString otherGroup = QString::number(kTrustOtherGroup);
    QTest::newRow("program another user may write")
        << "a/b/prog" << "u::rwx,u:" + other + ":rw-,g::r-x,m::rwx,o::r-x" << "root" << P::AclWritable
        << "the user %u";
    QTest::newRow("program another user may read")
        << "a/b/prog" << "u::rwx,u:" + other + ":r--,g::r-x,m::r-x,o::r-x" << "root" << P::None << "";
    // rw- cut by the mask r-x leaves r--, so the entry grants no write access although it is spelt
    // with a w.
    QTest::newRow("program whose mask takes another user's write away")
        << "a/b/prog" << "u::rwx,u:" + other + ":rw-,g::r-x,m::r-x,o::r-x" << "root" << P::None << "";
    // Entries that name user 0 and group 0 give root nothing that it does not have already.
    QTest::newRow("program root named may write")
        << "a/b/prog" << "u::rwx,u:0:rw-,g::r-x,g:0:rwx,m::rwx,o::r-x" << "root" << P::None << "";
    QTest::newRow("program another group may write")
        << "a/b/prog" << "u::rwx,g::r-x,g:" + otherGroup + ":rwx,m::rwx,o::r-x" << "root" << P::AclWritable
        << "the group %g";
    QTest::newRow("mask with write over another group")
        << "a/b/prog" << "u::rwx,g::r-x,g:0:rwx,m::rwx,o::r-x" << "group" << P::AclWritable << "the group %g";
    // Writing to a folder means adding and swapping files in it, so the folder of the program is
    // judged as the program is.
    QTest::newRow("program's folder another user may write")
        << "a/b" << "u::rwx,u:" + other + ":rwx,g::r-x,m::rwx,o::r-x" << "root" << P::AclWritable << "the user %u";
    QTest::newRow("folder on the way another user may write")
        << "a" << "u::rwx,u:" + other + ":rwx,g::r-x,m::rwx,o::r-x" << "root" << P::AclWritable << "the user %u";
    // Nobody but root may rename root's entries in a sticky folder, whoever may add to it.
    QTest::newRow("sticky folder on the way another user may write")
        << "a" << "u::rwx,u:" + other + ":rwx,g::r-x,m::rwx,o::r-x" << "sticky" << P::None << "";
}

// Write access an access control list grants is judged as the mode's: the
// group bits show only the list's mask, with group root.
void TestProgramTrust::accessListsOnTheWay()
{
    if (::geteuid() != 0)
        QSKIP("gives files to another group: runs as root only");
    QFETCH(QString, where);
    QFETCH(QString, list);
    QFETCH(QString, owner);
    QFETCH(ProgramTrust::Problem, problem);
    QFETCH(QString, writer);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    const QString program = makeTrustScratchTree(root);
    QVERIFY(!program.isEmpty());
    const std::string path = QFile::encodeName(program).toStdString();
    // With 0 for device and inode the check is not tied to one particular file; otherwise the real
    // program would not match and this call would fail.
    if (!TrustWalk::checkProgram(path, 0, 0).ok())
        QSKIP("the temporary folder is not root's alone");
    const QString target = root.filePath(where);
    // Has to come before the list is set: on a file with a list, chmod writes the group bits into
    // the mask, so 0755 afterwards would cut m::rwx down to r-x. Setting the list leaves the
    // sticky bit alone.
    if (owner == "sticky")
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 01755) == 0);
    if (owner == "group")
        QVERIFY(::chown(QFile::encodeName(target).constData(), 0, kTrustOtherGroup) == 0);
    // Gives null when the text cannot be parsed. The list is allocated by the library and has to
    // be released with acl_free().
    const acl_t acl = ::acl_from_text(list.toUtf8().constData());
    QVERIFY(acl);
    // The outcome is kept in a variable so that the list is freed before QSKIP can leave the
    // function.
    const bool set = ::acl_set_file(QFile::encodeName(target).constData(), ACL_TYPE_ACCESS, acl) == 0;
    ::acl_free(acl);
    if (!set)
        QSKIP("the file system keeps no access control lists");

    const TrustWalk::Finding finding = TrustWalk::checkProgram(path, 0, 0);
    QCOMPARE(finding.problem, problem);
    // Without a problem there is no path, writer or refusal text to compare.
    if (problem == ProgramTrust::Problem::None)
        return;
    QCOMPARE(QFile::decodeName(finding.path.c_str()), target);
    // Null when the system has no such user; the number is then expected in place of the name, and
    // the same goes for the group below.
    const struct passwd *user = ::getpwuid(kTrustOtherUser);
    const struct group *group = ::getgrgid(kTrustOtherGroup);
    writer.replace("%u", user ? QString::fromLocal8Bit(user->pw_name) : QString::number(kTrustOtherUser));
    writer.replace("%g", group ? QString::fromLocal8Bit(group->gr_name) : QString::number(kTrustOtherGroup));
    QCOMPARE(QString::fromStdString(finding.aclWriter), writer);
    // Named in the refusal as getfacl's short form writes it, names for numbers.
    const QString refusal = QString::fromStdString(TrustWalk::refusal("/opt/x/Crandel", finding));
    QVERIFY2(refusal.contains("the access control list of " + target + " ("), qPrintable(refusal));
    QVERIFY2(refusal.contains(") lets " + writer + " change it"), qPrintable(refusal));
    // Every refused row has m::rwx in its list, so this one text fits them all. It shows that the
    // mask is part of the list quoted in the message.
    QVERIFY2(refusal.contains(QString::fromStdString(finding.acl)) && finding.acl.find("m::rwx") != std::string::npos,
             qPrintable(refusal));
}

// Of nine lines three files remain. The lines of /usr/bin/prog count once: the first is not
// executable and the third repeats the second. The anonymous line and [vdso] have no file behind
// them, data.bin is not executable, and the last line has an inode but no path. That line also
// lacks a line break, so the parser has to cope with an unfinished end.
void TestProgramTrust::memoryMapNamesTheProgramsMapped()
{
    const QByteArray maps
        = "55d0c0a00000-55d0c0a10000 r--p 00000000 fd:01 1311                       /usr/bin/prog\n"
          "55d0c0a10000-55d0c0a20000 r-xp 00010000 fd:01 1311                       /usr/bin/prog\n"
          "55d0c0a20000-55d0c0a30000 r-xp 00020000 fd:01 1311                       /usr/bin/prog\n"
          "7f0000000000-7f0000001000 rw-p 00000000 00:00 0 \n"
          "7f0000001000-7f0000002000 r-xp 00000000 103:0a 4242 /opt/My Apps/lib x.so\n"
          "7f0000002000-7f0000003000 r-xp 00000000 08:02 77 /usr/lib/libgone.so (deleted)\n"
          "7f0000003000-7f0000004000 r-xp 00000000 00:00 0                          [vdso]\n"
          "7f0000004000-7f0000005000 rw-p 00000000 08:02 78 /usr/lib/data.bin\n"
          "7f0000005000-7f0000006000 r-xp 00000000 08:02 79";
    const QList<ProgramTrust::MappedFile> files = ProgramTrust::mappedPrograms(maps);
    QStringList paths;
    for (const ProgramTrust::MappedFile &file : files)
        paths << file.path;
    // Files keep the order in which they first appear. Spaces belong to the path, so a line may
    // not simply be split at each blank, and the mark "(deleted)" stays on the name.
    QCOMPARE(paths,
             (QStringList { "/usr/bin/prog", "/opt/My Apps/lib x.so", "/usr/lib/libgone.so (deleted)" }));
    // The map writes device numbers in hexadecimal: fd:01 is major 253, minor 1, and 103:0a is
    // major 259, minor 10. The inode beside them is decimal, so 1311 is taken as it stands.
    QCOMPARE(files.at(0).device, makedev(0xfd, 0x01));
    QCOMPARE(files.at(0).inode, ino_t(1311));
    QCOMPARE(files.at(1).device, makedev(0x103, 0x0a));
    QCOMPARE(files.at(1).inode, ino_t(4242));
}

QTEST_GUILESS_MAIN(TestProgramTrust)
#include "tst_programtrust.moc"
