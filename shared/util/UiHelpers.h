#pragma once

#include "devod_global.h"

#include <QColor>
#include <QString>

class QWidget;

// Theme colour values are "RRGGBB" or "RRGGBB:AA" (AA: 00 transparent, FF opaque).
DEVOD_EXPORT QColor getColor(QString value);
DEVOD_EXPORT QString getRGBString(QString value);
DEVOD_EXPORT QString getRGBAString(QString value);

DEVOD_EXPORT QString getClipboardText();
DEVOD_EXPORT bool isHtmlString(const QString &text);

// Drops a stale hover look, e.g. after a click opened a window over the button.
DEVOD_EXPORT void setButtonNoHover(QWidget *widget);
