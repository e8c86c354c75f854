#include "mainwindow/RodeBaseDialogStandIn.h"

#include <QVBoxLayout>

RodeBaseDialog::RodeBaseDialog(QWidget *parent, const QString &title, int margin)
    : QDialog(parent)
    , m_margin(margin)
{
    setWindowTitle(title);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    m_titleWidget = new QWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("frame-title-widget"));
    m_contentWidget = new QWidget(this);
    m_contentWidget->setObjectName(QStringLiteral("frame-content-widget"));
    layout->addWidget(m_titleWidget);
    layout->addWidget(m_contentWidget, 1);
}

void RodeBaseDialog::setFrameIcon(const QPixmap &icon, int spacing)
{
    Q_UNUSED(icon)
    Q_UNUSED(spacing)
}
