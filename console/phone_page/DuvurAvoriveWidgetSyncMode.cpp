// Sync mode: the page's switch that lets one phone's window lead the other
// selected phones.
#include "phone_page/DuvurAvoriveWidget.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/SelectSyncDelayDialog.h"
#include "preview/PreviewWidget.h"
#include "shell/ConsoleGlobals.h"
#include "windowlink/ClientManager.h"
#include "widgets/CustomizeToolTip.h"
#include "windowlink/SynchronizerManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Returns the chosen delay, or -1 if the dialog was not accepted.
int runSyncDelayDialog(QWidget *parent)
{
    SelectSyncDelayDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.syncDelay() : -1;
}
} // namespace

// Changes what the page shows and its own flag. Closing windows and stopping the synchronizer is
// left to the caller.
void DuvurAvoriveWidget::setSyncModeShown(bool on)
{
    m_syncModeOn = on;
    m_groupingSwitch->setEnabled(!on);
    m_syncLabel->setText(on ? QCoreApplication::translate("DuvurAvoriveWidget", "Btn_SyncIsRunning")
                            : QCoreApplication::translate("DuvurAvoriveWidget", "Btn_Sync"));
    m_preview->setSyncMode(on);
}

void DuvurAvoriveWidget::showSyncNeedsSelection()
{
    // Centred on the switch's bottom edge.
    const int w = m_syncSwitch->width();
    const int h = m_syncSwitch->height();
    // The tip's y is the switch's last row: for height 24 the centre is row 11, and 11 + 12 = 23.
    const QPoint centre = m_syncSwitch->mapToGlobal(QPoint((w - 1) / 2, (h - 1) / 2));
    CustomizeToolTip::getInstance()->showTip(centre.x(), centre.y() + h / 2,
                                             QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SyncNeedSelectDevice"),
                                             -1, Qt::AlignLeft);
}

void DuvurAvoriveWidget::onbtnClickSwitchSyncMode()
{
    // selectCountChanged() sets this property. The click may already have checked the switch, so
    // each refusal in this method unchecks it again.
    if (m_syncSwitch->property("disabled").toBool()) {
        m_syncSwitch->setChecked(false);
        showSyncNeedsSelection();
        return;
    }
    if (m_syncModeOn) {
        // The flag is cleared first, so that a later refreshSelectState() does not add followers
        // again after stopAll().
        setSyncModeShown(false);
        SynchronizerManager::getInstance()->stopAll();
        m_preview->updateSelectCount();
        return;
    }

    // Uuids, not records: a list reload while the prompt is open may free them.
    QStringList selected;
    for (const ItemInfo *phone : selectedPhones())
        selected << phone->guestuuid;
    if (selected.size() > syncLimit()) {
        m_syncSwitch->setChecked(false);
        showSyncLimitReached();
        return;
    }
    RodeConfig *config = RodeConfig::getInstance();
    if (config->getRodeConfig(ConfigKeys::Preference::show_sync_delay_setting).toBool()) {
        // A prompt set in m_syncDelayPrompt replaces the dialog. A negative answer cancels with
        // nothing stored or closed; 0 is a valid delay.
        const int delay = m_syncDelayPrompt ? m_syncDelayPrompt(this) : runSyncDelayDialog(this);
        if (delay < 0) {
            m_syncSwitch->setChecked(false);
            return;
        }
        config->setRodeConfig(ConfigKeys::Preference::sync_delay, delay);
    }
    // Followers repeat the leader only while their own window is closed.
    ClientManager *windows = ClientManager::getInstance();
    for (const QString &uuid : qAsConst(selected)) {
        if (windows->isClientConnected(uuid))
            windows->quitClient(uuid);
    }
    // Comes last, after the refusals and the closing of windows. With the flag set,
    // refreshSelectState() starts to register selected phones as followers.
    setSyncModeShown(true);
}
