#include "input/TipsWidget.h"

TipsWidget::TipsWidget(QWidget *parent)
    : QWidget(parent)
    , BossKeyProcessor(this)
{
}

void TipsWidget::showTips(const QString &message, const QString &keyText, int durationMs, const QString &extra)
{
    Q_UNUSED(keyText)
    Q_UNUSED(durationMs)
    Q_UNUSED(extra)
    m_message = message;
}
