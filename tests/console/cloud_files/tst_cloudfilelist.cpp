/*
 * Checks the logic of the cloud file list: merging a new set of files into the kept records,
 * filtering, counting, sorting and size texts, and also the checks made before an upload. The
 * tests build records with file() and turn a result into one comma-separated text with names(), so
 * content and order are compared in one step. Each test that needs a list makes its own, and the
 * size and upload checks call static functions, so no state passes from one test to another.
 */
#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileManagerWidget.h"

#include <QtTest>

namespace {
CloudFileInfo file(const QString &name, qint64 size, qint64 secs)
{
    CloudFileInfo f;
    f.name = name;
    f.size = size;
    // The selection is left at its default; the merge test relies on new files being unselected.
    f.time = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    return f;
}

QString names(const QList<CloudFileInfo *> &files)
{
    QStringList out;
    for (const CloudFileInfo *f : files)
        out << f->name;
    return out.join(QLatin1Char(','));
}
} // namespace

class CloudFileListTest : public QObject
{
    Q_OBJECT

private slots:
    void mergeKeepsSelectionsAndOrder()
    {
        CloudFileList list;
        list.merge({ file("a.apk", 1, 10), file("b.png", 2, 20), file("c.txt", 3, 30) });
        list.all().at(0)->selected = true;
        list.all().at(2)->selected = true;
        // This address is compared after the merge: a record whose name is still in the new set is
        // updated in place, so pointers to it stay valid.
        CloudFileInfo *kept = list.all().at(0);
        // b vanished, a changed, d is new: a keeps its record and selection.
        list.merge({ file("d.bin", 4, 40), file("c.txt", 33, 31), file("a.apk", 11, 11) });
        // Kept records stay in their old order and new ones go to the end, whatever the order of
        // the input: d, c, a comes out as a, c, d.
        QCOMPARE(names(list.all()), QStringLiteral("a.apk,c.txt,d.bin"));
        QCOMPARE(list.all().at(0), kept);
        QVERIFY(kept->selected);
        // Size comes from the new file, selection from the old record.
        QCOMPARE(kept->size, qint64(11));
        QVERIFY(list.all().at(1)->selected);
        QVERIFY(!list.all().at(2)->selected);
        // A duplicate name is matched once per record.
        list.merge({ file("a.apk", 1, 1), file("a.apk", 2, 2) });
        // The one old a.apk record takes one of the two files and the other becomes a new record,
        // so both are listed.
        QCOMPARE(names(list.all()), QStringLiteral("a.apk,a.apk"));
        list.merge({});
        QVERIFY(list.all().isEmpty());
    }

    void classesFilterAndCounts()
    {
        CloudFileList list;
        list.merge({ file("Game.APK", 1, 1), file("game.apk", 1, 1), file("pic.png", 1, 1), file("notes.txt", 1, 1),
                     file("txtfile.bin", 1, 1), file("archive.tar.gz", 1, 1), file("half.mp4.yc!", 1, 1) });
        // Index 0 counts all files and the others one class each: game.apk, pic.png, four other
        // files and half.mp4.yc!. That makes 1 + 1 + 4 + 1 = 7, so each file falls into exactly
        // one class. Only the last suffix decides, or half.mp4.yc! would count among the others.
        const std::array<int, 5> counts = list.counts();
        // Suffixes compare with case: "APK" is another file.
        QCOMPARE(counts[0], 7);
        QCOMPARE(counts[1], 1);
        QCOMPARE(counts[2], 1);
        QCOMPARE(counts[3], 4);
        QCOMPARE(counts[4], 1);
        // Unlike the suffixes, the search text ignores case, and it matches anywhere in the name:
        // "TXT" finds an ending and a beginning.
        QCOMPARE(names(list.shown(CloudFileList::AllFiles, "TXT", CloudFileList::ByName, Qt::AscendingOrder)),
                 QStringLiteral("notes.txt,txtfile.bin"));
        QCOMPARE(names(list.shown(CloudFileList::OtherFiles, QString(), CloudFileList::ByName, Qt::AscendingOrder)),
                 QStringLiteral("archive.tar.gz,Game.APK,notes.txt,txtfile.bin"));
        QCOMPARE(names(list.shown(CloudFileList::UnfinishedFiles, QString(), 3, Qt::AscendingOrder)),
                 QStringLiteral("half.mp4.yc!"));
    }

    void sortIsStableInBothDirections_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("expected");
        // The test's list is b.txt (size 5, time 2), B.png (5, 1), a.txt (9, 4) and x.txt (1, 3).
        // Order 0 is ascending and 1 descending.
        QTest::newRow("size up, ties keep list order") << 4 << 0 << "x.txt,b.txt,B.png,a.txt";
        // Reading the ascending result backwards would put B.png before b.txt, so a descending
        // sort can't be done that way.
        QTest::newRow("size down, ties keep list order") << 4 << 1 << "a.txt,b.txt,B.png,x.txt";
        QTest::newRow("name up, lower-cased") << 1 << 0 << "a.txt,B.png,b.txt,x.txt";
        // The three txt files tie and stay in list order: b, a, x.
        QTest::newRow("type up") << 2 << 0 << "B.png,b.txt,a.txt,x.txt";
        QTest::newRow("time down") << 3 << 1 << "a.txt,x.txt,b.txt,B.png";
    }

    void sortIsStableInBothDirections()
    {
        QFETCH(int, type);
        QFETCH(int, order);
        QFETCH(QString, expected);
        CloudFileList list;
        list.merge({ file("b.txt", 5, 2), file("B.png", 5, 1), file("a.txt", 9, 4), file("x.txt", 1, 3) });
        QCOMPARE(names(list.shown(CloudFileList::AllFiles, QString(), type, Qt::SortOrder(order))), expected);
    }

    void sizeForm_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0B";
        // A unit is left only when the value is above 1024, so 1024 itself stays in bytes. Bytes
        // have no decimals, larger units have two.
        QTest::newRow("exactly 1024 stays bytes") << qint64(1024) << "1024B";
        QTest::newRow("1536") << qint64(1536) << "1.50KB";
        QTest::newRow("3072") << qint64(3072) << "3.00KB";
        QTest::newRow("mebibytes") << qint64(5 * 1048576 + 1) << "5.00MB";
        // GB is the largest unit, so 2 * 1024 GB isn't shortened further. The product starts with
        // a qint64 because it doesn't fit an int.
        QTest::newRow("two tebibytes stay GB") << qint64(2) * 1024 * 1024 * 1048576 << "2048.00GB";
    }

    void sizeForm()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(CloudFileList::sizeText(bytes), text);
    }

    void uploadChecks_data()
    {
        using R = FileManagerWidget::Refusal;
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<qint64>("usedBytes");
        QTest::addColumn<int>("quota");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("refusal");
        const qint64 mib = 1048576;
        // The quota is in MiB and the used space in bytes: 1024 - 1000 leaves 24.
        QTest::newRow("30 MiB into 24 free") << "/f" << 30 * mib << 1000 * mib << 1024 << true << int(R::NoSpace);
        // The comparison works on whole MiB, so 24.9 counts as 24 and fits.
        QTest::newRow("24.9 MiB into 24 free") << "/f" << qint64(24.9 * mib) << 1000 * mib << 1024 << true
                                              << int(R::None);
        QTest::newRow("space is checked before the phone") << "/f" << 2 * mib << 0ll << 0 << false
                                                           << int(R::NoSpace);
        QTest::newRow("no storage phone") << "/f" << 0ll << 0ll << 10 << false << int(R::NoPhone);
        // The whole path is searched, folders included, not just the file name.
        QTest::newRow("dollar anywhere") << "/tmp/a$b/f" << 0ll << 0ll << 10 << true << int(R::SpecialCharacter);
        QTest::newRow("empty path, no message") << "" << 0ll << 0ll << 10 << true << int(R::EmptyPath);
        QTest::newRow("empty file passes") << "/empty" << 0ll << 0ll << 10 << true << int(R::None);
    }

    void uploadChecks()
    {
        QFETCH(QString, path);
        QFETCH(qint64, fileBytes);
        QFETCH(qint64, usedBytes);
        QFETCH(int, quota);
        QFETCH(bool, phone);
        QFETCH(int, refusal);
        // The refusal travels through the data table as an int, which spares registering the enum
        // as a meta type.
        QCOMPARE(int(FileManagerWidget::uploadRefusal(path, fileBytes, usedBytes, quota, phone)), refusal);
    }
};

QTEST_MAIN(CloudFileListTest)
#include "tst_cloudfilelist.moc"
