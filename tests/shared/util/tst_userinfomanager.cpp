/*
 * Checks how UserInfoManager stores a login of id, token and level in user.bin and reads it back.
 * The stored bytes have the length of base64 over indented JSON but are scrambled, and saving
 * replaces the file under its name instead of writing into it. The manager is one shared instance,
 * so each case that touches the disk first creates its own TempAppFolder and keeps it until its
 * last read.
 */
#include "util/UserInfoManager.h"

#include "FileModes.h"
#include "TempAppFolder.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestUserInfoManager : public QObject
{
    Q_OBJECT
private slots:
    void roundTripBesideTheExecutable();
    void fileIsScrambledAndOwnerOnly();
    void otherFilesAtItsNameKeepTheirBytes();
    void missingEmptyAndDamagedFiles();
    void tooFewEntriesWriteNothing();
    void scrambleUndoesItselfForPrintableText();
};

void TestUserInfoManager::roundTripBesideTheExecutable()
{
    TempAppFolder folder;
    auto *users = UserInfoManager::getInstance();
    QCOMPARE(UserInfoManager::getInstance(), users);
    QList<QVariant> info{"user-42", QString::fromUtf8("t0ken/with+base64=chars \xe6\x97\xa5"), 3};
    QVERIFY(users->setUserInfo(info));
    QVERIFY(QFile::exists(folder.filePath("user.bin")));
    QVERIFY(!QFile::exists(QDir(folder.workingPath()).filePath("user.bin")));
    const QList<QVariant> back = users->getUserInfo();
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(0).toString(), QString("user-42"));
    QCOMPARE(back.at(1).toString(), info.at(1).toString());
    QCOMPARE(back.at(2).toInt(), 3);

    QList<QVariant> shorter{"u", "t", -1};
    QVERIFY(users->setUserInfo(shorter)); // a shorter file replaces a longer one whole
    QCOMPARE(users->getUserInfo(), QList<QVariant>({"u", "t", -1}));
}

void TestUserInfoManager::fileIsScrambledAndOwnerOnly()
{
    TempAppFolder folder;
    // An older file that group and others may read is put in place first, so the test shows that
    // saving narrows the mode instead of inheriting it.
    QFile old(folder.filePath("user.bin"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther));

    QList<QVariant> info{"someone", "secret-access-token", 7};
    QVERIFY(UserInfoManager::getInstance()->setUserInfo(info));

    QFile file(folder.filePath("user.bin"));
    // Qt reports the current user's rights in the User flags next to the Owner flags, so those are
    // masked out; what remains must be owner read and write alone.
    QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains('\0'));
    QVERIFY(!bytes.endsWith('\n'));
    for (char c : bytes)
        QVERIFY(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 127);

    // The same JSON without the scramble: equal length and different bytes show that scrambling
    // changes characters without adding any. QJsonObject sorts its keys, so their order here does
    // not matter, but the Indented format does, since it sets the length.
    const QByteArray plainBase64 = QJsonDocument(QJsonObject{{"userid", "someone"},
                                                              {"token", "secret-access-token"},
                                                              {"level", 7}})
                                       .toJson(QJsonDocument::Indented)
                                       .toBase64();
    QCOMPARE(bytes.size(), plainBase64.size());
    QVERIFY(bytes != plainBase64);
    QVERIFY(!QByteArray::fromBase64(bytes).contains("secret"));
}

// A hard link or a link at the file's name to another file of the user's:
// the login replaces the name, never that file's bytes or mode.
void TestUserInfoManager::otherFilesAtItsNameKeepTheirBytes()
{
    TempAppFolder folder;
    const QByteArray path = QFile::encodeName(folder.filePath("user.bin"));
    const QByteArray other = QFile::encodeName(folder.filePath("diary.txt"));
    for (const bool hard : {true, false}) {
        // The second round could not make its link while the first round's user.bin still stands.
        // In the first round nothing is there, and the failed removal does no harm.
        QFile::remove(QFile::decodeName(path));
        QFile file(QFile::decodeName(other));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine\n") == 5);
        file.close();
        QVERIFY(::chmod(other.constData(), 0644) == 0);
        QCOMPARE(hard ? ::link(other.constData(), path.constData()) : ::symlink(other.constData(), path.constData()), 0);

        QList<QVariant> info{"someone", "secret-access-token", 7};
        QVERIFY(UserInfoManager::getInstance()->setUserInfo(info));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine\n"));
        file.close();
        QCOMPARE(fileModeOf(QFile::decodeName(other)), 0644);
        struct stat st {};
        // lstat looks at the name itself, where stat would follow a symbolic link to diary.txt. A
        // regular file with a link count of 1 proves that neither kind of link is left.
        QVERIFY(::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(UserInfoManager::getInstance()->getUserInfo().value(1).toString(), QStringLiteral("secret-access-token"));
    }
}

void TestUserInfoManager::missingEmptyAndDamagedFiles()
{
    TempAppFolder folder;
    auto *users = UserInfoManager::getInstance();
    // No file gives an empty list, while an empty or damaged file gives three entries with the
    // defaults "", "" and -255, so a caller must not take a non-empty list for a valid login.
    QVERIFY(users->getUserInfo().isEmpty());

    QFile file(folder.filePath("user.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(users->getUserInfo(), QList<QVariant>({QString(), QString(), -255}));

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not scrambled base64 of anything");
    file.close();
    QCOMPARE(users->getUserInfo(), QList<QVariant>({QString(), QString(), -255}));
}

void TestUserInfoManager::tooFewEntriesWriteNothing()
{
    TempAppFolder folder;
    QList<QVariant> info{"only", "two"};
    QVERIFY(!UserInfoManager::getInstance()->setUserInfo(info));
    QVERIFY(!QFile::exists(folder.filePath("user.bin")));
}

void TestUserInfoManager::scrambleUndoesItselfForPrintableText()
{
    QByteArray all;
    for (int c = 32; c <= 127; ++c)
        all.append(char(c));
    for (int length : {0, 1, 9, 10, 11, 96}) {
        // Slices of the doubled alphabet: the largest offset is 91, and 91 + 96 = 187 stays within
        // its 192 characters, so every slice has its full length. The lengths sit around ten, the
        // point from which the text must change.
        for (int offset = 0; offset < 96; offset += 7) {
            QByteArray text = (all + all).mid(offset, length);
            QByteArray work = text;
            // string_encode works in place and is given no length, so the text needs its
            // terminator. The qstrlen check then shows that no character was turned into an early
            // NUL.
            work.append('\0');
            UserInfoManager::string_encode(work.data());
            QCOMPARE(qstrlen(work.constData()), uint(text.size()));
            for (int i = 0; i < text.size(); ++i)
                QVERIFY(static_cast<unsigned char>(work.at(i)) >= 32 && static_cast<unsigned char>(work.at(i)) <= 127);
            if (length >= 10)
                QVERIFY(work.left(text.size()) != text);
            UserInfoManager::string_decode(work.data());
            QCOMPARE(work.left(text.size()), text);
        }
    }
}

QTEST_GUILESS_MAIN(TestUserInfoManager)
#include "tst_userinfomanager.moc"
