#pragma once

#include <QProxyStyle>

// The vertical toolbar's style over the application style: no extension
// arrow and no room reserved for small icons, so the window alone decides
// which items show (the rest go to the overflow panel); no frame or item
// margin, so the buttons fill the bar's width and no more.
class ToolbarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ToolbarStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
