#pragma once

#include "devod_global.h"
#include "widgets/NoFocusFrameStyle.h"

// Menus with larger icons (35 pixels at scale 1), and no focus rectangle.
class DEVOD_EXPORT ResizeMenuIconStyle : public NoFocusFrameStyle
{
    Q_OBJECT
public:
    explicit ResizeMenuIconStyle(QStyle *style = nullptr);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
