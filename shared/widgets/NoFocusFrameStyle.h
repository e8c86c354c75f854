#pragma once

#include "devod_global.h"

#include <QProxyStyle>

// Draws no focus rectangle; everything else comes from the proxied style.
class DEVOD_EXPORT NoFocusFrameStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit NoFocusFrameStyle(QStyle *style = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
