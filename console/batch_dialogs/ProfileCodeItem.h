#pragma once

#include <QLabel>

// One imported line in the change-profile dialog: a usable code carries its
// number in a green circle on its left, a rejected line none; the text is
// indented clear of the circle. The dynamic property "valid" (1 usable, -1
// rejected) gives the style sheet its look.
class ProfileCodeItem : public QLabel
{
    Q_OBJECT
public:
    ProfileCodeItem(const QString &text, QWidget *parent);

    // -1: no number.
    void setIndex(int index);
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index = -1;
};
