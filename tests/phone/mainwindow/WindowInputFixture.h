#pragma once

#include "channels/ClipboardService.h"
#include "channels/SharedCyclicInputSyncBuffer.h"
#include "channels/SocketType.h"
#include "channels/VInputService.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "input/DIJoystickThread.h"
#include "input/MoveTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/MultiTouchManager.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "startup/PhoneGlobals.h"
#include "video/RenderWidget.h"

#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "phone/channels/PhoneChannelFixture.h"
#include "TestWaits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>

#include <array>
#include <memory>

// An initialised main window whose input and clipboard channels go to a fake
// agent, leading a synchronisation read back by a ring reader. The picture
// starts at the content area's corner, 720 × 1280 at half size, upright.
class WindowInputFixture
{
public:
    WindowInputFixture()
        : channels(new PhoneChannelFixture)
    {
        channels->info->sizeFactor = 0.5;
        channels->info->orientation = 0;
        channels->info->phoneWidth = 720;
        channels->info->phoneHeight = 1280;
        channels->info->toolbarOpen = true;
        MultiTouchManager::getInstance()->reset();
        MouseTouchMgr::getInstance()->stopWheelDrag();

        gVInputService = new VInputService;
        gVInputService->startService();
        gClipboardService = new ClipboardService;
        gClipboardService->startService();

        syncId = QStringLiteral("w%1").arg(QCoreApplication::applicationPid() % 10000000);
        SynchronizerManager::getInstance()->startSync(syncId);
        ring.open(syncId);
        ring.updateConsumer();

        window.reset(new MainWindow(nullptr));
        window->show();
    }

    ~WindowInputFixture()
    {
        window.reset();
        DIJoystickThread::getInstance()->stop();
        DIJoystickThread::getInstance()->wait(TestWaits::reply);
        SynchronizerManager::getInstance()->stopSync();
        ring.close();
        VInputService *input = gVInputService;
        ClipboardService *clipboard = gClipboardService;
        gVInputService = nullptr;
        gClipboardService = nullptr;
        PhoneChannelFixture::stopAndWait(input);
        PhoneChannelFixture::stopAndWait(clipboard);
    }

    void initialize()
    {
        window->initialize();
        // Let the deferred geometry step run, then fix the picture's place.
        // A timer due after the window's own fires after it, however late
        // the loaded machine lets this thread run.
        auto stepped = std::make_shared<bool>(false);
        QTimer::singleShot(kAfterDeferredStepMs, Qt::PreciseTimer, [stepped] { *stepped = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*stepped, TestWaits::reply);
        QCoreApplication::sendPostedEvents();
        // The step fitted the picture to the window; the tests map at half size.
        channels->info->sizeFactor = 0.5;
        window->windowLayout()->setVideoOrigin(QPoint(0, 0));
    }

    QWidget *contentWidget() const { return window->renderWidget()->parentWidget()->parentWidget(); }
    // A content-area position in window coordinates.
    QPoint inWindow(QPoint content) const { return contentWidget()->mapTo(window.get(), content); }

    QByteArray receivedOn(quint32 kind) const
    {
        QByteArray all;
        for (int i = 0; i < channels->agent->sessionCount(); ++i) {
            const FakePhoneAgent::Session s = channels->agent->session(i);
            if (s.kind == kind)
                all += s.received;
        }
        return all;
    }
    // The records of one kind ("VINPUT--", "CLIPBOARD--", ...) written into
    // the ring since the last read (the window's start-up also mirrors guest
    // commands there).
    QByteArray ringRecords(const QByteArray &word)
    {
        QByteArray kept;
        for (const QByteArray &record : ring.readAll().split('\0')) {
            int from = 0;
            while (true) {
                const int end = record.indexOf("synccmd\n", from);
                if (end < 0)
                    break;
                const QByteArray one = record.mid(from, end + 8 - from);
                if (one.startsWith(word))
                    kept += one;
                from = end + 8;
            }
        }
        return kept;
    }
    QByteArray ringInput() { return ringRecords("VINPUT--"); }
    QByteArray newInput() const { return receivedOn(VInputSocket).mid(inputMark); }
    QByteArray newClipboard() const { return receivedOn(ClipboardSocket).mid(clipboardMark); }

    void sendKey(QEvent::Type type, int key, int scan, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const QString &text = QString(), bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, quint32(scan), 0, 0, text, autoRepeat);
        QApplication::sendEvent(window.get(), &event);
    }

    TempAppFolder folder;
    FakeSystemPlatform platform;
    FakeKeyboardState keyboard;
    FakeInputMethodContexts imeContexts;
    std::unique_ptr<PhoneChannelFixture> channels;
    QString syncId;
    SharedCyclicInputSyncBuffer ring;
    std::unique_ptr<MainWindow> window;
    int inputMark = 0;
    int clipboardMark = 0;

private:
    // Later than the window's deferred steps after initialize (10 and 30 ms).
    static constexpr int kAfterDeferredStepMs = 40;
};

// A direction pad placed on the window's picture with mapping on, keys in the
// order up, down, left, right; gone with the object, so the next case starts
// without it.
class MappedDirectionPad
{
public:
    MappedDirectionPad(MainWindow *window, QPointF centre, qreal radius,
                       std::array<Qt::Key, 4> keys = {Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D})
    {
        KeyMappingWidget *overlay = window->keyMappingWidget();
        QVERIFY(overlay);
        overlay->scheme().setKeyMappingEnabled(true);
        rocker()->setWasdMode(0);
        for (int direction = 0; direction < 4; ++direction)
            rocker()->setDirectionKey(direction, keys[std::size_t(direction)]);
        rocker()->setRocker(centre, radius);
    }
    ~MappedDirectionPad() { rocker()->clear(); }
    MappedDirectionPad(const MappedDirectionPad &) = delete;
    MappedDirectionPad &operator=(const MappedDirectionPad &) = delete;

    static MoveTouchMgr *rocker() { return MoveTouchMgr::getInstance(); }
};

// The lines that arrived on the input channel since the last check are
// exactly these.
#define EXPECT_INPUT(env, lines)                                                                                   \
    do {                                                                                                           \
        const QByteArray expectedLines(lines);                                                                     \
        QTRY_COMPARE_WITH_TIMEOUT((env).newInput(), expectedLines, TestWaits::reply);                                         \
        (env).inputMark += expectedLines.size();                                                                   \
    } while (0)

#define EXPECT_CLIPBOARD(env, text)                                                                                \
    do {                                                                                                           \
        const QByteArray expectedText(text);                                                                       \
        QTRY_COMPARE_WITH_TIMEOUT((env).newClipboard(), expectedText, TestWaits::reply);                                      \
        (env).clipboardMark += expectedText.size();                                                                \
    } while (0)
