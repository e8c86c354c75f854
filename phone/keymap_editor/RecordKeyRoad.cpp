/*
 * Carries one recording for a record key from the bus request to the script name set on the item.
 * recordScript() notes the item's id, has the recorder started and hides the editor;
 * onRecordStopped() shows the editor again and names the script to the item. In between only the
 * id is kept, and the item is looked up anew.
 */
#include "keymap_editor/RecordKeyRoad.h"

#include "bus/MessageCenter.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "scripts/InputRecord.h"

#include <QMetaMethod>

RecordKeyRoad::RecordKeyRoad(KeyMappingWidget *overlay)
    : QObject(overlay)
    , m_overlay(overlay)
{
    MessageCenter::defaultCenter()->registerModuleServiceMessage("KEYMAPPING_RECORDSCRIPT", "recordScript", this);
    connect(InputRecord::getInstance(), &InputRecord::sigRecordStopped, this, &RecordKeyRoad::onRecordStopped);
}

RecordKeyRoad::~RecordKeyRoad()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("KEYMAPPING_RECORDSCRIPT");
}

QVariant RecordKeyRoad::recordScript(QVariant *itemId)
{
    auto *item = qobject_cast<KmRecordMgr *>(m_overlay->itemById(itemId ? itemId->toInt() : 0));
    if (!item || m_overlay->mode() != 1)
        return QVariant();
    InputRecord *recorder = InputRecord::getInstance();
    if (recorder->getStatus() != InputRecord::Idle) {
        m_overlay->notice()->show(tr("Tips_RecorderBusyForKey"), item->tipPosition(), true);
        return QVariant();
    }
    // Set before the start, so that a stop reported during it already finds its item.
    m_itemId = item->index();
    if (isSignalConnected(QMetaMethod::fromSignal(&RecordKeyRoad::sigStartRecording)))
        emit sigStartRecording();
    else
        recorder->startRecord();
    // Asked right after the signal, so a receiver has to start the recorder within the emit; a
    // queued start would be taken for a refusal.
    if (!recorder->isRecording()) {
        // The recorder refused and said why.
        m_itemId = 0;
        return QVariant();
    }
    // What the user does now goes to the phone and into the recording, not
    // to the editor's items.
    m_overlay->hide();
    m_overlayHidden = true;
    return QVariant();
}

void RecordKeyRoad::onRecordStopped(bool recorded, const RecordData &script)
{
    // The recorder is shared: id 0 means that the recording which ended was not made for a key.
    const int id = m_itemId;
    if (id == 0)
        return;
    m_itemId = 0;
    if (m_overlayHidden) {
        m_overlayHidden = false;
        m_overlay->refreshVisibility();
    }
    // The editor may have been left meanwhile: its unsaved item is gone then.
    auto *item = qobject_cast<KmRecordMgr *>(m_overlay->itemById(id));
    // A recording that was dropped or has no name leaves the item's former script in place.
    if (!item || m_overlay->mode() != 1 || !recorded || script.name.isEmpty())
        return;
    item->setScriptName(script.name);
    m_overlay->notifyIfModified();
    m_overlay->notice()->show(tr("Tips_KeyPlaysRecordedScript").arg(script.name), item->tipPosition(), false);
    m_overlay->update();
}
