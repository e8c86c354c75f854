#pragma once

#include <QLabel>

// The overlay's tips label: it never takes focus or the mouse. Its looks come
// from the style sheet, with the property "conflict" picking the warning form.
class Tips : public QLabel
{
    Q_OBJECT
public:
    explicit Tips(const QString &text, QWidget *parent);

public slots:
    // Also clears "conflict".
    void setText(const QString &text);
};
