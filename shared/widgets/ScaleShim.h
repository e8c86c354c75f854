#pragma once

// Stand-in for the display-scale functions until they land in util/.
#include "config/DevodGlobals.h"

#include <QString>

namespace scaleshim {
inline QString adjusteResourcePath(QString path)
{
    return path.replace(QStringLiteral(":/"), QStringLiteral(":/Default_%2x/").arg(gScale));
}
} // namespace scaleshim
