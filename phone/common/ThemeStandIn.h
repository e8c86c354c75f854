#pragma once

#include <QString>

// Stands in for the shared theme's getFinalQss until the widget kit is merged.
QString getFinalQss(QString qss);
