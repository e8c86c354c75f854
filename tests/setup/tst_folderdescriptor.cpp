#include "removal/FolderDescriptor.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// The removal's view of a folder: links are entries of their own, never a
// way to somewhere else, and nothing it reads can hold it up.
class TestFolderDescriptor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void linksAreNeverFollowed();
    void walkFollowsOnlyLinksRootMade();
    void madePathsStopAtALink();
    void entriesAndDigestsAsTheyLie();

private:
    void writeDescriptorFile(const QString &name, const QByteArray &content);

    std::unique_ptr<QTemporaryDir> m_root;
};

void TestFolderDescriptor::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void TestFolderDescriptor::writeDescriptorFile(const QString &name, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(m_root->filePath(name)).path()));
    QFile file(m_root->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestFolderDescriptor::linksAreNeverFollowed()
{
    writeDescriptorFile("elsewhere/precious.txt", "keep me");
    QVERIFY(QDir().mkpath(m_root->filePath("inst")));
    QVERIFY(QFile::link(m_root->filePath("elsewhere"), m_root->filePath("inst/config")));
    QVERIFY(QFile::link(m_root->filePath("elsewhere/precious.txt"), m_root->filePath("inst/user.bin")));

    // Neither as the last part of a path nor on the way.
    const FolderDescriptor through = FolderDescriptor::openPath(m_root->filePath("inst/config"));
    QVERIFY(!through.isValid());
    QVERIFY(through.error() == ELOOP || through.error() == ENOTDIR);

    const FolderDescriptor inst = FolderDescriptor::openPath(m_root->filePath("inst"));
    QVERIFY(inst.isValid());
    QCOMPARE(inst.owner(), ::geteuid());
    QVERIFY(!inst.openFolder("config").isValid());
    QVERIFY(!inst.openFolder("..").isValid());
    QVERIFY(!inst.openFolder("a/b").isValid());
    QCOMPARE(inst.fileSha256("user.bin"), QString());
    // A link to a folder is no folder to remove; removing a link removes the link alone.
    QVERIFY(!inst.removeFolder("config"));
    int error = 0;
    QVERIFY(!inst.removeFile("../elsewhere/precious.txt", &error));
    QCOMPARE(error, EINVAL);
    QVERIFY(inst.removeFile("config"));
    QVERIFY(inst.removeFile("user.bin"));
    QVERIFY(QFileInfo::exists(m_root->filePath("elsewhere/precious.txt")));
    QVERIFY(QDir(m_root->filePath("inst")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
}

// A link on the way is followed only when nobody but root could have made it:
// root's own, in a folder of root's that nobody else may write. A user's
// link at any depth ends the walk, which names it.
void TestFolderDescriptor::walkFollowsOnlyLinksRootMade()
{
    const QString real = QFileInfo(m_root->path()).canonicalFilePath();
    writeDescriptorFile("elsewhere/opt/RaVadur/uninstall.ini", "record");
    QVERIFY(QDir().mkpath(m_root->filePath("shared")));
    const QString target = real + "/elsewhere/opt/RaVadur";
    // The link in place of the last, the parent and the grandparent folder.
    const QList<QPair<QString, QString>> links = {{"home/user/.local/opt/RaVadur", target},
                                                  {"home/user/.local/opt", real + "/elsewhere/opt"},
                                                  {"home/user/.local", real + "/elsewhere"}};
    for (const auto &link : links) {
        const QString path = m_root->filePath(link.first);
        QVERIFY(QDir(m_root->filePath("home/user")).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::link(link.second, path));
        if (::geteuid() == 0)
            QVERIFY(::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        FolderDescriptor::Walk walk;
        const FolderDescriptor folder
            = FolderDescriptor::openPath(m_root->filePath("home/user/.local/opt/RaVadur"), &walk);
        QVERIFY2(!folder.isValid(), qPrintable(link.first));
        QCOMPARE(folder.error(), ELOOP);
        QCOMPARE(walk.refusedLink, real + '/' + link.first);
        QVERIFY(::unlink(QFile::encodeName(path).constData()) == 0);
    }

    if (::geteuid() != 0)
        return;
    // Root's link in root's folder, as a system's /home moved elsewhere: followed, ".." after it too.
    const QString rootsLink = m_root->filePath("home/moved");
    QVERIFY(QFile::link(real + "/elsewhere", rootsLink));
    FolderDescriptor::Walk walk;
    QVERIFY(FolderDescriptor::openPath(rootsLink + "/opt/RaVadur", &walk).isValid());
    QCOMPARE(walk.path, target);
    QVERIFY(walk.refusedLink.isEmpty());
    QVERIFY(FolderDescriptor::openPath(rootsLink + "/../shared", &walk).isValid());
    QCOMPARE(walk.path, real + "/shared");
    const FolderDescriptor held = FolderDescriptor::openPath(rootsLink + "/opt/RaVadur");
    QFile record(held.accessPath() + "/uninstall.ini");
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("record"));

    // The same link where another user may write, or made by another user: refused.
    QVERIFY(::chmod(QFile::encodeName(m_root->filePath("home")).constData(), 01777) == 0);
    QVERIFY(!FolderDescriptor::openPath(rootsLink + "/opt/RaVadur", &walk).isValid());
    QCOMPARE(walk.refusedLink, real + "/home/moved");
    QVERIFY(::chmod(QFile::encodeName(m_root->filePath("home")).constData(), 0755) == 0);
    QVERIFY(::lchown(QFile::encodeName(rootsLink).constData(), 65534, 65534) == 0);
    QVERIFY(!FolderDescriptor::openPath(rootsLink + "/opt/RaVadur", &walk).isValid());
    QCOMPARE(walk.refusedLink, real + "/home/moved");
}

void TestFolderDescriptor::madePathsStopAtALink()
{
    const QString real = QFileInfo(m_root->path()).canonicalFilePath();
    FolderDescriptor::Walk walk;
    const FolderDescriptor made = FolderDescriptor::makePath(m_root->filePath("deep/er/RaVadur"), &walk);
    QVERIFY(made.isValid());
    QCOMPARE(walk.made, 3);
    QCOMPARE(walk.path, real + "/deep/er/RaVadur");
    QVERIFY(QFileInfo(m_root->filePath("deep/er/RaVadur")).isDir());
    QVERIFY(FolderDescriptor::makePath(m_root->filePath("deep/er/RaVadur"), &walk).isValid());
    QCOMPARE(walk.made, 0);

    QVERIFY(QDir().mkpath(m_root->filePath("elsewhere")));
    QVERIFY(QFile::link(m_root->filePath("elsewhere"), m_root->filePath("deep/link")));
    if (::geteuid() == 0)
        QVERIFY(::lchown(QFile::encodeName(m_root->filePath("deep/link")).constData(), 65534, 65534) == 0);
    QVERIFY(!FolderDescriptor::makePath(m_root->filePath("deep/link/opt/RaVadur"), &walk).isValid());
    QCOMPARE(walk.refusedLink, real + "/deep/link");
    QVERIFY(QDir(m_root->filePath("elsewhere")).isEmpty());
}

void TestFolderDescriptor::entriesAndDigestsAsTheyLie()
{
    writeDescriptorFile("inst/RaVadur.png", "picture");
    writeDescriptorFile("inst/lang/Cloud.qm", "texts");
    QVERIFY(QFile::link("RaVadur.png", m_root->filePath("inst/link.png")));
    QVERIFY(::mkfifo(QFile::encodeName(m_root->filePath("inst/pipe")).constData(), 0600) == 0);

    const FolderDescriptor inst = FolderDescriptor::openPath(m_root->filePath("inst"));
    QVERIFY(inst.isValid());
    QList<FolderDescriptor::Entry> entries;
    QVERIFY(inst.list(&entries));
    QMap<QString, int> kinds;
    for (const FolderDescriptor::Entry &entry : qAsConst(entries))
        kinds.insert(entry.name, int(entry.kind));
    QCOMPARE(kinds, (QMap<QString, int>{{"RaVadur.png", int(FolderDescriptor::Kind::File)},
                                        {"lang", int(FolderDescriptor::Kind::Folder)},
                                        {"link.png", int(FolderDescriptor::Kind::Link)},
                                        {"pipe", int(FolderDescriptor::Kind::Other)}}));
    // A second listing reads from the start again.
    QVERIFY(inst.list(&entries));
    QCOMPARE(entries.size(), 4);
    QCOMPARE(inst.kindOf("missing"), FolderDescriptor::Kind::Missing);

    QCOMPARE(inst.fileSha256("RaVadur.png"), fileSha256(m_root->filePath("inst/RaVadur.png")));
    QCOMPARE(inst.openFolder("lang").fileSha256("Cloud.qm"), fileSha256(m_root->filePath("inst/lang/Cloud.qm")));
    // A pipe nobody writes to returns at once, with no digest.
    QCOMPARE(inst.fileSha256("pipe"), QString());
    QCOMPARE(inst.fileSha256("lang"), QString());

    int error = 0;
    QVERIFY(!inst.removeFolder("lang", &error));
    QCOMPARE(error, ENOTEMPTY);
    QVERIFY(inst.openFolder("lang").removeFile("Cloud.qm"));
    QVERIFY(inst.removeFolder("lang"));
    QVERIFY(!QFileInfo::exists(m_root->filePath("inst/lang")));
}

QTEST_GUILESS_MAIN(TestFolderDescriptor)
#include "tst_folderdescriptor.moc"
