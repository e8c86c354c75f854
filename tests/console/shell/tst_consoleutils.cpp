/*
 * Exercises the console's free helper functions under Qt Test: remaining-time texts, phone number
 * checks, random strings, link opening, window covering and the choice of a storage phone.
 * Table-driven tests fetch one row at a time from the slot of the same name ending in _data, while
 * the others keep their cases inline. The helpers are reached through process-wide objects, so a
 * test installs its fake or registers its recorder first, then calls the helper and compares.
 * cleanup() resets the window, service and message objects before the next row runs.
 */
#include "bus/MessageCenter.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "platform/DesktopWindows.h"
#include "shell/ConsoleServices.h"
#include "shell/ConsoleUtils.h"
#include "shell/Rand15.h"
#include "util/AppFolder.h"
#include "FakeDesktopWindows.h"
#include "TempAppFolder.h"

#include <QScreen>
#include <QTranslator>
#include <QtTest>

namespace {
class ServiceRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList log;
    // openLink() registers this method by its name as a string, so a rename here has to be made
    // there too.
    Q_INVOKABLE QVariant onJump(QVariant *v)
    {
        // The payload is a list of pages, not a single number. One page 3 is logged as "jump:3",
        // and an empty list would give "jump:", which no row expects.
        QStringList pages;
        for (const QVariant &p : v->toList())
            pages << QString::number(p.toInt());
        log << QStringLiteral("jump:") + pages.join(QLatin1Char(','));
        return QVariant();
    }
    Q_INVOKABLE QVariant onSelect(QVariant *v)
    {
        log << QStringLiteral("select:%1").arg(v->toInt());
        return QVariant();
    }
};

// Differs from the base class only in having a user name, so the rows with loggedIn set rest on
// that alone.
class LoggedIn : public ConsoleServices
{
public:
    QString userName() const override { return QStringLiteral("alice"); }
};

StackedWindow covering(quintptr id, const QRect &rect)
{
    return FakeDesktopWindows::bare(id, rect);
}

// The remaining-time texts, looked up in the "QObject" context only.
class TimeTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *key, const char *, int) const override
    {
        // A null string tells Qt that this translator has no text, and the key itself is then
        // shown. A lookup made in any other context therefore fails the comparison.
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        // "Lb_Day" is a bare unit with no %1, so the number in "1d1h" has to be put in front of it
        // by the formatter. The others take their value through %1, and they nest: 2 in "%1 days"
        // gives "2 days", which in "destroyed in %1" gives "destroyed in 2 days".
        static const QHash<QString, QString> texts{{"Lb_Day", "d"}, {"Lb_Days", "%1 days"}, {"Lb_Hours", "%1h"},
                                                   {"Lb_Minutes", "%1m"}, {"Lb_Destroyed", "gone"},
                                                   {"Lb_TimeToDestory", "destroyed in %1"}};
        return texts.value(QLatin1String(key));
    }
    // The base class counts as empty until a file is loaded. The texts here live in code, so it
    // has to say otherwise.
    bool isEmpty() const override { return false; }
};

// chooseStoragePhone is a template over the phone type, so this small struct can stand in for a
// full phone. The tests fill it in the order status, auth.
struct Phone
{
    int status;
    int auth;
};

// Creates an empty file, or empties one that is there; the destructor closes it. A failed QVERIFY
// returns from this helper only, so the calling test goes on after the failure is recorded.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

// Has to stand at global scope, outside the unnamed namespace. With it Qt can also carry
// QList<StackedWindow> in a QVariant, which the "windows" column of obscured_data() needs.
Q_DECLARE_METATYPE(StackedWindow)

class TestConsoleUtils : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void remainingTime_data();
    void remainingTime();
    void remainingTimeInEnglish_data();
    void remainingTimeInEnglish();
    void expiredTileRows_data();
    void expiredTileRows();
    void phoneNumber_data();
    void phoneNumber();
    void rand15MatchesFifteenBitSemantics();
    void randomStringSameWithinSecond();
    void instanceSuffixFollowsMultiOpenOnceSet();
    void strayConfigFilesByNameOnly();
    void openLink_data();
    void openLink();
    void obscured_data();
    void obscured();
    void offScreenAndSmallScreen();
    void storagePhone();
};

// Qt Test runs this after each test function and after each data row, failed ones included, so a
// fake set by one row is not seen by the next.
void TestConsoleUtils::cleanup()
{
    DesktopWindows::setInstance(nullptr);
    ConsoleServices::setInstance(nullptr);
    MessageCenter::release();
}

void TestConsoleUtils::remainingTime_data()
{
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("destroy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // The same blue that remainingTime() puts in the colour before the call. Rows expecting it
    // prove that the formatter leaves the caller's colour alone when plenty of time is left.
    const QColor untouched(Qt::blue);
    const QColor warning(0xff, 0xaa, 0x00);
    const QColor error(0xff, 0x00, 0x00);
    // Must stay equal to the literal 1000000 that remainingTime() passes as the current time.
    const qint64 now = 1000000;
    // 90000 s is 86400 + 3600, so one day and one hour.
    QTest::newRow("a day and an hour") << now + 90000 << qint64(0) << "1d1h" << warning;
    // With no whole hour left over, the hour part is dropped instead of shown as "0h".
    QTest::newRow("exactly two days") << now + 2 * 86400 << qint64(0) << "2d" << warning;
    QTest::newRow("plenty of days") << now + 10 * 86400 + 7200 << qint64(0) << "10d2h" << untouched;
    // The extra 7200 s are two hours, shown in the row above as "10d2h" but left out once the days
    // reach three digits.
    QTest::newRow("a hundred days: no hours") << now + 100 * 86400 + 7200 << qint64(0) << "100d" << untouched;
    // Below one day the colour turns from warning to error and only the largest unit is shown,
    // rounded down: 7300 s is 2 h and 100 s, giving "2h", and 3599 s gives "59m".
    QTest::newRow("hours") << now + 7300 << qint64(0) << "2h" << error;
    QTest::newRow("minutes") << now + 3599 << qint64(0) << "59m" << error;
    // An end equal to now still counts as running. Expiry starts one second later, as the rows
    // with now - 1 show.
    QTest::newRow("just now") << now << qint64(0) << "0m" << error;
    // A destroy time equal to now already counts as destroyed, unlike an end time equal to now.
    QTest::newRow("destroyed") << now - 1 << now << "gone" << QColor(Qt::darkGray);
    QTest::newRow("days to destroy") << now - 1 << now + 2 * 86400 + 5 << "destroyed in 2 days" << QColor(Qt::gray);
    // The time to destruction is rounded down as well: 5000 s is 1 h and 1400 s, giving 1h, and
    // the 59 s of the next row give 0m.
    QTest::newRow("hours to destroy") << now - 1 << now + 5000 << "destroyed in 1h" << QColor(Qt::gray);
    QTest::newRow("minutes to destroy") << now - 1 << now + 59 << "destroyed in 0m" << QColor(Qt::gray);
}

void TestConsoleUtils::remainingTime()
{
    QFETCH(qint64, end);
    QFETCH(qint64, destroy);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    TempAppFolder folder;
    QFile theme(folder.filePath("theme.ini"));
    QVERIFY(theme.open(QIODevice::WriteOnly));
    // One colour is written without the leading # and one with it, so both spellings have to be
    // read.
    theme.write("[QssColor]\nwarning_color=FFAA00\nerror_color=#FF0000\n");
    // Closing flushes the text to disk before init() is given the file by name.
    theme.close();
    RodeResourceConfig::getInstance()->init(theme.fileName());
    TimeTexts texts;
    QCoreApplication::installTranslator(&texts);

    QString shown;
    QColor drawn(Qt::blue);
    formatRemainingTime(1000000, end, destroy, shown, drawn);
    // Taken off before the comparisons, because a failing QCOMPARE returns from the function at
    // once.
    QCoreApplication::removeTranslator(&texts);
    QCOMPARE(shown, text);
    QCOMPARE(drawn, color);
}

void TestConsoleUtils::remainingTimeInEnglish_data()
{
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("destroy");
    // The time-left column's text, or an expired tile's lines.
    QTest::addColumn<QStringList>("lines");
    const qint64 now = 1000000;
    QTest::newRow("a day and an hour") << now + 90000 << qint64(0) << QStringList{"1 d 1 h"};
    QTest::newRow("two days") << now + 2 * 86400 << qint64(0) << QStringList{"2 d"};
    // The qint64 cast is needed: 26677 * 86400 is 2304892800, more than a 32-bit int can hold. The
    // extra 3600 s would be one hour, which is left out at this many days.
    QTest::newRow("decades") << now + 26677 * qint64(86400) + 3600 << qint64(0) << QStringList{"26677 d"};
    // One phrase, with its value.
    QTest::newRow("expired, deleted later") << now - 1 << now + 5 * 86400 + 5
                                            << QStringList{"Expired, data kept", "Data deleted in 5 d"};
    QTest::newRow("expired, deleted") << now - 1 << now << QStringList{"Expired, data deleted"};
}

void TestConsoleUtils::remainingTimeInEnglish()
{
    QFETCH(qint64, end);
    QFETCH(qint64, destroy);
    QFETCH(QStringList, lines);
    TempAppFolder folder;
    QTranslator english;
    // Stops the row if the translation is not in the program's resources; otherwise the comparison
    // would fail on untranslated keys and hide the cause.
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    QString shown;
    QColor drawn;
    formatRemainingTime(1000000, end, destroy, shown, drawn);
    // An expired row is checked through expiredTileLines(), a running one through the single text
    // from formatRemainingTime(). The limit is the same 1000000 that both calls take as now.
    const QStringList got = end < 1000000 ? expiredTileLines(1000000, end, destroy) : QStringList{shown};
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(got, lines);
}

void TestConsoleUtils::expiredTileRows_data()
{
    QTest::addColumn<QStringList>("lines");
    // The row's room: the width of this text, less one pixel when narrower is set.
    QTest::addColumn<QString>("roomOf");
    QTest::addColumn<bool>("narrower");
    // The rows; those that do not fit are these rows cut short and ended in "…".
    QTest::addColumn<QStringList>("rows");
    const QStringList deleted{"Expired, data deleted"};
    const QStringList kept{"Expired, data kept", "Data deleted in 5 d"};
    QTest::newRow("lone line that fits") << deleted << deleted.first() << false << deleted;
    QTest::newRow("lone line goes on over the second row")
        << deleted << deleted.first() << true << QStringList{"Expired, data", "deleted"};
    // A single word has no place to break, so it stays on one row and is cut. remainder and
    // ellipsis are checked by expiredTileRows().
    QTest::newRow("lone word too long") << QStringList{"Deleted"} << "Deleted" << true << QStringList{"Deleted"};
    QTest::newRow("two lines that fit") << kept << kept.last() << false << kept;
    // The first line is one pixel too wide here, but it is cut and not wrapped, since the second
    // row belongs to the second line.
    QTest::newRow("two lines keep their rows") << kept << kept.first() << true << kept;
}

void TestConsoleUtils::expiredTileRows()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, roomOf);
    QFETCH(bool, narrower);
    QFETCH(QStringList, rows);
    const QFontMetrics metrics(QGuiApplication::font());
    // The room is measured with the very font passed to the function, so the rows do not depend on
    // which fonts the machine has.
    const int room = metrics.horizontalAdvance(roomOf) - (narrower ? 1 : 0);
    // The leading :: is needed, as this member function has the same name and would hide the free
    // one.
    const QStringList got = ::expiredTileRows(lines, metrics, room);
    // Checked first, so that got.at(i) stays in range in the loop.
    QCOMPARE(got.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY2(metrics.horizontalAdvance(got.at(i)) <= room, qPrintable(got.at(i)));
        // A row that differs must be a cut one: it ends in the ellipsis, and what stands before it
        // is the start of the expected row. "Dele…" would pass for "Deleted", because chopping one
        // character leaves "Dele".
        if (got.at(i) != rows.at(i)) {
            QVERIFY2(got.at(i).endsWith(QChar(0x2026)), qPrintable(got.at(i)));
            QVERIFY(rows.at(i).startsWith(got.at(i).chopped(1)));
        }
    }
}

// Apart from the empty text, each rejected row breaks one rule only, either the length of 11 or
// the leading 1, so a failure points at the rule that was lost.
void TestConsoleUtils::phoneNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("11 digits starting with 1") << "13800138000" << true;
    QTest::newRow("10 digits") << "1380013800" << false;
    QTest::newRow("starting with 2") << "23800138000" << false;
    QTest::newRow("12 digits") << "138001380000" << false;
    QTest::newRow("empty") << "" << false;
}

void TestConsoleUtils::phoneNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isPhoneNumber(text), valid);
}

void TestConsoleUtils::rand15MatchesFifteenBitSemantics()
{
    Rand15 generator(1);
    // The first five values that the Microsoft C runtime's rand() gives for seed 1. A change to
    // the generator's constants or to its seeding shows up here.
    const QList<int> expected{41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        QCOMPARE(generator.next(), value);
    // A pick over many phones neither overflows nor leaves 0..n.
    Rand15 picker(12345);
    // 200000 is far above 32767, the largest 15-bit value, so the index has to be scaled up, and
    // 32767 * 200000 does not fit a 32-bit int. The upper bound is inclusive: a caller indexing a
    // list has to pass its last index, not its size.
    for (int i = 0; i < 2000; ++i) {
        const int index = picker.scaledIndex(200000);
        QVERIFY(index >= 0 && index <= 200000);
    }
}

void TestConsoleUtils::randomStringSameWithinSecond()
{
    const QByteArray a = randomString(8);
    const QByteArray b = randomString(8);
    const QByteArray c = randomString(8);
    QCOMPARE(a.size(), 8);
    // The string repeats within one second. The three calls take far less than that, so a change
    // of second can fall between only one neighbouring pair, and the other pair must match.
    // Callers cannot count on two quick calls giving different strings.
    QVERIFY(a == b || b == c);
    for (char ch : a)
        QVERIFY(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").contains(ch));
    QVERIFY(randomString(0).isEmpty());
}

void TestConsoleUtils::instanceSuffixFollowsMultiOpenOnceSet()
{
    TempAppFolder folder;
    // Needs a process in which no suffix has been made yet, because a suffix, once made, stays. An
    // earlier test that switched multi_open on would break this line.
    QCOMPARE(instanceSuffix(), QString());
    RodeConfig::getInstance()->setRodeConfig("debug", "multi_open", true);
    const QString suffix = instanceSuffix();
    QCOMPARE(suffix.size(), 8);
    RodeConfig::getInstance()->setRodeConfig("debug", "multi_open", false);
    // Switching the setting off again does not take the suffix back, and the value is the same
    // one, not a new draw.
    QCOMPARE(instanceSuffix(), suffix);
}

void TestConsoleUtils::strayConfigFilesByNameOnly()
{
    TempAppFolder folder;
    // A program folder whose own path holds the word must not lose its other files.
    const QString app = folder.filePath("myconfig.ini.d");
    QVERIFY(QDir().mkpath(app + "/sub"));
    AppFolder::setOverride(app);
    // Three names contain "config.ini" without being equal to it, and these must go: a suffix, a
    // prefix and a hidden file. The copy in sub has to stay, since only the folder itself is
    // cleared.
    for (const char *name : {"config.ini", "config.ini.bak", "old_config.ini", ".config.ini.swp", "other.txt", "sub/config.ini.bak"})
        touch(app + QLatin1Char('/') + QLatin1String(name));
    removeStrayConfigFiles();
    // Without QDir::Hidden a leftover ".config.ini.swp" would not be listed on Unix, and the check
    // would pass although the file is still there.
    QStringList left = QDir(app).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({"config.ini", "other.txt"}));
    QVERIFY(QFile::exists(app + "/sub/config.ini.bak"));
}

void TestConsoleUtils::openLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("invoked");
    // Without a colon no page is named, and nothing is invoked even for a logged-in user.
    QTest::newRow("shop without page") << "link://2" << true << "";
    // Page 0 opens without a login, while page 3 needs one, as the next two rows show.
    QTest::newRow("shop page 0 without login") << "link://2:0" << false << "jump:0";
    QTest::newRow("shop page 3 without login") << "link://2:3" << false << "";
    QTest::newRow("shop page 3 logged in") << "link://2:3" << true << "jump:3";
    QTest::newRow("panel 1") << "link://1" << false << "select:1";
    // Text that is no number ends up as panel 0; the link is not dropped.
    QTest::newRow("not a number") << "link://abc" << false << "select:0";
    QTest::newRow("empty page is 0") << "link://2:" << false << "jump:0";
}

void TestConsoleUtils::openLink()
{
    QFETCH(QString, link);
    QFETCH(bool, loggedIn);
    QFETCH(QString, invoked);
    if (loggedIn)
        ConsoleServices::setInstance(new LoggedIn);
    ServiceRecorder recorder;
    auto *bus = MessageCenter::defaultCenter();
    // Both services are registered before the link is opened. The log is compared right after the
    // call with no event loop in between, so the services have to be invoked synchronously.
    bus->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onJump", &recorder);
    bus->registerModuleServiceMessage("SELECT_PANEL", "onSelect", &recorder);
    openLinkUrl(link);
    // The whole log is compared, so a second or an unexpected call fails the row too.
    QCOMPARE(recorder.log, invoked.isEmpty() ? QStringList() : QStringList{invoked});
}

// Windows are listed from the top down, and the walk ends at the stop window. The rows are built
// around the rectangle that obscured() tests, x 100 to 299 and y 100 to 199.
void TestConsoleUtils::obscured_data()
{
    QTest::addColumn<QList<StackedWindow>>("windows");
    QTest::addColumn<quintptr>("stop");
    QTest::addColumn<bool>("result");

    StackedWindow whole = covering(1, QRect(50, 50, 400, 300));
    // Reaches x 199 and so covers the left half of the tested rectangle; the next one starts at x
    // 200 and covers the rest. Only the union of the two hides it.
    StackedWindow left = covering(2, QRect(0, 0, 200, 400));
    StackedWindow right = covering(3, QRect(200, 0, 400, 400));

    QTest::newRow("bare desktop") << QList<StackedWindow>() << quintptr(0) << false;
    QTest::newRow("one window over all") << QList<StackedWindow>{whole} << quintptr(0) << true;
    QTest::newRow("half covered") << QList<StackedWindow>{left} << quintptr(0) << false;
    QTest::newRow("two halves") << QList<StackedWindow>{left, right} << quintptr(0) << true;
    // The right half lies below the stop window and must not count, so only the left half is
    // covered.
    QTest::newRow("stop window above the cover") << QList<StackedWindow>{left, covering(9, QRect()), right} << quintptr(9) << false;
    // Each copy would cover the rectangle by itself and differs from whole in one flag, so a
    // single kind that is no longer skipped turns the result to true.
    StackedWindow hidden = whole;
    hidden.visible = false;
    StackedWindow minimized = whole;
    minimized.minimized = true;
    StackedWindow own = whole;
    own.ownProcess = true;
    StackedWindow through = whole;
    through.clickThrough = true;
    StackedWindow clear = whole;
    clear.fullyTransparent = true;
    QTest::newRow("skipped kinds") << QList<StackedWindow>{hidden, minimized, own, through, clear} << quintptr(0) << false;
    StackedWindow emptyShape = whole;
    emptyShape.hasRegion = true;
    QTest::newRow("empty shape skipped") << QList<StackedWindow>{emptyShape} << quintptr(0) << false;
    // The region is relative to the window's corner: moved by (100, 100) it is exactly the tested
    // rectangle. Read as screen coordinates it would end at y 99 and miss, and the window's own 10
    // by 10 rectangle would be too small.
    StackedWindow shaped = covering(4, QRect(100, 100, 10, 10));
    shaped.hasRegion = true;
    shaped.region = QRegion(0, 0, 200, 100);
    QTest::newRow("shape placed at the window") << QList<StackedWindow>{shaped} << quintptr(0) << true;

    // A reparenting window manager stacks frames; the console knows its own
    // window, which sits inside one of them.
    const QRect phoneArea(0, 0, 600, 400);
    const StackedWindow console = FakeDesktopWindows::framed(50, 9, QRect(0, 0, 800, 600), true);
    const StackedWindow phoneA = FakeDesktopWindows::framed(51, 61, phoneArea);
    const StackedWindow phoneB = FakeDesktopWindows::framed(52, 62, phoneArea.translated(10, 10));
    // The stop value 9 is the window inside frame 50, so the frame has to be recognised by its
    // content before the phone windows below it are counted.
    QTest::newRow("frames: console raised over phone windows")
        << QList<StackedWindow>{console, phoneA, phoneB} << quintptr(9) << false;
    QTest::newRow("frames: phone window over the console")
        << QList<StackedWindow>{phoneA, console, phoneB} << quintptr(9) << true;
    QTest::newRow("frames: stop named by its frame")
        << QList<StackedWindow>{console, phoneA} << quintptr(50) << false;
}

void TestConsoleUtils::obscured()
{
    QFETCH(QList<StackedWindow>, windows);
    QFETCH(quintptr, stop);
    QFETCH(bool, result);
    auto *desktop = new FakeDesktopWindows;
    desktop->setWindows(windows);
    DesktopWindows::setInstance(desktop);
    QCOMPARE(isRectObscured(QRect(100, 100, 200, 100), stop), result);
}

void TestConsoleUtils::offScreenAndSmallScreen()
{
    // The corners are swapped, which gives a width of 5 - 10 + 1 = -4. Such a rectangle counts as
    // off screen and as obscured.
    QVERIFY(isRectOffScreen(QRect(QPoint(10, 10), QPoint(5, 20))));
    QVERIFY(isRectObscured(QRect(QPoint(10, 10), QPoint(5, 20)), 0));
    QVERIFY(isRectOffScreen(QRect(50000, 50000, 10, 10)));
    // True here means that nothing of the rectangle can be seen, not that a window lies over it.
    QVERIFY(isRectObscured(QRect(50000, 50000, 10, 10), 0));
    QVERIFY(!isRectOffScreen(QRect(10, 10, 10, 10)));
    const QRect screen = QGuiApplication::screens().first()->geometry();
    // The shorter side decides, so a screen turned to portrait gives the same answer.
    QCOMPARE(isSmallScreen(), qMin(screen.width(), screen.height()) <= 800);
}

void TestConsoleUtils::storagePhone()
{
    Phone special{5, 3};
    Phone down{1, 0};
    Phone lent{0, 3};
    Phone good{0, 1};
    Phone later{0, 0};
    QList<QList<Phone *>> groups{{&down, &lent}, {&good, &later}};
    // The special phone wins as it is, with a status and an auth value that rule out the phones in
    // the groups.
    QCOMPARE(chooseStoragePhone<Phone>(&special, groups), &special);
    // down falls out by its status 1 and lent by its auth 3. Both phones of the second group would
    // do, and the first in list order is taken.
    QCOMPARE(chooseStoragePhone<Phone>(nullptr, groups), &good);
    // With no usable phone the result is null, which a caller has to check.
    QCOMPARE(chooseStoragePhone<Phone>(nullptr, {{&down, &lent}}), static_cast<Phone *>(nullptr));
}

// Creates a GUI application, which the font metrics and the screen tests need.
QTEST_MAIN(TestConsoleUtils)
#include "tst_consoleutils.moc"
