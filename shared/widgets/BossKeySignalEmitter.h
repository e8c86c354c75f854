/*
 * Lets a processor that is no QObject receive bus messages through slots.
 */
#pragma once

#include "devod_global.h"

#include <QObject>
#include <QVariant>

class BossKeyProcessor;

// The processor's listener on the message bus.
class DEVOD_EXPORT BossKeySignalEmitter : public QObject
{
    Q_OBJECT
public:
    explicit BossKeySignalEmitter(BossKeyProcessor *processor);
    ~BossKeySignalEmitter() override;

protected slots:
    void slotBossKeyActivated(QVariant *data);
    void slotBossKeyRestored(QVariant *data);

private:
    // Not owned: the processor creates this object and deletes it.
    BossKeyProcessor *m_processor;
};
