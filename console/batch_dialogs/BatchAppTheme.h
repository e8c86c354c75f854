#pragma once

#include <QString>

namespace BatchAppTheme {

// The theme's colour of key as a style-sheet value, read anew each time.
QString color(const char *key);

} // namespace BatchAppTheme
