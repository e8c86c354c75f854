#include "media/GpsDialog.h"

#include "config/DevodGlobals.h"
#include "media/Gps.h"

#include <QLabel>
#include <QVBoxLayout>

GpsDialog::GpsDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    setFixedSize(int(800 * s), int(553 * s));
    m_position = new QLabel(m_contentWidget);
    m_position->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_position->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(10 * s));
    layout->addWidget(m_position);
}

void GpsDialog::popup()
{
    setFrameTitle(tr("Title_GPS"));
    const Gps *gps = Gps::instance();
    m_position->setText(QStringLiteral("%1, %2").arg(gps->latitude(), 0, 'f', 6).arg(gps->longitude(), 0, 'f', 6));
    showNormal();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

QString GpsDialog::positionText() const
{
    return m_position->text();
}
