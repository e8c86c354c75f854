/*
 * Tests which text a key resolves to after installTexts: the built-in English, or the entry of a
 * lang/Cloud.qm in the program's folder, which wins key by key. The first table puts no file, a
 * compiled translation or garbage there before installing; the second checks plural forms through
 * the count given to translate(). The installed texts belong to the owner object passed in, so
 * that object must live as long as the lookups do.
 */
#include "widgets/AppTexts.h"

#include "TempAppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

// The texts a program starts with: English built in, a translation file
// beside the program over it.
class TestAppTexts : public QObject
{
    Q_OBJECT
private slots:
    void localFileOverEnglish_data();
    void localFileOverEnglish();
    void countsAgreeWithTheirNumber_data();
    void countsAgreeWithTheirNumber();
};

namespace {
// A translation of one key, compiled with the build's lrelease.
bool writeLocalTexts(const QString &folder)
{
    // The .ts source is written, closed so that another process can read all of it, and then
    // compiled into lang/Cloud.qm. It holds a single key, so any other key can only come from the
    // English texts.
    const QString ts = QDir(folder).filePath(QStringLiteral("Cloud.ts"));
    QFile source(ts);
    if (!source.open(QIODevice::WriteOnly))
        return false;
    // The XML declaration has to be the very first bytes of the file, so the raw string starts
    // right at its opening bracket.
    source.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>MainWindow</name>
    <message>
        <source>Title_DuvurAvoriveName</source>
        <translation>Wolkentelefoon</translation>
    </message>
</context>
</TS>
)");
    source.close();
    QDir(folder).mkpath(QStringLiteral("lang"));
    // execute() waits for the program to end and gives a negative value when it cannot start or
    // crashes, so comparing with 0 covers those cases too. LRELEASE_PROGRAM has to come from the
    // build as a string literal.
    return QProcess::execute(QStringLiteral(LRELEASE_PROGRAM),
                             {QStringLiteral("-silent"), ts, QStringLiteral("-qm"),
                              QDir(folder).filePath(QStringLiteral("lang/Cloud.qm"))})
        == 0;
}
} // namespace

void TestAppTexts::localFileOverEnglish_data()
{
    QTest::addColumn<QString>("local");  // "", "translation" or "garbage"
    QTest::addColumn<QString>("title");
    QTest::newRow("English only") << "" << "Cloud Phone Manager";
    QTest::newRow("local file wins") << "translation" << "Wolkentelefoon";
    QTest::newRow("unreadable local file") << "garbage" << "Cloud Phone Manager";
}

void TestAppTexts::localFileOverEnglish()
{
    QFETCH(QString, local);
    QFETCH(QString, title);
    TempAppFolder folder;
    QVERIFY(folder.isValid());
    if (local == QLatin1String("translation")) {
        QVERIFY(writeLocalTexts(folder.path()));
    } else if (local == QLatin1String("garbage")) {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("lang")));
        QFile file(folder.filePath(QStringLiteral("lang/Cloud.qm")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a translation") > 0);
    }

    {
        // The inner block ends the owner's life before the last check, where the lookup must fall
        // back to returning the key itself.
        QObject owner;
        // An expected warning must be announced before it is logged, and the test fails if it
        // never comes.
        if (local == QLatin1String("garbage"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^texts: cannot read")));
        installTexts(&owner);
        QCOMPARE(QCoreApplication::translate("MainWindow", "Title_DuvurAvoriveName"), title);
        // A key the local file lacks keeps its English text.
        QCOMPARE(QCoreApplication::translate("MainWindow", "Title_MultipleManagerName"),
                 QStringLiteral("Cloud Phone Manager"));
    }
    // The texts leave with their owner.
    QCOMPARE(QCoreApplication::translate("MainWindow", "Title_DuvurAvoriveName"),
             QStringLiteral("Title_DuvurAvoriveName"));
}

void TestAppTexts::countsAgreeWithTheirNumber_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");  // markup removed, the colour as "c"
    QTest::newRow("run: one phone") << "BatchRunDialog" << "Lb_SelectPhone" << 1 << "1 phone chosen";
    QTest::newRow("run: two phones") << "BatchRunDialog" << "Lb_SelectPhone" << 2 << "2 phones chosen";
    QTest::newRow("apps: one phone") << "BatchAppListDialog" << "Lb_SelectPhone" << 1 << "1 phone chosen";
    QTest::newRow("apps: no phone") << "BatchAppListDialog" << "Lb_SelectPhone" << 0 << "0 phones chosen";
    QTest::newRow("stop: one app") << "BatchUninstallDialog" << "Lb_SelectApp" << 1 << "1 app chosen";
    QTest::newRow("stop: three apps") << "BatchUninstallDialog" << "Lb_SelectApp" << 3 << "3 apps chosen";
    QTest::newRow("lending: one phone") << "AuthorizationManagerDialog" << "Lb_SelectPhone" << 1 << "1 phone chosen";
    // The singular drops the number altogether, while for three phones the count stands inside the
    // sentence.
    QTest::newRow("restart: one phone") << "DuvurAvoriveWidget" << "Tips_AreYouSureToRestartSelectedDevices" << 1
                                        << "Restart the selected phone?";
    QTest::newRow("restart: three phones") << "DuvurAvoriveWidget" << "Tips_AreYouSureToRestartSelectedDevices"
                                           << 3 << "Restart the 3 selected phones?";
    QTest::newRow("restore: one phone")
        << "DuvurAvoriveWidget" << "Tips_AreYouSureToRestoreSelectedDevices" << 1
        << "Restore the factory settings of the selected phone? Every app and file on it will be erased.";
}

void TestAppTexts::countsAgreeWithTheirNumber()
{
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(QString, shown);
    TempAppFolder folder;
    QVERIFY(folder.isValid());
    QObject owner;
    installTexts(&owner);
    // The count picks the plural form and replaces any %n. The Latin-1 temporaries live until the
    // end of this full statement, so their pointers stay valid during the call.
    QString text = QCoreApplication::translate(context.toLatin1().constData(), key.toLatin1().constData(), nullptr,
                                               count);
    // arg() logs a warning when a text has no placeholder, hence the check. The colour goes in
    // before the tags are stripped, so one that sits inside a tag vanishes with it.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(QStringLiteral("c"));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QCOMPARE(text, shown);
}

QTEST_GUILESS_MAIN(TestAppTexts)
#include "tst_apptexts.moc"
