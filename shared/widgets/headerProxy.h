#pragma once

#include "devod_global.h"

#include <QProxyStyle>

// Draws a header's sort indicator from pictures, just right of the label text.
class DEVOD_EXPORT headerProxy : public QProxyStyle
{
    Q_OBJECT
public:
    headerProxy();

    void setArrowImage(QString up, QString down);
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    // The style's own arrow is left out: the picture is the one indicator.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    QString m_upImage = QStringLiteral(":/up.png");
    QString m_downImage = QStringLiteral(":/down.png");
};
