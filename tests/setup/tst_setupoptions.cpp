/*
 * Checks how SetupOptions::parse turns a command line into settings, and which argument it blames
 * when it refuses one. Qt Test runs each _data function first and then calls the test of the same
 * name once per row, so a new case needs only a new row. Accepted rows must leave the error empty
 * and match all five fields, while refused rows compare the error text alone. No process or window
 * is started, as the arguments are passed as plain lists.
 */
#include "SetupOptions.h"

#include <QtTest>

class TestSetupOptions : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
};

void TestSetupOptions::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("createLinks");
    QTest::addColumn<QString>("channel");

    // The mode column holds an int, so the enumerators are converted here and the parsed mode is
    // cast the same way in parses(); QFETCH and QTEST need the column's exact type.
    const int install = SetupOptions::Install;
    const int uninstall = SetupOptions::Uninstall;
    QTest::newRow("nothing installs with defaults") << QStringList{} << install << false << "" << true << "";
    QTest::newRow("one dash, equals") << QStringList{"-insPath=/opt/a b", "-channel=ab12"} << install << false
                                      << "/opt/a b" << true << "ab12";
    // Values are taken literally: the quotes around q stay part of the folder, and the separate
    // "0" turns createLinks off.
    QTest::newRow("two dashes, separate value, any case")
        << QStringList{"--INSPATH", "/x/\"q\"", "--createlnk", "0"} << install << false << "/x/\"q\"" << false << "";
    QTest::newRow("silent switch") << QStringList{"/S", "--createLnk=false"} << install << true << "" << false << "";
    QTest::newRow("uninstall option") << QStringList{"-uninstall"} << uninstall << false << "" << true << "";
    QTest::newRow("uninstall switch names the folder")
        << QStringList{"/S", "/U:/opt/RaVadur"} << uninstall << true << "/opt/RaVadur" << true << "";
    QTest::newRow("uninstall switch without folder") << QStringList{"/U:"} << uninstall << false << "" << true << "";
    // Naming the folder twice is accepted only because both say /a; the row with /a and /b in
    // refuses_data() is an error.
    QTest::newRow("switch and insPath agree")
        << QStringList{"--insPath=/a", "/U:/a"} << uninstall << false << "/a" << true << "";
    QTest::newRow("uninstall=0 stays an installation")
        << QStringList{"--uninstall=0", "--channel", "c"} << install << false << "" << true << "c";
    QTest::newRow("the package's scripts")
        << QStringList{"/S", "--packaged", "/U:/opt/RaVadur"} << uninstall << true << "/opt/RaVadur" << true << "";
}

void TestSetupOptions::parses()
{
    QFETCH(QStringList, arguments);
    const SetupOptions options = SetupOptions::parse(arguments);
    // Checked first, so that a refused row fails with the blamed argument instead of a misleading
    // field mismatch.
    QVERIFY2(options.error.isEmpty(), qPrintable(options.error));
    QTEST(int(options.mode), "mode");
    QTEST(options.silent, "silent");
    QTEST(options.folder, "folder");
    QTEST(options.createLinks, "createLinks");
    QTEST(options.channel, "channel");
}

void TestSetupOptions::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The exact error text: the argument as typed, value included, or the option's name where
    // something is missing.
    QTest::addColumn<QString>("blamed");
    QTest::newRow("unknown option") << QStringList{"--format=c:"} << "--format=c:";
    QTest::newRow("bare word") << QStringList{"install"} << "install";
    QTest::newRow("value missing at the end") << QStringList{"--insPath"} << "--insPath";
    QTest::newRow("createLnk not a switch") << QStringList{"-createLnk=maybe"} << "-createLnk=maybe";
    QTest::newRow("switch and insPath differ") << QStringList{"/U:/a", "--insPath=/b"} << "/U:/a";
    // Here the blamed option is not among the arguments: it is the one that --package lacks.
    QTest::newRow("package without digest") << QStringList{"--package=http://127.0.0.1/p.tgz"} << "--sha256";
    // "packaged" is the package's scripts' "/S --packaged /U:<folder>" alone.
    QTest::newRow("packaged without a folder") << QStringList{"/S", "--packaged"} << "--packaged";
    QTest::newRow("packaged with an empty folder") << QStringList{"/S", "--packaged", "/U:"} << "--packaged";
    QTest::newRow("packaged with a window") << QStringList{"--packaged", "/U:/opt/RaVadur"} << "--packaged";
    QTest::newRow("packaged installation") << QStringList{"/S", "--packaged", "--insPath=/opt/RaVadur"} << "--packaged";
    // Asks for the same mode and folder as "/U:/opt/RaVadur", yet this spelling is refused.
    QTest::newRow("packaged removal by option")
        << QStringList{"/S", "--packaged", "--uninstall", "--insPath=/opt/RaVadur"} << "--packaged";
    QTest::newRow("packaged with more")
        << QStringList{"/S", "--packaged", "/U:/opt/RaVadur", "--createLnk=1"} << "--packaged";
    QTest::newRow("packaged with a value") << QStringList{"/S", "--packaged=1", "/U:/opt/RaVadur"} << "--packaged=1";
}

void TestSetupOptions::refuses()
{
    QFETCH(QStringList, arguments);
    QTEST(SetupOptions::parse(arguments).error, "blamed");
}

QTEST_GUILESS_MAIN(TestSetupOptions)
#include "tst_setupoptions.moc"
