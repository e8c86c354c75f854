#include "input/TipsWidget.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TipsWidget::TipsWidget(QWidget *parent)
    : QWidget(parent)
    , BossKeyProcessor(this)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("TipsLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TipsWidget::showTips(const QString &message, const QString &keyText, int durationMs, const QString &extra)
{
    Q_UNUSED(keyText)
    m_timer->stop();
    m_message = message;
    m_label->setText(extra.isEmpty() ? message : message + QLatin1Char('\n') + extra);
    show();
    raise();
    m_timer->start(qMax(0, durationMs));
}

bool TipsWidget::isShowingTip() const
{
    return isVisible() && m_timer->isActive();
}
