#pragma once

#include "devod_global.h"

#include <QRect>

class QWidget;
class BossKeySignalEmitter;

// Second base of every widget that the boss key hides: it hides the widget on
// "BOSS_KEY_ACTIVATED" and brings it back on "BOSS_KEY_RESTORED" when it had
// been visible.
class DEVOD_EXPORT BossKeyProcessor
{
public:
    explicit BossKeyProcessor(QWidget *widget);
    virtual ~BossKeyProcessor();
    BossKeyProcessor(const BossKeyProcessor &) = delete;
    BossKeyProcessor &operator=(const BossKeyProcessor &) = delete;

    virtual void applyBossKey();
    virtual void restoreBossKey();

protected:
    QWidget *m_widget = nullptr;
    QRect m_savedGeometry;
    bool m_wasVisible = false;
    BossKeySignalEmitter *m_emitter = nullptr;
};
