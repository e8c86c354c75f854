/*
 * Returns the style sheet text it is given, unchanged.
 */
#include "common/ThemeStandIn.h"

QString getFinalQss(QString qss)
{
    return qss;
}
