// The tile's part in opening its phone's window: the clicks, the checks and
// the start. The window itself belongs to PhoneWindowProcesses.
#include "preview/PreviewItem.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "preview/FrameSelectManager.h"
#include "preview/PhoneWindowLaunch.h"
#include "preview/VirtualButtonItem.h"
#include "util/StartParams.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMouseEvent>

// The argument is a wish: for a phone whose client is already connected it is replaced below. The
// tile's state is copied into a TileState and decideOpen rules on it before anything is started.
void PreviewItem::openPhoneWindow(bool syncOpen)
{
    using namespace PhoneWindowLaunch;
    TileState state;
    state.hasPhone = phone != nullptr;
    state.emptyTile = emptyTile;
    // Keeps a tile without a phone from reading through a null pointer; hasPhone is what tells the
    // two cases apart.
    state.waitState = phone ? phone->waitState : -1;
    state.maintaining = maintaining;
    state.cloning = cloning;
    state.inAssistance = inAssistance;
    state.noClick = noClick;
    state.optimizing = optimizing;
    switch (decideOpen(state)) {
    case OpenDecision::Refuse:
        return;
    case OpenDecision::DeepRestartTip: {
        RodeMsgBox box(QCoreApplication::translate("PreviewItem", "Tips_IsDeepRestarting"), 0, this);
        box.addButton(QCoreApplication::translate("PreviewItem", "Btn_OK"), true);
        box.exec();
        return;
    }
    case OpenDecision::Open:
        break;
    }

    // From here on phone is used without a check, so decideOpen must answer Open only when
    // hasPhone is set.
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    // A connected client keeps its role: a request for a sync window on a connected phone that is
    // not among the leaders becomes a plain one.
    if (ClientManager::getInstance()->isClientConnected(strUuid))
        syncOpen = sync->leaderUuids().contains(strUuid, Qt::CaseSensitive);
    if (syncMode && phone->isSelected() && syncOpen)
        sync->startLeader(strUuid);

    // The leaders are read again here, after startLeader, so the parameters follow the list as
    // that call left it.
    const QJsonObject params = buildStartParams(*phone, sizeType, syncOpen, sync->leaderUuids());
    // The log gets the loggable form, not the parameters themselves.
    qDebug().noquote() << QJsonDocument(loggableStartParams(params)).toJson(QJsonDocument::Compact);
    const QStringList arguments = windowArguments(gDefinedScale, gScale);
    qDebug().noquote() << QStringLiteral("\"%1\" %2").arg(windowProgram(), arguments.join(QLatin1Char(' ')));

    // The parameters go as encoded text beside the arguments, so the command line logged above
    // does not contain them.
    startPhoneWindow(strUuid, encodeStartText(params), arguments);
}

void PreviewItem::onPhoneWindowFinished(const QString &uuid)
{
    if (uuid == strUuid)
        emit needRefresh();
}

void PreviewItem::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    isPressed = hoverRefresh && (event->buttons() & Qt::LeftButton);
    const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // Set from the position alone, even for a button that is not shown, so whoever reads pressed
    // must test shown too.
    m_directOpen->pressed = m_directOpen->rect.contains(pos);
    m_syncOpen->pressed = m_syncOpen->rect.contains(pos);
    // Draws at once, before a window is opened or a message box holds up this handler.
    repaint();
    // The setting picks the moment the open buttons act: on the press here, or else in
    // mouseReleaseEvent.
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sync_press).toBool())
        return;
    if (m_directOpen->shown && m_directOpen->pressed && m_directOpen->rect.contains(pos))
        openPhoneWindow(false);
    else if (m_syncOpen->shown && m_syncOpen->pressed && m_syncOpen->rect.contains(pos))
        openPhoneWindow(true);
}

void PreviewItem::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    RodeConfig *config = RodeConfig::getInstance();
    const bool syncPress = config->getRodeConfig(ConfigKeys::Preference::sync_press).toBool();
    // With both buttons shown they own the release. Where the press began decides, and a press
    // outside both opens nothing.
    if (!syncPress && m_directOpen->shown && m_syncOpen->shown) {
        if (m_directOpen->pressed)
            openPhoneWindow(false);
        else if (m_syncOpen->pressed)
            openPhoneWindow(true);
        return;
    }
    if (config->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt() == 0) {
        const FrameSelectManager *band = FrameSelectManager::getInstance();
        if (PhoneWindowLaunch::releaseIsDrag(band->startPos(), band->endPos()))
            return;
    }
    isPressed = false;
    repaint();
    // Both corners are inside: a tile of 200 by 400 with a bar of 36 gives 0 to 199 across and 0
    // to 363 down, so y 364 is the bar.
    const QRect picture(QPoint(0, 0), QPoint(width() - 1, height() - barHeight - 1));
    if (picture.contains(QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()))))
        openPhoneWindow(false);
}

void PreviewItem::deviceReopen(QVariant *data)
{
    if (!data)
        return;
    const QVariantList list = data->toList();
    // A value that is not a list converts to an empty one and is dropped here as well.
    if (list.size() < 2)
        return;
    emit sigDeviceReopen(list.at(0).toString(), list.at(1).toBool());
}

void PreviewItem::onDeviceReopen(const QString &uuid, bool bSyncOpen)
{
    // Passes the same checks as a click, so a reopen can be refused too.
    if (uuid == strUuid)
        openPhoneWindow(bSyncOpen);
}
