#include "platform/SharedMemoryKeys.h"
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "SimulatedDemoPhones.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "agent/SimulatedPhones.h"

#include "Brennal.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/CameraCaptureService.h"
#include "channels/ChannelTimings.h"
#include "config/VMInfo.h"
#include "media/CameraNotify.h"
#include "media/CaptureViewWidget.h"
#include "media/CameraImageWidget.h"
#include "startup/PhoneGlobals.h"
#include "platform/PrivateSharedMemory.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The whole camera road: the built camera monitor with its synthetic camera,
// the frame library, the phone window's camera controller and viewfinder,
// and the camera channel to a simulated phone, which shows what it received.
class TestCameraEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cameraPictureReachesThePhone();

private:
    QString socketFile() const;

    SimulatedDemoPhones m_phones;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<TempAppFolder> m_folder;
    QTemporaryDir m_dir;
    QString m_uuid;
    ScopedEnvironment m_environment;
};

void TestCameraEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("run")) && QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The monitor's runtime folder, key files and segment are the test's own.
    m_environment.set("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
    m_environment.set("SORVICK_SOURCE", "test");
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(QFile::link(TestPrograms::path(QStringLiteral("Sorvick")), m_folder->filePath(QStringLiteral("Sorvick"))));

    QVERIFY(m_phones.start(1000));
    m_uuid = m_phones.data.groups().first().phones.first().value(QStringLiteral("guestuuid")).toString();
    SimulatedPhones facts;
    facts.load(m_phones.data);
    g_deviceType = facts.phone(m_uuid).deviceType;
    AbstractSocketItemManager::get()->init(1);
    ChannelTimings::initPollMs = 5;
    ChannelTimings::cameraPauseMs = 10;
    // The built monitor under the sanitizers on a busy machine can take longer
    // than a user's camera to hand over its first picture.
    CameraNotify::firstFrameWaitMs = TestWaits::programShown;
    m_info = std::make_unique<VMInfo>(m_uuid.toLatin1().constData(), "127.0.0.1", m_phones.agentPort,
                                      m_phones.data.account().accesstoken, 1.0);
    CameraCaptureService::getInstance()->startService();
}

void TestCameraEndToEnd::cleanupTestCase()
{
    CameraCaptureService::getInstance()->stopService();
    QVERIFY(CameraCaptureService::getInstance()->wait(TestWaits::reply));
    ChannelTimings::reset();
    CameraNotify::firstFrameWaitMs = 10000;
    m_folder.reset();
}

QString TestCameraEndToEnd::socketFile() const
{
    return m_dir.filePath(QStringLiteral("run/RaVadur/__SorvickServerRaVadur__"));
}

void TestCameraEndToEnd::cameraPictureReachesThePhone()
{
    CameraNotify *notify = CameraNotify::instance();
    connect(notify, &CameraNotify::sig_selectCameraType, this, [] { return 1; }, Qt::DirectConnection);
    QSignalSpy opened(notify, &CameraNotify::sig_openViewfinder);
    notify->showCameraCapture();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toBool(), false);
    QVERIFY(notify->isRunning());
    QVERIFY(QFileInfo::exists(socketFile()));
    const QString keyFile = PrivateSharedMemory(SharedMemoryKeys::cameraFrames("RaVadur")).nativeKey();
    const int segment = IpcPlant::segmentOfKey(SharedMemoryKeys::cameraFrames("RaVadur"));
    QVERIFY(segment != -1);

    {
        CaptureViewWidget viewfinder(false, nullptr);
        connect(&viewfinder, &CaptureViewWidget::sig_viewfinderCapture, notify, &CameraNotify::onCapturePic);
        viewfinder.show();
        QTRY_VERIFY_WITH_TIMEOUT(!viewfinder.frameView()->currentPicture().isNull(), TestWaits::reply);
        QCOMPARE(viewfinder.frameView()->currentPicture().size(), QSize(720, 720));
        viewfinder.sendButton()->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_phones.channels.cameraPicture(m_uuid).isNull(), TestWaits::reply);
    const QImage received = m_phones.channels.cameraPicture(m_uuid);
    // The camera's red mark, top left in its own picture, shows top right:
    // the picture is mirrored as a camera facing the user is; its ground,
    // below, stays below.
    const QColor mark = received.pixelColor(700, 20);
    QVERIFY2(mark.red() > 170 && mark.green() < 90 && mark.blue() < 90, qPrintable(mark.name()));
    const QColor ground = received.pixelColor(360, 700);
    QVERIFY2(ground.green() > ground.red() && ground.green() > ground.blue(), qPrintable(ground.name()));
    QVERIFY(!m_phones.channels.screenState(m_uuid).cameraPicture.isNull());

    QSignalSpy closed(notify, &CameraNotify::sig_closeViewfinder);
    notify->closeCamera();
    QCOMPARE(closed.count(), 1);
    // The monitor stops the camera and ends, leaving no socket file; the
    // segment lives while this window holds it, and goes with it.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(socketFile()), TestWaits::reply);
    QVERIFY(IpcPlant::segmentExists(segment));
    RodeRecordReleaseCamera();
    QVERIFY(!IpcPlant::segmentExists(segment));
    QVERIFY(!QFileInfo::exists(keyFile));
}

QTEST_MAIN(TestCameraEndToEnd)
#include "tst_camerae2e.moc"
