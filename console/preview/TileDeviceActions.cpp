/*
 * Carries out the orders a user gives from one tile: restart, restore, motherboard change,
 * deletion and the end of remote assistance, and runs a ping check over a socket. Each order notes
 * the phone's uuid, asks in a modal box and is then sent or signalled. By the time a reply arrives
 * the tile may show another phone or be gone, so replies rely on the uuid or on the tile's guard,
 * not on the tile itself.
 */
#include "preview/TileDeviceActions.h"

#include "bus/MessageCenter.h"
#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/RemoteListRefresh.h"
#include "phone_model/UserManager.h"
#include "preview/PreviewItem.h"
#include "preview/TileGuard.h"
#include "util/OwnerThread.h"
#include "web_api/ModifyGuestService.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"

#include <QCheckBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {
// Polls of 100 ms after which an unanswered ping check gives up.
constexpr int kPingPollTicks = 100;

void postPreviewWaitStatus(const QString &uuid)
{
    const QVariant payload(QStringList{uuid});
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &payload);
}

// Reply of a restart or restore order, handed from the pool thread to the GUI
// thread: the window closes and the phone shows the state that follows.
void afterHostOrder(const QString &uuid, int waitState)
{
    if (ClientManager *windows = ClientManager::getInstanceIfAny())
        windows->quitClient(uuid);
    // Looked up afresh, because the phone may have left the list between order and reply. The
    // window is closed before this test, so that happens either way.
    ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    if (!phone)
        return;
    phone->setWaitingStatus(waitState);
    postPreviewWaitStatus(uuid);
}

void postPreviewRefreshRemoteList()
{
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
}
} // namespace

TileDeviceActions::TileDeviceActions(PreviewItem &tile)
    : m_tile(tile)
{
    pingPollTimer.setInterval(100);
    connect(&pingPollTimer, &QTimer::timeout, this, &TileDeviceActions::onPingCheckTimeout);
}

TileDeviceActions::~TileDeviceActions()
{
    endPingCheck();
}

// May be called when no check is running. Clearing the pointer also makes a late connection signal
// harmless, as its handler compares its socket with pingSocket.
void TileDeviceActions::endPingCheck()
{
    pingPollTimer.stop();
    if (pingSocket) {
        pingSocket->exitSocket();
        pingSocket = nullptr;
    }
}

// exec() runs its own event loop, so the tile can change before this returns; callers that go on
// using the tile must compare its uuid again. Closing the box in any way other than OK counts as a
// refusal.
bool TileDeviceActions::confirm(const QString &text, int msgType)
{
    RodeMsgBox box(text, msgType, &m_tile);
    QPushButton *ok = box.addButton(PreviewItem::tr("Btn_OK"), true);
    box.addButton(PreviewItem::tr("Btn_Cancel"));
    box.exec();
    return box.clickedButton() == ok;
}

void TileDeviceActions::onactClickRestart()
{
    if (!m_tile.phoneInfo() || m_tile.isEmptyTile())
        return;
    const QString uuid = m_tile.uuid();
    if (!confirm(PreviewItem::tr("Tips_AreYouSureToRestartThisDevice"), 0))
        return;
    // The grid may have rebound the tile while the box was open.
    if (m_tile.uuid() != uuid || !m_tile.phoneInfo())
        return;
    m_tile.sendHostCommandForTile("reboot",
                                  onGuiThreadCall([uuid](const QByteArray &) { afterHostOrder(uuid, 0); }));
    // State 4 covers the time from the order to its reply; afterHostOrder then sets 0 after a
    // restart and 3 after a restore.
    m_tile.phoneInfo()->setWaitingStatus(4);
    postPreviewWaitStatus(uuid);
    if (!m_tile.isEmptyTile())
        m_tile.refreshNow();
}

void TileDeviceActions::onactClickRestore()
{
    if (!m_tile.phoneInfo() || m_tile.isEmptyTile())
        return;
    const QString uuid = m_tile.uuid();
    RodeMsgBox box(PreviewItem::tr("Tips_AreYouSureToRestoreThisDevice"), 1, &m_tile);
    QPushButton *ok = box.addButton(PreviewItem::tr("Btn_OK"), true);
    // OK stays disabled until the check box is ticked, so a restore takes two deliberate steps.
    ok->setEnabled(false);
    box.addButton(PreviewItem::tr("Btn_Cancel"));
    QCheckBox *sure = box.addCheckbox2(PreviewItem::tr("Chk_ComfirmExec"), false);
    connect(sure, &QCheckBox::stateChanged, ok, [ok](int state) { ok->setEnabled(state == Qt::Checked); });
    box.exec();
    if (box.clickedButton() != ok || m_tile.uuid() != uuid || !m_tile.phoneInfo())
        return;
    m_tile.sendHostCommandForTile("factory_reset",
                                  onGuiThreadCall([uuid](const QByteArray &) { afterHostOrder(uuid, 3); }));
    m_tile.phoneInfo()->setWaitingStatus(4);
    postPreviewWaitStatus(uuid);
    if (!m_tile.isEmptyTile())
        m_tile.refreshNow();
}

void TileDeviceActions::onactClickChangeMotherboard()
{
    if (!m_tile.phoneInfo() || m_tile.isEmptyTile())
        return;
    const QString uuid = m_tile.uuid();
    RodeMsgBox box(PreviewItem::tr("Title_ChangeMotherBoard"), PreviewItem::tr("Tips_ChangeMotherBoard"), 1, &m_tile);
    box.setBoxMaximumWidth(int(500 * gScale));
    QPushButton *ok = box.addButton(PreviewItem::tr("Btn_OK"), true);
    box.addButton(PreviewItem::tr("Btn_Cancel"));
    QCheckBox *keepData = box.addCheckbox2(PreviewItem::tr("Chk_KeepData"), true);
    // The warning appears as soon as the tick is removed. It only informs: its single button does
    // not restore the tick, and the choice is read once the outer box has closed.
    connect(keepData, &QCheckBox::stateChanged, &box, [&box](int state) {
        if (state != Qt::Unchecked)
            return;
        RodeMsgBox warning(PreviewItem::tr("Tips_OperationWillCleanData"), 1, &box);
        warning.addButton(PreviewItem::tr("Btn_OK"), true);
        warning.exec();
    });
    box.exec();
    if (box.clickedButton() != ok || m_tile.uuid() != uuid)
        return;
    if (keepData->isChecked())
        emit m_tile.sigOutmigtation(uuid);
    else
        emit m_tile.sigOutmigtationWithoutData(uuid);
}

void TileDeviceActions::onactClickDestory()
{
    if (m_tile.uuid().isEmpty())
        return;
    const QString uuid = m_tile.uuid();
    if (!confirm(PreviewItem::tr("Tips_AreYouSureToDeleteThisDevice"), 0))
        return;
    // Uses the uuid copied before the box opened, so the phone the user was asked about is the one
    // deleted, even if the tile has been bound to another meanwhile.
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("deleteexpireguest"), uuid, QStringList(), QStringList(),
        RemoteListRefresh::afterReply);
}

void TileDeviceActions::onbtnClickCancelRemoteAssistance()
{
    if (m_tile.uuid().isEmpty())
        return;
    const QString uuid = m_tile.uuid();
    if (!confirm(PreviewItem::tr("Tips_AreYouSureToCancelRemoteAssistance"), 0))
        return;
    // The callback shares ownership of the guard, which therefore outlives the tile if need be.
    // The tile pointer is tested and used under the mutex; code that clears it must take the same
    // lock. The list refresh does not depend on the tile and is posted in either case.
    const std::shared_ptr<TileGuard> guard = m_tile.guard();
    ModifyGuestService::getInstance()->addRequest(QStringLiteral("cancelassistance"), uuid, QString(),
                                                  QString(), onGuiThreadCall([guard](const QByteArray &) {
                                                      postPreviewRefreshRemoteList();
                                                      QMutexLocker lock(&guard->mutex);
                                                      if (guard->tile)
                                                          emit guard->tile->sigStartTimerForCheckPing();
                                                  }));
}

void TileDeviceActions::onStartTimerForCheckPing()
{
    ItemInfo *phone = m_tile.phoneInfo();
    if (!phone)
        return;
    // One check at a time: a running one is ended before its successor starts.
    if (pingSocket) {
        pingPollTimer.stop();
        pingSocket->exitSocket();
        pingSocket = nullptr;
    }
    AbstractSocketItem *socket = createSocket(Ping2Socket, phone->guestuuid, UserManager::getInstance()->accesstoken,
                                              phone->getIp(), phone->getPort(), nullptr, QVariant());
    if (!socket)
        return;
    pingSocket = socket;
    connect(socket, &AbstractSocketItem::onSocketConnected, this, [this, socket](bool connected) {
        // A signal from a socket that has since been replaced or dropped must not touch the
        // current check.
        if (socket != pingSocket)
            return;
        if (connected) {
            socket->sendInitParam();
            pingCountdown = kPingPollTicks;
            pingPollTimer.start();
        } else {
            pingPollTimer.stop();
            socket->exitSocket();
            pingSocket = nullptr;
        }
    });
    // Called after the connect above, so a result that arrives at once still finds its handler.
    socket->waitSocketConnected(-1);
}

// Any status of 0 or more ends the check, whatever its value. The countdown falls only while the
// status is negative: from 100 it reaches 0 at the hundredth poll, about 10 seconds after the
// connection.
void TileDeviceActions::onPingCheckTimeout()
{
    if (!pingSocket)
        return;
    // A phone that never answers ends the check after kPingPollTicks polls.
    if (pingSocket->initStatus() < 0 && --pingCountdown > 0)
        return;
    pingPollTimer.stop();
    pingSocket->exitSocket();
    pingSocket = nullptr;
}
