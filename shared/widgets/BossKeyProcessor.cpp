#include "widgets/BossKeyProcessor.h"

#include "widgets/BossKeySignalEmitter.h"

#include <QWidget>

BossKeyProcessor::BossKeyProcessor(QWidget *widget)
    : m_widget(widget)
    , m_emitter(new BossKeySignalEmitter(this))
{
}

BossKeyProcessor::~BossKeyProcessor()
{
    delete m_emitter;
}

void BossKeyProcessor::applyBossKey()
{
    if (!m_widget)
        return;
    m_savedGeometry = m_widget->geometry();
    m_wasVisible = m_widget->isVisible();
    // QWidget's own hide, not a dialog's: a dialog's would end its modal loop
    // and lose the answer the user has not given yet.
    m_widget->QWidget::setVisible(false);
}

void BossKeyProcessor::restoreBossKey()
{
    if (!m_widget || !m_wasVisible)
        return;
    m_widget->setGeometry(m_savedGeometry);
    m_widget->setVisible(true);
}
