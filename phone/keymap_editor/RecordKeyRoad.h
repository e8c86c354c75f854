#pragma once

#include "scripts/RecordData.h"

#include <QObject>
#include <QVariant>

class KeyMappingWidget;

// The record key's road in the editor: its setting button asks for a
// recording (the bus service "KEYMAPPING_RECORDSCRIPT" with the item's id),
// the window's recorder records while the editor steps aside so that the
// user's input reaches the phone, and the recorded script's name becomes the
// item's, to be saved with the scheme.
class RecordKeyRoad : public QObject
{
    Q_OBJECT
public:
    explicit RecordKeyRoad(KeyMappingWidget *overlay);
    ~RecordKeyRoad() override;

    // The item a running recording is for; 0 when none.
    int waitingItem() const { return m_itemId; }

public slots:
    QVariant recordScript(QVariant *itemId);

signals:
    // Asks the window's recorder to start, with its bar to stop it. Without a
    // receiver the road starts the recorder itself.
    void sigStartRecording();

private:
    void onRecordStopped(bool recorded, const RecordData &script);

    KeyMappingWidget *m_overlay;
    int m_itemId = 0;
    bool m_overlayHidden = false;
};
