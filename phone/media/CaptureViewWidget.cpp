#include "media/CaptureViewWidget.h"

#include "config/DevodGlobals.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

CaptureViewWidget::CaptureViewWidget(bool bUseFake, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_Viewfinder"), 4)
    , m_useFake(bUseFake)
{
    const double s = gScale;
    setWindowResizeEnabled(true);
    m_contentWidget->setMinimumSize(100, 100);
    m_view = new QWidget(m_contentWidget);
    m_view->setObjectName(QStringLiteral("captureview_frame"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_send = new QPushButton(tr("Btn_SendCapture"), m_contentWidget);
    m_send->setObjectName(QStringLiteral("normalButton"));
    m_send->setFixedSize(int(90 * s), int(30 * s));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(int(10 * s), 0, int(10 * s), 0);
    buttons->setSpacing(int(5 * s));
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, int(10 * s));
    layout->setSpacing(int(10 * s));
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    connect(m_send, &QPushButton::clicked, this, &CaptureViewWidget::onBtnClickSendCapture);
}

void CaptureViewWidget::onBtnClickSendCapture()
{
    QPixmap picture;
    if (m_useFake) {
        const QRect area(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        QScreen *screen = QGuiApplication::screenAt(area.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QPoint origin = screen->geometry().topLeft();
        picture = screen->grabWindow(0, area.x() - origin.x(), area.y() - origin.y(), area.width(), area.height());
    }
    emit sig_viewfinderCapture(picture);
}

void CaptureViewWidget::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    cutViewHole();
}

void CaptureViewWidget::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    cutViewHole();
}

void CaptureViewWidget::cutViewHole()
{
    if (!m_useFake)
        return;
    const QRect view(mapFromGlobal(m_view->mapToGlobal(QPoint(0, 0))), m_view->size());
    setMask(QRegion(rect()).subtracted(QRegion(view)));
}
