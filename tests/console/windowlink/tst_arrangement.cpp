/*
 * Tests the arrangement of phone windows on two levels. The table tests call ArrangementGeometry
 * directly and compare plans, cell positions, screen choice and border checks. The run tests go
 * through the console's real servers: init() sets up a fresh folder, platform, phone model and
 * server suffix, then a test lists its monitors, saves its settings, opens fake windows and lets
 * one of them send "doarrangevms". Monitors and settings have to be in place before that request.
 * Once the manager is idle again, the windows' frames and the pushes they received show what the
 * run did.
 */
#include "windowlink/ArrangementGeometry.h"
#include "windowlink/ClientManager.h"
#include "windowlink/OptimizationManager.h"
#include "windowlink/WindowLinkProtocol.h"
#include "windowlink/ZadezElientThread2.h"
#include "platform/UserLocalServer.h"

#include "FakePhoneWindow.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "UnixSocketFiles.h"
#include "WindowLinkFixture.h"
#include "bus/MessageCenter.h"
#include "config/DororOdirireConfig.h"
#include "console/phone_model/FakePhoneModelPeers.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace windowlinktest;
using ArrangementGeometry::Plan;

// QTest::addColumn() and QFETCH carry these two structs through QVariant, which needs them
// declared as metatypes. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(ArrangementGeometry::Plan)
Q_DECLARE_METATYPE(DororOdirireConfigInfo)

namespace {
// Starts from the default settings and overwrites the named fields, so a table row shows just what
// differs from the defaults. Keys have to be spelt as in the chain below: text that matches none
// of them is written to offsetY.
DororOdirireConfigInfo settings(std::initializer_list<std::pair<const char *, int>> values)
{
    DororOdirireConfigInfo info;
    for (const auto &value : values) {
        const QByteArray key(value.first);
        qint32 *field = key == "type" ? &info.type
            : key == "autoSeparate"   ? &info.autoSeparate
            : key == "autoSize"       ? &info.autoSize
            : key == "vmPeerLine"     ? &info.vmPeerLine
            : key == "separateX"      ? &info.separateX
            : key == "separateY"      ? &info.separateY
            : key == "width"          ? &info.width
            : key == "height"         ? &info.height
            : key == "autoStart"      ? &info.autoStart
            : key == "autoOffset"     ? &info.autoOffset
            : key == "startX"         ? &info.startX
            : key == "startY"         ? &info.startY
            : key == "offsetX"        ? &info.offsetX
                                      : &info.offsetY;
        *field = value.second;
    }
    return info;
}

// Flattens a plan into one string, so that a single QCOMPARE covers every field and a failure
// prints both plans in full. The kind appears as its enum number: the rows expect 0 for a cascade,
// 1 for a plain grid, 2 for a grid with gaps or a fixed size, and 3 for an unknown type.
QString describe(const Plan &plan)
{
    return QStringLiteral("kind %1 start %2,%3 step %4,%5 row %6 gaps %7,%8 size %9x%10")
        .arg(plan.kind)
        .arg(plan.start.x())
        .arg(plan.start.y())
        .arg(plan.step.x())
        .arg(plan.step.y())
        .arg(plan.perRow)
        .arg(plan.gapX)
        .arg(plan.gapY)
        .arg(plan.width)
        .arg(plan.height);
}

// Another start of a phone's window as the console sees it: a process of its
// own links its push channel, names the phone when asked, and ends (it found
// the running window). True once it has answered and ended.
bool arrangementSecondStartLinks(const QString &suffix, const QByteArray &uuid)
{
    // Path, question and answer are built before the fork, so the child finds them ready in its
    // copy of the memory.
    const QByteArray path = QFile::encodeName(UserLocalServer::socketPath(WindowLinkProtocol::pushServerName(suffix)));
    const QByteArray question = WindowLinkProtocol::consoleEnd().toUtf8();
    const QByteArray answer = uuid + WindowLinkProtocol::clientEnd().toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the parent has threads.
        const int fd = connectUnixSocket(QString::fromLocal8Bit(path));
        // Each failure in the child has its own exit code: 2 for no connection, 3 for a connection
        // that ended or failed before the question was complete, 4 for a short write. _exit()
        // skips the exit handlers and static destructors copied from the parent.
        if (fd < 0)
            ::_exit(2);
        char asked[256];
        // A stream socket may deliver the question in pieces, so the bytes are gathered and
        // searched again after each read. A full buffer without the question also ends the loop.
        size_t got = 0;
        while (got < sizeof asked) {
            const ssize_t n = ::read(fd, asked + got, sizeof asked - got);
            if (n <= 0)
                ::_exit(3);
            got += size_t(n);
            if (QByteArray::fromRawData(asked, int(got)).contains(question))
                break;
        }
        ::_exit(::write(fd, answer.constData(), size_t(answer.size())) == answer.size() ? 0 : 4);
    }
    if (child < 0)
        return false;
    // The servers live in this same process, so a blocking waitpid() would keep them from serving
    // the child. WNOHANG together with qWait() keeps the event loop turning between looks.
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < TestWaits::reply)
        QTest::qWait(10);
    // Still running at the deadline: the child is killed and then waited for, so that it is not
    // left behind as a zombie.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Builds a plan for the geometry tables. Start and step keep the defaults of Plan, and the default
// size of -1 by -1 stands for a width taken from the area and a height that follows from it.
Plan makePlan(Plan::Kind kind, int perRow, int gapX = 0, int gapY = 0, int width = -1, int height = -1)
{
    Plan plan;
    plan.kind = kind;
    plan.perRow = perRow;
    plan.gapX = gapX;
    plan.gapY = gapY;
    plan.width = width;
    plan.height = height;
    return plan;
}
} // namespace

// Answers "switchnext" as the phone page does: the next phone is p5.
class ArrangementSwitchService : public QObject
{
    Q_OBJECT
public:
    ArrangementSwitchService()
    {
        // The service is registered under a method name given as text, so that text, the name of
        // next() and its Q_INVOKABLE mark have to change together. An instance has to be alive
        // while a window sends "switchnext".
        MessageCenter::defaultCenter()->registerModuleServiceMessage("PREV_QUERY_NEXT_INFO", "next", this);
    }
    ~ArrangementSwitchService() override
    {
        MessageCenter::defaultCenter()->unregisterModuleServiceMessage("PREV_QUERY_NEXT_INFO");
    }
    Q_INVOKABLE QVariant next(QVariant *) { return QStringList{"p5", "NEXT"}; }
};

// The arrangement of phone windows: its arithmetic as tables, and whole runs
// against fake windows that answer and move as phone windows do.
class TestArrangement : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs each function with the one of the same name ending in _data and runs it once
    // for each row.
    void plans_data();
    void plans();
    void positions_data();
    void positions();
    void screenOfAWindow_data();
    void screenOfAWindow();
    void overBorder();

    // Qt Test calls init() and cleanup() around each test function and also around each data row,
    // so even the arithmetic tables run with freshly started servers.
    void init();
    void cleanup();
    void gridOverTwoScreens();
    void troubledWindowsAreLeftOut();
    void cascadeKeepsTheGapOfAGoneWindow();
    void fixedSizeGridReportsOverBorder();
    void secondRequestWhileBusyIsIgnored();
    void noWindowsIsDoneAtOnce();
    void switchedWindowIsArranged();

private:
    // Opens a registered window and gives it its starting frame; null when it could not be linked,
    // so callers check the result before using it.
    std::unique_ptr<FakePhoneWindow> open(const QString &uuid, const QRect &frame, bool minimised = false);
    void saveSettings(const DororOdirireConfigInfo &info);
    // Runs the arrangement as a window's "doarrangevms" does and waits for its end.
    bool arrangeAndWait(FakePhoneWindow &asker, int timeoutMs = TestWaits::reply);
    // Looked up on each call, because cleanup() releases ClientManager after each round and a kept
    // pointer would outlive it.
    OptimizationManager *manager() { return ClientManager::getInstance()->optimizationManager(); }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    FakePhoneModelPeers *m_modelPeers = nullptr;
    QString m_suffix;
};

void TestArrangement::plans_data()
{
    QTest::addColumn<DororOdirireConfigInfo>("info");
    QTest::addColumn<QString>("plan");

    QTest::newRow("defaults: grid, four a row")
        << DororOdirireConfigInfo() << "kind 1 start 0,0 step 0,0 row 4 gaps 0,0 size -1x-1";
    QTest::newRow("vmPeerLine 0 taken as 4")
        << settings({ { "vmPeerLine", 0 } }) << "kind 1 start 0,0 step 0,0 row 4 gaps 0,0 size -1x-1";
    QTest::newRow("vmPeerLine negative taken as 4")
        << settings({ { "vmPeerLine", -3 } }) << "kind 1 start 0,0 step 0,0 row 4 gaps 0,0 size -1x-1";
    // autoSize alone is enough for kind 2. separateX is 9 here but has no effect while
    // autoSeparate is off, and 180x320 comes from the default width and height.
    QTest::newRow("fixed size without gaps")
        << settings({ { "autoSize", 1 }, { "vmPeerLine", 3 }, { "separateX", 9 } })
        << "kind 2 start 0,0 step 0,0 row 3 gaps 0,0 size 180x320";
    QTest::newRow("gaps, height follows")
        << settings({ { "autoSeparate", 1 }, { "separateX", 6 }, { "separateY", 8 } })
        << "kind 2 start 0,0 step 0,0 row 4 gaps 6,8 size -1x-1";
    // The gaps of 4 are the defaults of separateX and separateY, which count once autoSeparate is
    // on.
    QTest::newRow("gaps and fixed size")
        << settings({ { "autoSeparate", 1 }, { "autoSize", 1 }, { "width", 200 }, { "height", 350 } })
        << "kind 2 start 0,0 step 0,0 row 4 gaps 4,4 size 200x350";
    // Without autoOffset the offsets 77 and 5 are ignored, and without autoStart so is startX.
    QTest::newRow("cascade: 20 px steps whatever the offsets")
        << settings({ { "type", 1 }, { "offsetX", 77 }, { "offsetY", 5 }, { "startX", 30 } })
        << "kind 0 start 0,0 step 20,20 row 4 gaps 0,0 size -1x-1";
    // Only the offsets lose their sign: -25 becomes a step of 25, while the start keeps its -10.
    QTest::newRow("cascade: own start, absolute offsets")
        << settings({ { "type", 1 },
                      { "autoStart", 1 },
                      { "startX", 30 },
                      { "startY", -10 },
                      { "autoOffset", 1 },
                      { "offsetX", -25 },
                      { "offsetY", 15 } })
        << "kind 0 start 30,-10 step 25,15 row 4 gaps 0,0 size -1x-1";
    QTest::newRow("unknown type") << settings({ { "type", 2 } })
                                  << "kind 3 start 0,0 step 0,0 row 4 gaps 0,0 size -1x-1";
}

void TestArrangement::plans()
{
    QFETCH(DororOdirireConfigInfo, info);
    QFETCH(QString, plan);
    QCOMPARE(describe(ArrangementGeometry::planFor(info)), plan);
}

void TestArrangement::positions_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QList<QPoint>>("firstRow"); // columns 0, 1, 2 …
    QTest::addColumn<QList<QPoint>>("secondRow"); // its first cells, rowTop 500 where it applies

    // Index i lands at the area's corner plus the start plus i steps. For index 2 that is 100 + 5
    // + 2 × 20 = 145 and 50 + 7 + 2 × 30 = 117.
    Plan cascade;
    cascade.kind = Plan::Cascade;
    cascade.start = QPoint(5, 7);
    cascade.step = QPoint(20, 30);
    // Cascade: firstRow holds the positions of indexes 0, 1, 2.
    QTest::newRow("cascade from a start")
        << QRect(100, 50, 1920, 1040) << cascade << QList<QPoint> { { 105, 57 }, { 125, 87 }, { 145, 117 } }
        << QList<QPoint>();
    // The second row starts at 50 + 500 = 550, as a plain grid puts no gap below the row above.
    QTest::newRow("grid: a 1920 area gives 480 columns")
        << QRect(100, 50, 1920, 1040) << makePlan(Plan::Grid, 4)
        << QList<QPoint> { { 100, 50 }, { 580, 50 }, { 1060, 50 }, { 1540, 50 } }
        << QList<QPoint> { { 100, 550 }, { 580, 550 } };
    // The width counts as 1281, so a column is 427 wide and the second starts at -1280 + 427 =
    // -853. Dividing 1280 instead would give 426 and a cell one pixel off.
    QTest::newRow("grid: three a row on 1280")
        << QRect(-1280, 0, 1280, 1000) << makePlan(Plan::Grid, 3)
        << QList<QPoint> { { -1280, 0 }, { -853, 0 }, { -426, 0 } } << QList<QPoint> { { -1280, 500 } };
    // (1921 - 3 * 7) / 4 = 475 wide, each column 482 further.
    QTest::newRow("gaps, height follows")
        << QRect(0, 0, 1920, 1040) << makePlan(Plan::GridSeparated, 4, 7, 9)
        << QList<QPoint> { { 0, 0 }, { 482, 0 }, { 964, 0 }, { 1446, 0 } } << QList<QPoint> { { 0, 509 } };
    // Columns advance by 180 + 4 = 184 and rows by 320 + 6 = 326, which gives 20 + 326 = 346. The
    // measured row height of 500 plays no part, because the height is fixed.
    QTest::newRow("fixed size") << QRect(10, 20, 1920, 1040)
                                << makePlan(Plan::GridSeparated, 4, 4, 6, 180, 320)
                                << QList<QPoint> { { 10, 20 }, { 194, 20 }, { 378, 20 }, { 562, 20 } }
                                << QList<QPoint> { { 10, 346 }, { 194, 346 } };
}

void TestArrangement::positions()
{
    QFETCH(QRect, area);
    QFETCH(Plan, plan);
    QFETCH(QList<QPoint>, firstRow);
    QFETCH(QList<QPoint>, secondRow);
    // Picks the position function that suits the plan. A cascade has no rows, so the column serves
    // as its index. A fixed height gives the row's top by arithmetic, while other grids need the
    // top worked out from the height of the row before: 0 for the first row, then 500 plus the
    // plan's vertical gap, such as 509 for a gap of 9.
    auto cell = [&](int column, int row) {
        if (plan.kind == Plan::Cascade)
            return ArrangementGeometry::cascadePosition(area, plan, column);
        if (plan.height >= 1)
            return ArrangementGeometry::fixedPosition(area, plan, column, row);
        return ArrangementGeometry::gridPosition(
            area, plan, column, row == 0 ? 0 : ArrangementGeometry::nextRowTop(plan, 0, 500));
    };
    for (int column = 0; column < firstRow.size(); ++column)
        QCOMPARE(cell(column, 0), firstRow.at(column));
    for (int column = 0; column < secondRow.size(); ++column)
        QCOMPARE(cell(column, 1), secondRow.at(column));
}

// The expected number is an index into the list of areas as given, not a position from left to
// right.
void TestArrangement::screenOfAWindow_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("screen");

    // Listed right one first; the left one starts at 0.
    QTest::newRow("inside the right screen") << QRect(2000, 100, 300, 600) << 0;
    QTest::newRow("inside the left screen") << QRect(10, 10, 300, 600) << 1;
    // The frame covers x 1800 to 2099: 120 pixels lie on the left screen and 180 on the right. The
    // next row starts at 1700, which turns this into 220 against 80.
    QTest::newRow("mostly on the right") << QRect(1800, 100, 300, 600) << 0;
    QTest::newRow("mostly on the left") << QRect(1700, 100, 300, 600) << 1;
    QTest::newRow("off screen, nearest the left") << QRect(-900, 2000, 300, 600) << 1;
    QTest::newRow("off screen, nearest the right") << QRect(4000, 300, 300, 600) << 0;
}

void TestArrangement::screenOfAWindow()
{
    QFETCH(QRect, frame);
    QFETCH(int, screen);
    const QList<QRect> areas { QRect(1920, 0, 1280, 1000), QRect(0, 0, 1920, 1040) };
    QCOMPARE(ArrangementGeometry::areaForFrame(frame, areas), screen);
    // leftToRight() returns indexes into the list too, so { 1, 0 } means the second entry lies
    // leftmost. With no areas at all, areaForFrame() gives -1.
    QCOMPARE(ArrangementGeometry::leftToRight(areas), (QList<int> { 1, 0 }));
    QCOMPARE(ArrangementGeometry::areaForFrame(frame, {}), -1);
}

void TestArrangement::overBorder()
{
    // Widths and heights count one more than the area.
    const QRect area(100, 0, 1000, 800);
    // The limits are 100 + 1001 = 1101 across and 801 down. A corner exactly on them still counts
    // as inside, and one pixel more in either direction is over.
    QVERIFY(!ArrangementGeometry::cascadeOverBorder(area, QPoint(1101, 801)));
    QVERIFY(ArrangementGeometry::cascadeOverBorder(area, QPoint(1102, 10)));
    QVERIFY(ArrangementGeometry::cascadeOverBorder(area, QPoint(110, 802)));
    const Plan grid = makePlan(Plan::Grid, 4);
    // For a plain grid the last argument is the measured bottom of the row, held against the same
    // limit of 801.
    QVERIFY(!ArrangementGeometry::rowOverBorder(area, grid, 0, 801));
    QVERIFY(ArrangementGeometry::rowOverBorder(area, grid, 0, 802));
    // Fixed rows: the next row's top, (h + gy) × (r + 1).
    const Plan fixed = makePlan(Plan::GridSeparated, 4, 4, 4, 180, 396);
    // Row 1 gives (396 + 4) × 2 = 800, within 801, and row 2 gives 1200. The last argument is 0 in
    // both calls, so the result rests on the row number alone.
    QVERIFY(!ArrangementGeometry::rowOverBorder(area, fixed, 1, 0));
    QVERIFY(ArrangementGeometry::rowOverBorder(area, fixed, 2, 0));
    // Seven windows at four a row make two rows, the last one holding three.
    QCOMPARE(ArrangementGeometry::rowCount(7, 4), 2);
    QCOMPARE(ArrangementGeometry::rowSize(7, 4, 1), 3);
    QCOMPARE(ArrangementGeometry::rowCount(0, 4), 0);
}

void TestArrangement::init()
{
    // Process id and round make up the suffix, so neither test runs side by side nor successive
    // rounds meet on the same server sockets.
    static int round = 0;
    m_suffix = QStringLiteral("ar%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    m_folder = std::make_unique<TempAppFolder>();
    m_folder->writeFile(QStringLiteral("config.ini"), QByteArray());
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_modelPeers = new FakePhoneModelPeers;
    PhoneModelPeers::setInstance(m_modelPeers);
    // Adds to the p1 to p3 that loadPhones() brings along, so that the largest test has a phone
    // for each of its eight windows.
    loadPhones({ "p4", "p5", "p6", "p7", "p8", "p9" });
    QVERIFY(ClientManager::getInstance()->startServers(m_suffix));
    // A row gives up on windows that do not report; those that do report
    // must never be given up on, however slow the machine.
    manager()->setRowWait(TestWaits::reply);
}

void TestArrangement::cleanup()
{
    // The window link goes first, while the peers, platform and folder set up by init() are still
    // in place. The windows a test opened are locals and are gone by now.
    releaseWindowLink();
    PhoneModelPeers::setInstance(nullptr);
    m_platform.reset();
    m_folder.reset();
}

std::unique_ptr<FakePhoneWindow> TestArrangement::open(const QString &uuid, const QRect &frame,
                                                       bool minimised)
{
    // openWindow() returns once the push channel is filed, so the console can reach the window by
    // the time it gets its frame.
    auto window = openWindow(m_suffix, uuid);
    if (window)
        window->setFrame(frame, minimised);
    return window;
}

void TestArrangement::saveSettings(const DororOdirireConfigInfo &info)
{
    // Saving works on a copy, as the caller's settings are const. A failing QVERIFY returns from
    // this helper only: the test is marked as failed but its function goes on.
    DororOdirireConfigInfo copy = info;
    QVERIFY(DororOdirireConfig::get()->saveConfig(copy));
}

bool TestArrangement::arrangeAndWait(FakePhoneWindow &asker, int timeoutMs)
{
    // The window already holds the reply to its registration and perhaps earlier ones, so the
    // count is taken before sending and exactly one more is awaited.
    const int answers = asker.answers().size();
    asker.sendRequest(QStringLiteral("doarrangevms"));
    if (!QTest::qWaitFor([&] { return asker.answers().size() == answers + 1; }, TestWaits::reply))
        return false;
    // The run starts once the reply is on its way.
    return QTest::qWaitFor([&] { return !manager()->isBusy(); }, timeoutMs);
}

void TestArrangement::gridOverTwoScreens()
{
    // The right screen is listed first; the left one is laid out first.
    m_platform->monitorList = { MonitorRecord { 2, true, true, 1280, 1280, QRect(1920, 0, 1280, 1000) },
                                MonitorRecord { 1, true, true, 1920, 1920, QRect(0, 0, 1920, 1040) } };
    saveSettings(DororOdirireConfigInfo());
    std::vector<std::unique_ptr<FakePhoneWindow>> left;
    // The frames start at x 50 to 110, all on the left screen. Seven windows at four a row fill
    // one row and leave three for the second.
    for (const char *uuid : { "p1", "p2", "p3", "p4", "p5", "p6", "p7" }) {
        left.push_back(open(uuid, QRect(50 + 10 * int(left.size()), 60, 200, 400)));
        QVERIFY(left.back());
    }
    // Mostly on the right screen.
    auto right = open("p8", QRect(1800, 100, 300, 600));
    QVERIFY(right);
    QVERIFY(arrangeAndWait(*left.front()));

    // 480 wide keeps the 1:2 aspect at 960; the second row starts below it.
    const QList<QRect> expected { QRect(0, 0, 480, 960),    QRect(480, 0, 480, 960),
                                  QRect(960, 0, 480, 960),  QRect(1440, 0, 480, 960),
                                  QRect(0, 960, 480, 960),  QRect(480, 960, 480, 960),
                                  QRect(960, 960, 480, 960) };
    for (int i = 0; i < 7; ++i)
        QTRY_COMPARE(left.at(i)->frame(), expected.at(i));
    // 1281 / 4 = 320.
    QTRY_COMPARE(right->frame(), QRect(1920, 0, 320, 640));
    // Each window is asked in the run's order: handle and frame first, then
    // its turn: frame, restore, width.
    QCOMPARE(left.at(5)->pushes().mid(1),
             (QStringList { "gethwnd", "getwindowrect", "getwindowrect", "restorewindow",
                            "setwindowgeometry##480##-1##480##960" }));
}

void TestArrangement::troubledWindowsAreLeftOut()
{
    m_platform->monitorList = { MonitorRecord { 1, true, true, 1600, 1600, QRect(0, 0, 1600, 1000) } };
    saveSettings(settings({ { "vmPeerLine", 3 } }));
    // p1 starts minimised at 1:2, so it has to come back as 533 by 1066. p4 is 1200 tall on
    // purpose: taller than p1 will be, it decides where the second row begins.
    auto p1 = open("p1", QRect(0, 0, 100, 200), true);
    auto silent = open("p2", QRect(0, 0, 100, 200));
    auto gone = open("p3", QRect(0, 0, 100, 200));
    auto noHeight = open("p4", QRect(0, 0, 100, 1200));
    auto p5 = open("p5", QRect(0, 0, 100, 300));
    QVERIFY(p1 && silent && gone && noHeight && p5);
    // Silenced only after opening, because openWindow() needs the answers to link the window up.
    silent->setSilent(true);
    // Answers the first round (handle, frame), gone when its turn comes.
    gone->vanishAfter(2);
    // Gives no height for its width: the row counts the height measured last.
    noHeight->setPushAnswer("setwindowgeometry", "0");
    // A row that waited for the windows it left out would not end in time.
    manager()->setRowWait(2 * TestWaits::reply);
    QVERIFY(arrangeAndWait(*p1));

    // Row one: p1 (restored), p3 (gone: its cell stays empty), p4. 1601 / 3 = 533.
    QCOMPARE(p1->frame(), QRect(0, 0, 533, 1066));
    QVERIFY(!p1->isMinimised());
    QCOMPARE(gone->frame(), QRect(0, 0, 100, 200));
    QCOMPARE(silent->frame(), QRect(0, 0, 100, 200));
    // A window that does not answer the first question is asked nothing more and gets no cell,
    // unlike p3, which answered the first round and keeps its place in the row.
    QCOMPARE(silent->pushes().mid(1), QStringList { "gethwnd" });
    QCOMPARE(noHeight->pushes().last(), QStringLiteral("setwindowgeometry##533##-1##1066##0"));
    // p5 starts row two below p4's measured 1200.
    QCOMPARE(p5->frame(), QRect(0, 1200, 533, 1599));
}

void TestArrangement::cascadeKeepsTheGapOfAGoneWindow()
{
    // The areas start at different heights, 30 and 0, so a position counted from the wrong
    // screen's corner would show.
    m_platform->monitorList = { MonitorRecord { 1, true, true, 1600, 1600, QRect(0, 30, 1600, 970) },
                                MonitorRecord { 2, true, true, 1600, 1600, QRect(1600, 0, 1600, 1000) } };
    saveSettings(
        settings({ { "type", 1 }, { "offsetX", 77 }, { "autoStart", 1 }, { "startX", 5 }, { "startY", 6 } }));
    auto p1 = open("p1", QRect(100, 100, 300, 600));
    auto gone = open("p2", QRect(200, 100, 300, 600));
    auto p3 = open("p3", QRect(300, 100, 300, 600), true);
    auto other = open("p4", QRect(2000, 100, 300, 600));
    QVERIFY(p1 && gone && p3 && other);
    // The window answers for its handle and frame, which gives it index 1, and is gone when it
    // should be moved.
    gone->vanishAfter(2);
    QSignalSpy overBorder(manager(), &OptimizationManager::arrangeOverBorder);
    QVERIFY(arrangeAndWait(*p1));

    // 20 px steps with autoOffset 0; the size stays.
    QCOMPARE(p1->frame(), QRect(5, 36, 300, 600));
    QCOMPARE(gone->frame(), QRect(200, 100, 300, 600));
    // p3 keeps index 2 although p2 was skipped: 5 + 2 × 20 = 45 across and 30 + 6 + 2 × 20 = 76
    // down. Closing the gap would have put it at 25, 56.
    QCOMPARE(p3->frame(), QRect(45, 76, 300, 600));
    QVERIFY(!p3->isMinimised());
    // Counting starts again on each screen, so p4 is index 0 of the second one: 1600 + 5 and 0 +
    // 6.
    QCOMPARE(other->frame(), QRect(1605, 6, 300, 600));
    // A cascade moves a window with the one push "placewindow", which also brings it back from
    // minimised; no "restorewindow" is sent as in the grid.
    QCOMPARE(p3->pushes().mid(1), (QStringList { "gethwnd", "getwindowrect", "placewindow##45##76" }));
    QCOMPARE(overBorder.count(), 0);
}

void TestArrangement::fixedSizeGridReportsOverBorder()
{
    // The area counts as 501 each way, too small for four columns of 184 or for two rows of 326.
    m_platform->monitorList = { MonitorRecord { 1, true, true, 500, 500, QRect(0, 0, 500, 500) } };
    saveSettings(
        settings({ { "autoSeparate", 1 }, { "autoSize", 1 }, { "separateX", 4 }, { "separateY", 6 } }));
    std::vector<std::unique_ptr<FakePhoneWindow>> windows;
    for (const char *uuid : { "p1", "p2", "p3", "p4", "p5" }) {
        windows.push_back(open(uuid, QRect(10, 10, 100, 200)));
        QVERIFY(windows.back());
    }
    windows.at(1)->vanishAfter(2);
    QSignalSpy overBorder(manager(), &OptimizationManager::arrangeOverBorder);
    QVERIFY(arrangeAndWait(*windows.front()));

    // A skipped window keeps its cell; the fourth starts at 552, past 501.
    const QList<QRect> expected { QRect(0, 0, 180, 320), QRect(10, 10, 100, 200), QRect(368, 0, 180, 320),
                                  QRect(552, 0, 180, 320), QRect(0, 326, 180, 320) };
    for (int i = 0; i < 5; ++i)
        QTRY_COMPARE(windows.at(i)->frame(), expected.at(i));
    // One report is expected for the whole run. By the rule for fixed rows the first row comes to
    // 326, within 501, and the second to 652, beyond it.
    QTRY_COMPARE(overBorder.count(), 1);
}

void TestArrangement::secondRequestWhileBusyIsIgnored()
{
    m_platform->monitorList = { MonitorRecord { 1, true, true, 1600, 1600, QRect(0, 0, 1600, 1000) } };
    saveSettings(DororOdirireConfigInfo());
    auto p1 = open("p1", QRect(0, 0, 100, 200));
    auto slow = open("p2", QRect(0, 0, 100, 200));
    QVERIFY(p1 && slow);
    // Its questions go unanswered: the run stays busy for the row's wait,
    // long enough for the steps below on a busy machine.
    manager()->setRowWait(10000);
    slow->setSilent(true);
    // Sent directly rather than through arrangeAndWait(), which would not return until the run had
    // ended.
    p1->sendRequest(QStringLiteral("doarrangevms"));
    // One reply is from the registration and the second answers this request.
    QTRY_COMPARE(p1->answers().size(), 2);
    QTRY_VERIFY(manager()->isBusy());
    // The question waiting on the silent window holds up no one else.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ClientManager::getInstance()->isClientConnected("p1"));
    QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    p1->sendRequest(QStringLiteral("doarrangevms"));
    // A request made during a run still gets its reply; it just starts no run of its own, which
    // the single "gethwnd" below confirms.
    QTRY_COMPARE(p1->answers().size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!manager()->isBusy(), TestWaits::reply);
    QCOMPARE(p1->pushes().count(QStringLiteral("gethwnd")), 1);
    // 1601 / 4 = 400 wide and twice as high: the silent neighbour does not keep p1 from being
    // arranged.
    QCOMPARE(p1->frame(), QRect(0, 0, 400, 800));

    // Once idle, a request runs again.
    QVERIFY(arrangeAndWait(*p1));
    QCOMPARE(p1->pushes().count(QStringLiteral("gethwnd")), 2);
}

void TestArrangement::noWindowsIsDoneAtOnce()
{
    m_platform->monitorList = { MonitorRecord { 1, true, true, 1600, 1600, QRect(0, 0, 1600, 1000) } };
    // Having nothing to arrange counts as success, and no run is left open that would block the
    // next request.
    QVERIFY(manager()->doArrangement(OptimizationManager::workAreas()));
    QVERIFY(!manager()->isBusy());
    // An unknown layout moves nothing and still clears busy.
    saveSettings(settings({ { "type", 5 } }));
    auto p1 = open("p1", QRect(7, 8, 100, 200));
    QVERIFY(p1);
    // The text has to match the logged message letter for letter, its spelling included. Qt Test
    // also fails the function if the message does not come.
    QTest::ignoreMessage(QtCriticalMsg, "OptimizationManager::doArrangement invilad config type !");
    QVERIFY(!manager()->doArrangement(OptimizationManager::workAreas()));
    QVERIFY(!manager()->isBusy());
    QCOMPARE(p1->frame(), QRect(7, 8, 100, 200));
}

// A window that switched its phone takes part like any other, also after
// another start of the phone it now shows came and went: that start links up
// on its way to finding the running window, and used to take the window's
// push connection with it when it ended.
void TestArrangement::switchedWindowIsArranged()
{
    m_platform->monitorList = { MonitorRecord { 1, true, true, 1600, 1600, QRect(0, 0, 1600, 1000) } };
    saveSettings(settings({ { "vmPeerLine", 3 } }));
    // Has to exist before "switchnext" is sent, as it supplies p5 as the next phone.
    ArrangementSwitchService next;
    ClientManager *link = ClientManager::getInstance();
    auto switched = open("p1", QRect(900, 500, 100, 200));
    QVERIFY(switched);
    switched->sendRequest(QStringLiteral("switchnext##%1##p1##p5").arg(QCoreApplication::applicationPid()));
    QTRY_COMPARE(switched->answers().size(), 2);
    // The window is now known as p5 alone; its old entry for p1 is gone.
    QCOMPARE(link->runningUuids(), QStringList { "p5" });

    // Links a second push connection under the name p5 and lets it end, while the switched window
    // still holds its own.
    QVERIFY(arrangementSecondStartLinks(m_suffix, "p5"));
    // Its push connection was made, answered and ended; the console let it go.
    QTRY_COMPARE(link->findChildren<ZadezElientThread2 *>().size(), 1);
    // The channel left over has to be the window's own, or the run below could not reach it.
    QVERIFY(link->hasPushChannel("p5"));

    auto p2 = open("p2", QRect(0, 0, 100, 200));
    auto p3 = open("p3", QRect(0, 0, 100, 200));
    QVERIFY(p2 && p3);
    QVERIFY(arrangeAndWait(*p2));
    // In registration order; 1601 / 3 = 533 wide, 1:2.
    QCOMPARE(switched->frame(), QRect(0, 0, 533, 1066));
    // The switched window takes the first cell, so it kept its place in the order when it became
    // p5. The others follow in steps of 533.
    QCOMPARE(p2->frame(), QRect(533, 0, 533, 1066));
    QCOMPARE(p3->frame(), QRect(1066, 0, 533, 1066));
}

// The tests need an event loop and the application's process id but no display, so a
// QCoreApplication is enough. The moc file is included below because the Q_OBJECT classes are
// declared in this source file.
QTEST_GUILESS_MAIN(TestArrangement)
#include "tst_arrangement.moc"
