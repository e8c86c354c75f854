/*
 * Listens on the message bus for the two boss key messages and passes each to the processor. The
 * bus is given the slots by name, so a renamed slot needs its string changed too.
 */
#include "widgets/BossKeySignalEmitter.h"

#include "bus/MessageCenter.h"
#include "widgets/BossKeyProcessor.h"

BossKeySignalEmitter::BossKeySignalEmitter(BossKeyProcessor *processor)
    : QObject(nullptr)
    , m_processor(processor)
{
    auto *bus = MessageCenter::defaultCenter();
    bus->registerModuleMessage("BOSS_KEY_ACTIVATED", "slotBossKeyActivated", this);
    bus->registerModuleMessage("BOSS_KEY_RESTORED", "slotBossKeyRestored", this);
}

BossKeySignalEmitter::~BossKeySignalEmitter()
{
    // Withdraws both of the constructor's registrations before the object is gone.
    auto *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleMessage("BOSS_KEY_ACTIVATED", this);
    bus->unregisterModuleMessage("BOSS_KEY_RESTORED", this);
}

void BossKeySignalEmitter::slotBossKeyActivated(QVariant *)
{
    m_processor->applyBossKey();
}

void BossKeySignalEmitter::slotBossKeyRestored(QVariant *)
{
    m_processor->restoreBossKey();
}
