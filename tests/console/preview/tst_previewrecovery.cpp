#include "../windowlink/WindowLinkFixture.h"

#include "BusServiceStub.h"
#include "FakeDesktopWindows.h"
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "phone_channels/PrevMultiServiceManager.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PreviewItem.h"
#include "preview/PreviewPace.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleMainWindow.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QByteArray kRecoveryToken = "phone-token";

// Plays the phones' side of the picture streams on a thread of its own:
// every 4-byte request of a session gets a small picture and the end marker,
// unless the session is one the test wants silent.
class PictureAnswerer
{
public:
    PictureAnswerer(FakePhoneAgent *agent, std::function<bool(int session)> silent)
        : m_agent(agent)
        , m_silent(std::move(silent))
        , m_picture(makePicture())
        , m_thread([this] { serve(); })
    {
    }
    ~PictureAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    static QByteArray makePicture()
    {
        QImage image(18, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 80);
        return bytes + "## RESULT END ##\n";
    }
    void serve()
    {
        QVector<int> answered;
        while (!m_stop) {
            const int count = m_agent->sessionCount();
            answered.resize(count);
            for (int i = 0; i < count; ++i) {
                const FakePhoneAgent::Session session = m_agent->session(i);
                if (session.ended || m_silent(i))
                    continue;
                for (; answered[i] < session.received.size() / 4; ++answered[i])
                    m_agent->sendPayload(i, m_picture);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    FakePhoneAgent *m_agent;
    std::function<bool(int)> m_silent;
    const QByteArray m_picture;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// The console's window as the tiles ask for it.
class RecoveryMainWindow : public ConsoleMainWindow
{
public:
    QWidget *widget() override { return &window; }
    QWidget *loginDialog() override { return nullptr; }
    void moveAndShow(int, int) override {}
    void startLogin() override {}
    void setStayHidden(bool) override {}

    QWidget window;
};

} // namespace

// Tiles that stop receiving pictures find their way back by themselves, and
// a phone window that switches phone leaves every tile's pictures coming.
class TestPreviewRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(WidgetTestEnv::setUp());
        UserManager::getInstance()->accesstoken = QString::fromUtf8(kRecoveryToken);
        UserManager::getInstance()->newWan = false;
    }

    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(kRecoveryToken);
        m_pool = SocketServiceManager::createPool(QStringLiteral("syncPrev"), 0, 16);
        m_pool->setCountdownInterval(5);
        m_interval = gRefreshInterval;
        gRefreshInterval = 100;
    }

    void cleanup()
    {
        gMainWindow = nullptr;
        DesktopWindows::setInstance(nullptr);
        m_tiles.clear();
        m_answerer.reset();
        PrevMultiServiceManager::getInstance()->stopAllPreviews();
        SocketServiceManager::stopPool(QStringLiteral("syncPrev"));
        m_pool = nullptr;
        gRefreshInterval = m_interval;
        PreviewItem::setStallInterval(PreviewPace::StreamWatch::kDefaultStallMs);
        windowlinktest::releaseWindowLink();
        ProcessControl::setInstance(nullptr);
        m_pictures.clear();
        m_agent.reset();
        m_folder.reset();
    }

    void cleanupTestCase()
    {
        MessageCenter::release();
    }

    void streamWatchRestartsOnlyAStreamThatStopsAnswering()
    {
        PreviewPace::StreamWatch watch(1000);
        QVERIFY(!watch.mustRestart(0, 0));
        watch.requested(0);
        QVERIFY(!watch.mustRestart(999, 0));
        // Later requests do not move the oldest unanswered one.
        watch.requested(500);
        QVERIFY(watch.mustRestart(1000, 0));
        // A picture in between: the stream answers.
        QVERIFY(!watch.mustRestart(5000, 1));
        watch.requested(5000);
        QVERIFY(!watch.mustRestart(5999, 1));
        QVERIFY(watch.mustRestart(6000, 1));
        watch.reset();
        QVERIFY(!watch.mustRestart(9000, 1));
    }

    // The phone takes the stream and the requests but never answers: the
    // tile opens a new stream, and the pictures come again.
    void stalledStreamIsRestarted()
    {
        loadPhones({ "p1" });
        PreviewItem::setStallInterval(400);
        m_answerer = std::make_unique<PictureAnswerer>(m_agent.get(), [](int session) { return session == 0; });
        PreviewItem *tile = showTile("p1", 0);
        // The tile's passes run on this thread: wait with its events going.
        QTRY_VERIFY(m_agent->sessionCount() >= 1 && m_agent->session(0).received.size() >= 4);
        QTRY_VERIFY(m_agent->sessionCount() >= 2);
        QTRY_VERIFY(m_agent->session(0).ended);
        QTRY_VERIFY(m_pictures.value(tile) > 0);
    }

    // A window of "p1" switches to "p2" while every tile runs: all of them,
    // the one left behind included, keep getting pictures.
    void tilesKeepUpdatingWhileAWindowSwitchesPhone()
    {
        loadPhones({ "p1", "p2", "p3", "p4" });
        m_answerer = std::make_unique<PictureAnswerer>(m_agent.get(), [](int) { return false; });
        for (int i = 0; i < 4; ++i)
            showTile(QStringLiteral("p%1").arg(i + 1), i);
        QTRY_VERIFY(everyTileGot(1));

        windowlinktest::FakeProcesses *processes = new windowlinktest::FakeProcesses;
        ProcessControl::setInstance(processes);
        processes->setAlive(QCoreApplication::applicationPid(), true);
        BusServiceStub pages({ QStringLiteral("PREV_QUERY_NEXT_INFO") });
        pages.setAnswer(QStringLiteral("PREV_QUERY_NEXT_INFO"), QStringList { "p2", "NEXT" });
        const QString suffix = QStringLiteral("pr%1").arg(QCoreApplication::applicationPid());
        QVERIFY(ClientManager::getInstance()->startServers(suffix));
        auto window = windowlinktest::openWindow(suffix, "p1");
        QVERIFY(window);
        QTRY_COMPARE(ClientManager::getInstance()->runningUuids(), QStringList { "p1" });

        window->sendRequest(QStringLiteral("switchnext##%1##p1").arg(QCoreApplication::applicationPid()));
        QTRY_COMPARE(ClientManager::getInstance()->runningUuids(), QStringList { "p2" });
        const QHash<PreviewItem *, int> atSwitch = m_pictures;
        QTRY_VERIFY(everyTileGotMoreThan(atSwitch, 3));
        window.reset();
    }

    // Two phone windows of a window manager that frames its windows cover
    // three of four tiles; once the console is raised over them (they stay
    // open below it) the covered tiles take pictures again.
    void coveredTilesMoveAgainOnceTheConsoleIsRaised()
    {
        loadPhones({ "p1", "p2", "p3", "p4" });
        m_answerer = std::make_unique<PictureAnswerer>(m_agent.get(), [](int) { return false; });
        for (int i = 0; i < 4; ++i)
            showTile(QStringLiteral("p%1").arg(i + 1), i);
        QTRY_VERIFY(everyTileGot(1));

        RecoveryMainWindow main;
        gMainWindow = &main;
        const quintptr consoleWindow = quintptr(main.window.winId());
        QVERIFY(consoleWindow != 0);
        const StackedWindow console = FakeDesktopWindows::framed(900, consoleWindow, QRect(0, 0, 800, 400), true);
        // The frames' ids are not the programs' windows' ids.
        const StackedWindow phoneA = FakeDesktopWindows::framed(901, 911, QRect(0, 0, 330, 400));
        const StackedWindow phoneB = FakeDesktopWindows::framed(902, 912, QRect(300, 0, 200, 400));
        auto *desktop = new FakeDesktopWindows;
        desktop->setWindows({ phoneA, phoneB, console });
        DesktopWindows::setInstance(desktop);

        // The uncovered tile keeps its pace; once it has taken many pictures
        // every covered tile has had passes that found itself covered.
        PreviewItem *open = m_tiles.back().get();
        const int openAtCover = m_pictures.value(open);
        QTRY_VERIFY(m_pictures.value(open) >= openAtCover + 25);
        const QHash<PreviewItem *, int> covered = m_pictures;
        QTRY_VERIFY(m_pictures.value(open) >= covered.value(open) + 25);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_pictures.value(m_tiles[i].get()), covered.value(m_tiles[i].get()));

        desktop->setWindows({ console, phoneA, phoneB });
        QTRY_VERIFY(everyTileGotMoreThan(covered, 2));
    }

private:
    void loadPhones(const QStringList &uuids)
    {
        QJsonArray phones;
        for (const QString &uuid : uuids)
            phones << QJsonObject { { "guestuuid", uuid }, { "ip", "127.0.0.1" },
                                    { "port", QString::number(m_agent->port()) }, { "nametag", uuid },
                                    { "currenttime", "1700000000" }, { "endtime", "1800000000" } };
        const QJsonArray groups { windowlinktest::group("-1", { windowlinktest::phone("store") }),
                                  windowlinktest::group("1", phones) };
        PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    }

    PreviewItem *showTile(const QString &uuid, int column)
    {
        auto tile = std::make_unique<PreviewItem>();
        PreviewItem *raw = tile.get();
        connect(raw, &PreviewItem::sigUpdate, this, [this, raw] { ++m_pictures[raw]; }, Qt::QueuedConnection);
        raw->setGeometry(20 + column * 160, 20, 144, 292);
        raw->show();
        raw->setUuid(uuid, true);
        m_tiles.push_back(std::move(tile));
        return raw;
    }

    bool everyTileGot(int count) const
    {
        for (const auto &tile : m_tiles) {
            if (m_pictures.value(tile.get()) < count)
                return false;
        }
        return true;
    }

    bool everyTileGotMoreThan(const QHash<PreviewItem *, int> &before, int more) const
    {
        for (const auto &tile : m_tiles) {
            if (m_pictures.value(tile.get()) < before.value(tile.get()) + more)
                return false;
        }
        return true;
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    std::unique_ptr<PictureAnswerer> m_answerer;
    std::vector<std::unique_ptr<PreviewItem>> m_tiles;
    QHash<PreviewItem *, int> m_pictures;
    SocketServiceManager *m_pool = nullptr;
    int m_interval = 30000;
};

QTEST_MAIN(TestPreviewRecovery)
#include "tst_previewrecovery.moc"
