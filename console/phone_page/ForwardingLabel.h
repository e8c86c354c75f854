#pragma once

#include <QLabel>

// The text of a push button that passes plain clicks on to the button and
// keeps a click on a link in the text from clicking the button.
class ForwardingLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
