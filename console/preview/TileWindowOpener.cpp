/*
 * Decides from mouse events and the tile's state whether to open the phone's window, and then
 * either brings a running window forward or starts a new process for it. pressed() records which
 * painted button was hit, and released() reads those flags, so a release relies on the press
 * before it. The sync_press preference chooses which of the two events acts on the buttons. A
 * click on the picture opens the window without asking for sync. startFailed() reports a failed
 * start on the tile that shows the phone.
 */
#include "preview/TileWindowOpener.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "preview/FrameSelectManager.h"
#include "preview/PhoneWindowLaunch.h"
#include "preview/PreviewItem.h"
#include "preview/VirtualButtonItem.h"
#include "util/StartParams.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMouseEvent>

void TileWindowOpener::openPhoneWindow(bool syncOpen)
{
    using namespace PhoneWindowLaunch;
    ItemInfo *phone = m_tile.phoneInfo();
    TileState state;
    state.hasPhone = phone != nullptr;
    state.emptyTile = m_tile.isEmptyTile();
    // Without a phone there is no wait state to read, so -1 is passed along with hasPhone false.
    state.waitState = phone ? phone->waitState : -1;
    state.maintaining = m_tile.isMaintaining();
    state.cloning = m_tile.isCloning();
    state.inAssistance = m_tile.isInAssistance();
    state.noClick = m_tile.isNoClick();
    state.optimizing = m_tile.isOptimizing();
    switch (decideOpen(state)) {
    case OpenDecision::Refuse:
        return;
    case OpenDecision::DeepRestartTip: {
        RodeMsgBox box(QCoreApplication::translate("PreviewItem", "Tips_IsDeepRestarting"), 0, &m_tile);
        box.addButton(QCoreApplication::translate("PreviewItem", "Btn_OK"), true);
        box.exec();
        return;
    }
    case OpenDecision::Open:
        break;
    }

    // The phone is dereferenced from here on, so decideOpen() must not answer Open for a tile
    // without one.
    const QString strUuid = m_tile.uuid();
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const bool windowRunning = ClientManager::getInstance()->isClientConnected(strUuid);
    // For a running window the caller's wish is replaced by what the window already is: it counts
    // as a sync open only if its uuid is among the leaders.
    if (windowRunning)
        syncOpen = sync->leaderUuids().contains(strUuid, Qt::CaseSensitive);
    // Comes before the branch for running windows, so that both a running and a new window can
    // become leader; the later call of leaderUuids() also runs after it.
    if (m_tile.isSyncMode() && phone->isSelected() && syncOpen)
        sync->startLeader(strUuid);
    // A second process of a running window would only find it and end.
    if (windowRunning) {
        bringPhoneWindowForward(strUuid);
        return;
    }

    const QJsonObject params = buildStartParams(*phone, m_tile.getSizeType(), syncOpen, sync->leaderUuids());
    // The log gets the output of loggableStartParams(), while the process gets the full params.
    qDebug().noquote() << QJsonDocument(loggableStartParams(params)).toJson(QJsonDocument::Compact);
    const QStringList arguments = windowArguments(gDefinedScale, gScale);
    qDebug().noquote() << QStringLiteral("\"%1\" %2").arg(windowProgram(), arguments.join(QLatin1Char(' ')));

    startPhoneWindow(strUuid, encodeStartText(params), arguments);
}

void TileWindowOpener::pressed(const QMouseEvent &event)
{
    VirtualButtonItem *direct = m_tile.directOpenButton();
    VirtualButtonItem *sync = m_tile.syncOpenButton();
    m_tile.setPointerPressed(m_tile.isPictureHovered() && (event.buttons() & Qt::LeftButton));
    const QPoint pos(qRound(event.localPos().x()), qRound(event.localPos().y()));
    direct->pressed = direct->rect.contains(pos);
    sync->pressed = sync->rect.contains(pos);
    m_tile.repaint();
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sync_press).toBool())
        return;
    // The direct button is asked first, so it wins where the two rectangles overlap.
    if (direct->shown && direct->pressed && direct->rect.contains(pos))
        openPhoneWindow(false);
    else if (sync->shown && sync->pressed && sync->rect.contains(pos))
        openPhoneWindow(true);
}

void TileWindowOpener::released(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    VirtualButtonItem *direct = m_tile.directOpenButton();
    VirtualButtonItem *sync = m_tile.syncOpenButton();
    RodeConfig *config = RodeConfig::getInstance();
    const bool syncPress = config->getRodeConfig(ConfigKeys::Preference::sync_press).toBool();
    // Judged by the flags from the press, not by where the button is let go; a press outside both
    // buttons opens nothing in this mode.
    if (!syncPress && direct->shown && sync->shown) {
        if (direct->pressed)
            openPhoneWindow(false);
        else if (sync->pressed)
            openPhoneWindow(true);
        return;
    }
    // In this mode the same release can end a frame selection, which must not count as a click.
    if (config->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt() == 0) {
        const FrameSelectManager *band = FrameSelectManager::getInstance();
        if (PhoneWindowLaunch::releaseIsDrag(band->startPos(), band->endPos()))
            return;
    }
    m_tile.setPointerPressed(false);
    m_tile.repaint();
    // The second corner belongs to the rectangle, hence the - 1: a tile of 200 x 300 with a bar of
    // 30 gives corners (0, 0) and (199, 269), and a release at y = 270 is on the bar and opens
    // nothing.
    const QRect picture(QPoint(0, 0), QPoint(m_tile.width() - 1, m_tile.height() - m_tile.bottomBarHeight() - 1));
    if (picture.contains(QPoint(qRound(event.localPos().x()), qRound(event.localPos().y()))))
        openPhoneWindow(false);
}

void TileWindowOpener::startFailed(const QString &uuid, const QString &text)
{
    // Compared by uuid because the tile may show another phone by the time the failure is
    // reported.
    if (uuid != m_tile.uuid())
        return;
    RodeMsgBox box(text, RodeMsgBox::Error, &m_tile);
    box.addButton(QCoreApplication::translate("PreviewItem", "Btn_OK"), true);
    box.exec();
}
