#pragma once

#include <QString>

class QWidget;

namespace BatchAppTheme {

// The theme's colour of key as a style-sheet value, read anew each time.
QString color(const char *key);

// A turning indicator laid over the widget until the caller hides it.
QWidget *makeLoadingIndicator(QWidget *over);

} // namespace BatchAppTheme
