/*
 * Starts a PhoneAgentServer with one simulated phone in the test process and lets a real
 * PreviewItem fetch pictures from it through the console's own managers. The setup points the
 * phone list at the server's port, the tile asks for its phone, and the pictures end up in that
 * phone's ItemInfo, where the test reads them. The managers are process-wide singletons, so they
 * are set up once and taken down in a fixed order.
 */
#include "agent/PhoneAgentServer.h"
#include "agent/PreviewPictureChannel.h"

#include "TempAppFolder.h"
#include "bus/MessageCenter.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/PrevMultiServiceManager.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PreviewItem.h"
#include "shell/ConsoleGlobals.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"
#include "TestWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {
const QString kPicturePhone = QStringLiteral("simA0001");
// Set both as the server's password and as the user's access token, so that the two sides agree.
const QString kPictureToken = QStringLiteral("sim-access");
} // namespace

// A tile of the console against the simulated phones: the picture stream
// from request to stored picture.
class TestPreviewPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void tileShowsTheSimulatedPhonesPictures();

private:
    PreviewPictureChannel m_pictures; // outlives the server
    std::unique_ptr<PhoneAgentServer> m_agent;
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestPreviewPictures::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_agent = std::make_unique<PhoneAgentServer>();
    m_agent->setPasswords({kPictureToken.toUtf8()});
    m_agent->setPhones({kPicturePhone});
    m_pictures.install(m_agent.get(), {{kPicturePhone, QStringLiteral("Farm one")}});
    // Port 0 lets the system pick a free port. This has to happen before the phone list is built,
    // because the list carries the chosen port.
    QVERIFY(m_agent->listen(0) != 0);

    TimerManager::getInstance()->setTickInterval(100);
    ThreadPoolManager::getInstance();
    ChannelRequestRunnable::setInitPollInterval(5);
    SocketServiceManager::createPool(QStringLiteral("syncPrev"), 0, 16);
    UserManager::getInstance()->accesstoken = kPictureToken;
    UserManager::getInstance()->newWan = false;
    // This is the one-second pace that the expected picture size below depends on.
    gRefreshInterval = 1000;

    const QJsonObject phone{{"guestuuid", kPicturePhone}, {"ip", "127.0.0.1"},
                            {"port", QString::number(m_agent->port())}, {"nametag", "Farm one"}};
    const QJsonArray groups{
        QJsonObject{{"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"}, {"list", QJsonArray{phone}}}};
    // The phone enters through the same JSON the console loads its groups from, here one default
    // group with one phone.
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
}

void TestPreviewPictures::cleanupTestCase()
{
    // Previews and their pool stop first, while the phones and the server still exist.
    PrevMultiServiceManager::getInstance()->stopAllPreviews();
    SocketServiceManager::stopPool(QStringLiteral("syncPrev"));
    PhoneManager::getInstance()->clear();
    // No event loop runs here, so objects waiting in deleteLater() are destroyed by hand before
    // the server and the singletons go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_agent.reset();
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
    m_folder.reset();
}

void TestPreviewPictures::tileShowsTheSimulatedPhonesPictures()
{
    ItemInfo *phone = PhoneManager::getInstance()->findItem(kPicturePhone);
    QVERIFY(phone);
    PreviewItem tile;
    tile.resize(144, 292);
    tile.show();
    tile.setUuid(kPicturePhone, true);

    QTRY_VERIFY_WITH_TIMEOUT(!phone->previewImage().isNull(), TestWaits::reply);
    // The expected size follows from the width: 144 x 0.7 is 100.8, cut to 100, and the height
    // keeps the shape, 100 x 256 / 144 = 177.7, cut to 177.
    const QImage first = phone->previewImage();
    // 144 x 256 picture area at a one-second pace: 0.7 of the smaller side.
    QCOMPARE(first.size(), QSize(100, 177));

    // The phone's pictures move on; the tile keeps asking.
    QTRY_VERIFY_WITH_TIMEOUT(phone->previewImage() != first, TestWaits::reply);
}

QTEST_MAIN(TestPreviewPictures)
#include "tst_previewpictures.moc"
