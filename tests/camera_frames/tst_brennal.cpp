#include "Brennal.h"
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "SegmentName.h"
#include "TestPrograms.h"
#include "RuntimeFolderSpellings.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SharedMemoryKeys.h"
#include "platform/UserRuntimeFolder.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <memory>

namespace {

// The camera monitor's key for this user.
const QString kRealKey = SharedMemoryKeys::cameraFrames("RaVadur");

QString fakeKey(const QString &name, uint user = SharedMemoryKeys::currentUser())
{
    return SharedMemoryKeys::perUser(QStringLiteral("__FakeCameraSharedMemoryRaVadur__") + name, user);
}

// A segment as the camera monitor writes it: the header, then width x height
// pixels of one colour; room for extra pixels beyond them.
bool writeSegment(PrivateSharedMemory &memory, int width, int height, quint32 colour, int extraPixels = 0)
{
    const int pixels = width * height + extraPixels;
    if (!memory.create(12 + pixels * 4))
        return false;
    auto *base = static_cast<uchar *>(memory.data());
    qToLittleEndian<qint32>(width, base);
    qToLittleEndian<qint32>(height, base + 4);
    qToLittleEndian<qint32>(width * height * 4, base + 8);
    for (int i = 0; i < pixels; ++i)
        qToLittleEndian<quint32>(colour, base + 12 + i * 4);
    return true;
}

// The monitor's segment of this user's with a side x side picture, mapped by
// the library and let go of again: the width it reported, -1 when it failed.
int32_t mappedWidthOfOwnSegment(int side)
{
    PrivateSharedMemory monitor(kRealKey);
    if (!writeSegment(monitor, side, side, 0xFF00FF00u) || RodeRecordInitCamera("", 0) != 0)
        return -1;
    int32_t width = 0;
    int32_t height = 0;
    const int32_t result = RodeGetCameraResolution(&width, &height);
    RodeRecordReleaseCamera();
    return result == 0 ? width : -1;
}

} // namespace

// The camera frame library against segments that PrivateSharedMemory makes,
// as the camera monitor does: the names it derives, what it maps and reports,
// its result codes, that it maps only a segment of the user's alone, and that
// the last process to let go removes the segment.
class TestBrennal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void segmentNamesAreTheMonitors_data();
    void segmentNamesAreTheMonitors();
    void mapsTheMonitorsPicture_data();
    void mapsTheMonitorsPicture();
    void codesFollowTheLastInitialisation();
    void mapsOnlyItsOwnUsersSegment();
    void segmentOthersReachIsNotMapped_data();
    void segmentOthersReachIsNotMapped();
    void headerLargerThanTheMappingReadsEmpty();
    void lastToLetGoRemovesTheSegment();
    void lateReleaseLeavesTheNewerSegment();
    void exportsByName();

private:
    QTemporaryDir m_tmp{shortTemporaryFolderTemplate()};
    ScopedEnvironment m_environment;
};

void TestBrennal::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Key files and segments of this test only.
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(m_tmp.path()));
    m_environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_tmp.path()));
    // Where a cache folder passed over sends the stand-in.
    QVERIFY(QDir(m_tmp.path()).mkpath(QStringLiteral("home")));
    m_environment.set("HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("home"))));
}

void TestBrennal::segmentNamesAreTheMonitors_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("runtime");
    QTest::addColumn<QByteArray>("cache");
    QTest::addColumn<bool>("found");
    const QList<QPair<const char *, QString>> keys{
        {"camera key", kRealKey},
        {"fake, no name", fakeKey(QString())},
        {"fake, awkward name", fakeKey(QStringLiteral("ä é/x\\y 1_2.jpg"))},
        {"no letters", QStringLiteral("1234_5678-90")},
        {"empty", QString()},
    };
    // The runtime folder when it is the user's alone and short enough for
    // the programs' sockets, else the stand-in in the user's cache folder,
    // however its path is written (a link of the user's to a folder of the
    // user's alone leads to it), and neither when it is too long too.
    const QString linked = m_tmp.filePath(QStringLiteral("linked"));
    QFile::link(m_tmp.path(), linked);
    QDir(m_tmp.path()).mkpath(QStringLiteral("in side"));
    QDir(m_tmp.path()).mkpath(QStringLiteral("open"));
    QFile::setPermissions(m_tmp.filePath(QStringLiteral("open")), QFileDevice::Permissions(0x7755));
    const int limit = UserRuntimeFolder::maxPathLength();
    const QByteArray atLimit = QFile::encodeName(makeRuntimeFolderOfLength(m_tmp.path(), limit));
    const QByteArray pastLimit = QFile::encodeName(makeRuntimeFolderOfLength(m_tmp.path(), limit + 1));
    QVERIFY(!atLimit.isEmpty() && !pastLimit.isEmpty());
    const QByteArray own = QFile::encodeName(m_tmp.path());
    struct Folders
    {
        QByteArray runtime;
        QByteArray cache;
        bool found;
    };
    const QList<Folders> folders{
        {own, QByteArray(), true},
        {QFile::encodeName(linked), own, true},
        {QFile::encodeName(m_tmp.filePath(QStringLiteral("open"))), own, true},
        {"relative", own + "//./in side/../", true},
        {QByteArray(), QFile::encodeName(linked), true},
        {QByteArray(), QFile::encodeName(m_tmp.filePath(QStringLiteral("missing"))), true},
        {atLimit, QByteArray(), true},
        {pastLimit, own, true},
        {pastLimit, atLimit, false},
    };
    for (const auto &key : keys) {
        for (const Folders &folder : folders)
            QTest::addRow("%s, XDG_RUNTIME_DIR '%s', XDG_CACHE_HOME '%s'", key.first, folder.runtime.constData(),
                          folder.cache.constData())
                << key.second << folder.runtime << folder.cache << (folder.found && !key.second.isEmpty());
    }
}

void TestBrennal::segmentNamesAreTheMonitors()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, runtime);
    QFETCH(QByteArray, cache);
    QFETCH(bool, found);
    ScopedEnvironment environment;
    if (runtime.isEmpty())
        environment.unset("XDG_RUNTIME_DIR");
    else
        environment.set("XDG_RUNTIME_DIR", runtime);
    if (cache.isEmpty())
        environment.unset("XDG_CACHE_HOME");
    else
        environment.set("XDG_CACHE_HOME", cache);
    // The programs make the stand-in; the library only finds it.
    const QString monitors = PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, key);
    const QString ours = QString::fromStdString(brennal::nativeKeyPath(key.toUtf8().toStdString()));
    QCOMPARE(ours, monitors);
    QCOMPARE(!ours.isEmpty(), found);
}

void TestBrennal::mapsTheMonitorsPicture_data()
{
    QTest::addColumn<int>("fake");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("camera; the name is not used") << 0 << QStringLiteral("ignored") << kRealKey;
    QTest::newRow("fake, awkward name") << 1 << QStringLiteral("ä 1_2/x") << fakeKey(QStringLiteral("ä 1_2/x"));
    QTest::newRow("fake kind 7") << 7 << QStringLiteral("n") << fakeKey(QStringLiteral("n"));
}

void TestBrennal::mapsTheMonitorsPicture()
{
    QFETCH(int, fake);
    QFETCH(QString, name);
    QFETCH(QString, key);
    PrivateSharedMemory monitor(key);
    QVERIFY(writeSegment(monitor, 3, 2, 0xFF112233u));
    QCOMPARE(RodeRecordInitCamera(name.toUtf8().constData(), fake), 0);
    int32_t width = 0;
    int32_t height = 0;
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    QCOMPARE(width, 3);
    QCOMPARE(height, 2);
    intptr_t address = 0;
    QCOMPARE(RodeGetCameraDataPointer(&address), 0);
    const auto *pixels = reinterpret_cast<const uchar *>(address);
    QCOMPARE(std::memcmp(pixels, static_cast<const char *>(monitor.data()) + 12, 3 * 2 * 4), 0);
    // The monitor writes in place; the reader sees it without mapping again.
    qToLittleEndian<quint32>(0xFFABCDEFu, static_cast<uchar *>(monitor.data()) + 12);
    QCOMPARE(qFromLittleEndian<quint32>(pixels), 0xFFABCDEFu);
    // Mapping the same segment again keeps it.
    QCOMPARE(RodeRecordInitCamera(name.toUtf8().constData(), fake), 0);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    QCOMPARE(width, 3);
    RodeRecordReleaseCamera();
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);
    QCOMPARE(RodeGetCameraDataPointer(&address), 7);
}

void TestBrennal::codesFollowTheLastInitialisation()
{
    int32_t width = -5;
    int32_t height = -5;
    intptr_t address = 0;
    // Nothing mapped yet, and releasing then does nothing.
    RodeRecordReleaseCamera();
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);
    QCOMPARE(RodeGetCameraDataPointer(&address), 7);
    QCOMPARE(width, -5);
    QCOMPARE(RodeRecordInitCamera("", 0), 2);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);

    PrivateSharedMemory monitor(kRealKey);
    QVERIFY(writeSegment(monitor, 2, 2, 0xFF00FF00u));
    QCOMPARE(RodeRecordInitCamera("", 0), 0);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    // A fake kind with no segment: its codes, although the camera stays mapped.
    QCOMPARE(RodeRecordInitCamera("nobody", 1), 2);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);
    QCOMPARE(RodeGetCameraDataPointer(&address), 7);
    RodeRecordReleaseCamera();
    RodeRecordReleaseCamera();
    // Back to the camera: its mapping was kept.
    QCOMPARE(RodeRecordInitCamera("", 0), 0);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    QCOMPARE(width, 2);
    RodeRecordReleaseCamera();
    RodeRecordReleaseCamera();
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);
}

void TestBrennal::mapsOnlyItsOwnUsersSegment()
{
    const uint other = SharedMemoryKeys::currentUser() + 1;
    PrivateSharedMemory strangers(SharedMemoryKeys::cameraFrames("RaVadur", other));
    QVERIFY(writeSegment(strangers, 2, 2, 0xFF0000FFu));
    PrivateSharedMemory strangersFake(fakeKey(QStringLiteral("n"), other));
    QVERIFY(writeSegment(strangersFake, 2, 2, 0xFF0000FFu));
    QCOMPARE(RodeRecordInitCamera("", 0), 2);
    QCOMPARE(RodeRecordInitCamera("n", 1), 2);

    QCOMPARE(mappedWidthOfOwnSegment(3), 3);
}

void TestBrennal::segmentOthersReachIsNotMapped_data()
{
    IpcPlant::addMakerRows();
}

// A segment another user made or may enter, under the key the camera's key
// file once gave, or even named in that file: what the window would show and
// send as the camera would be theirs. The monitor's own is mapped all the same.
void TestBrennal::segmentOthersReachIsNotMapped()
{
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    IpcPlant squatter;
    QVERIFY(squatter.plantUnderKey(IpcPlant::Kind::Segment, kRealKey, maker, 12 + 2 * 2 * 4, 2));
    QCOMPARE(mappedWidthOfOwnSegment(3), 3);
    QCOMPARE(squatter.contents(), squatter.planted());

    IpcPlant named;
    QVERIFY(named.plantInKeyFile(kRealKey, maker, 12 + 2 * 2 * 4, 2));
    QCOMPARE(RodeRecordInitCamera("", 0), 2);
    int32_t width = 0;
    int32_t height = 0;
    QCOMPARE(RodeGetCameraResolution(&width, &height), 7);
    intptr_t address = 0;
    QCOMPARE(RodeGetCameraDataPointer(&address), 7);
    QCOMPARE(named.contents(), named.planted());
    QFile::remove(PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, kRealKey));
}

void TestBrennal::headerLargerThanTheMappingReadsEmpty()
{
    PrivateSharedMemory monitor(kRealKey);
    QVERIFY(writeSegment(monitor, 4, 4, 0xFF000000u));
    auto *base = static_cast<uchar *>(monitor.data());
    QCOMPARE(RodeRecordInitCamera("", 0), 0);
    int32_t width = 0;
    int32_t height = 0;
    const QList<QPair<qint32, qint32>> claims{{5, 4}, {100, 100}, {65536, 65536}, {INT32_MAX, 2}};
    for (const auto &claim : claims) {
        qToLittleEndian<qint32>(claim.first, base);
        qToLittleEndian<qint32>(claim.second, base + 4);
        width = height = -1;
        QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
        QCOMPARE(width, 0);
        QCOMPARE(height, 0);
    }
    qToLittleEndian<qint32>(2, base);
    qToLittleEndian<qint32>(8, base + 4);
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    QCOMPARE(width, 2);
    QCOMPARE(height, 8);
    RodeRecordReleaseCamera();
}

void TestBrennal::lastToLetGoRemovesTheSegment()
{
    for (const bool readerLast : {true, false}) {
        PrivateSharedMemory monitor(kRealKey);
        QVERIFY(writeSegment(monitor, 1, 1, 0xFFFFFFFFu));
        const QString keyFile = monitor.nativeKey();
        int id = -1;
        int semaphore = -1;
        QVERIFY(IpcPlant::objectsOfKeyFile(keyFile, &id, &semaphore));
        QCOMPARE(RodeRecordInitCamera("", 0), 0);
        if (readerLast) {
            monitor.detach();
            QVERIFY(IpcPlant::segmentExists(id));
            RodeRecordReleaseCamera();
        } else {
            RodeRecordReleaseCamera();
            QVERIFY(IpcPlant::segmentExists(id));
            monitor.detach();
        }
        QVERIFY(!IpcPlant::segmentExists(id));
        QVERIFY(!IpcPlant::semaphoreExists(semaphore));
        QVERIFY(!QFileInfo::exists(keyFile));
    }
}

// The reader lets go last of a segment whose key file a newer monitor has
// replaced meanwhile: the old segment goes, the newer one's file and lock stay.
void TestBrennal::lateReleaseLeavesTheNewerSegment()
{
    auto old = std::make_unique<PrivateSharedMemory>(kRealKey);
    QVERIFY(writeSegment(*old, 1, 1, 0xFFFFFFFFu));
    const int oldId = IpcPlant::segmentOfKey(kRealKey);
    QCOMPARE(RodeRecordInitCamera("", 0), 0);
    old.reset();
    QVERIFY(IpcPlant::segmentExists(oldId));
    QVERIFY(QFile::remove(PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, kRealKey)));
    PrivateSharedMemory newer(kRealKey);
    QVERIFY(writeSegment(newer, 2, 2, 0xFF00FF00u));
    QVERIFY(newer.lock());

    RodeRecordReleaseCamera();
    QVERIFY(!IpcPlant::segmentExists(oldId));
    QVERIFY(QFileInfo::exists(newer.nativeKey()));
    PrivateSharedMemory joiner(kRealKey);
    QVERIFY(joiner.attach());
    QVERIFY(!joiner.lock(50));
    QVERIFY(newer.unlock());
    QCOMPARE(RodeRecordInitCamera("", 0), 0);
    int32_t width = 0;
    int32_t height = 0;
    QCOMPARE(RodeGetCameraResolution(&width, &height), 0);
    QCOMPARE(width, 2);
    RodeRecordReleaseCamera();
}

void TestBrennal::exportsByName()
{
    void *library = dlopen(QFile::encodeName(TestPrograms::path(QStringLiteral("libBrennal.so"))).constData(),
                           RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    for (const char *name : {"projectName", "projectNameString"}) {
        const auto *word = static_cast<const char *const *>(dlsym(library, name));
        QVERIFY2(word, name);
        QCOMPARE(*word, "RaVadur");
    }
    for (const char *name :
         {"RodeRecordInitCamera", "RodeGetCameraResolution", "RodeGetCameraDataPointer", "RodeRecordReleaseCamera"})
        QVERIFY2(dlsym(library, name), name);
    dlclose(library);
}

QTEST_GUILESS_MAIN(TestBrennal)
#include "tst_brennal.moc"
