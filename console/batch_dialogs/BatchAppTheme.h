#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace BatchAppTheme {

// The theme's colour of key as a style-sheet value, read anew each time.
QString color(const char *key);

// The dialogs' heading: title in the theme's regular 14 style, 28 high.
QLabel *makeTitleLabel(const QString &text, QWidget *parent);
// A count text (its count already in) with the theme colour as its %1.
QString countText(const QString &text);

// A turning indicator laid over the widget until the caller hides it.
QWidget *makeLoadingIndicator(QWidget *over);

} // namespace BatchAppTheme
