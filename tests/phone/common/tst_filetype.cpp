/*
 * Checks that fileTypeOf sorts files by their leading bytes into the kinds 0 to 4 and answers -1
 * for a file that is not there. Table rows are written to a temporary file with a fixed,
 * misleading name and read back through the function.
 */
#include "common/FileType.h"

#include <QTemporaryDir>
#include <QtTest>

// File kinds by their first eight bytes, whatever the file's name.
class TestFileType : public QObject
{
    Q_OBJECT
private slots:
    void kindOfHeader_data();
    void kindOfHeader();
    void shortAndMissingFiles();
};

void TestFileType::kindOfHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("kind");
    // Some rows share their first four bytes and differ in kind, so all eight have to be compared.
    const struct
    {
        const char *hex;
        int kind;
    } rows[] = {
        {"504b030414000000", 0}, {"89504e470d0a1a0a", 1}, {"4749463839610100", 1}, {"49492a0008000000", 1},
        {"4143313031350000", 1}, {"3842505300010000", 1}, {"ffd8ffe000104a46", 1}, {"424d360000000000", 1},
        {"52494646e2780700", 2}, {"4944330300000000", 2}, {"4d54686400000006", 2}, {"2e7261fd00040000", 2},
        {"0000001c66747970", 3}, {"0000002066747970", 3}, {"000001ba21000100", 3}, {"000001ba44000400", 3},
        {"000001b314000f00", 3}, {"3026b2758e66cf11", 3}, {"52494646d07d6007", 3}, {"2e524d4600000012", 3},
        {"6d6f6f7600000000", 3}, {"464c560105000000", 3}, {"4357530a00000000", 3},
        // A RIFF file of any other length, and unknown bytes.
        {"5249464624080000", 4}, {"0011223344556677", 4},
    };
    // The hex text is also the row's name, so a failure shows the header.
    for (const auto &row : rows)
        QTest::newRow(row.hex) << QByteArray::fromHex(row.hex) << row.kind;
}

void TestFileType::kindOfHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(int, kind);
    QTemporaryDir dir;
    // A misleading name: only the content counts.
    QFile file(dir.filePath("picture.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The extra bytes make the file longer than the header and must not change the kind.
    file.write(header + QByteArray("trailing bytes"));
    file.close();
    QCOMPARE(fileTypeOf(file.fileName()), kind);
}

void TestFileType::shortAndMissingFiles()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("short"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Five bytes of a header listed above with kind 1: a partial match counts as unknown.
    file.write(QByteArray::fromHex("89504e470d"));
    file.close();
    QCOMPARE(fileTypeOf(file.fileName()), 4);
    QCOMPARE(fileTypeOf(dir.filePath("missing")), -1);
}

QTEST_GUILESS_MAIN(TestFileType)
#include "tst_filetype.moc"
