#pragma once

#include "devod_global.h"

#include <QLineEdit>

// One number of an IPv4 address field; moves on to the next part when no
// further digit could follow or a dot is typed.
class DEVOD_EXPORT RodeIpPartLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit RodeIpPartLineEdit(QWidget *parent = nullptr);

    void setNextEdit(RodeIpPartLineEdit *next);
    RodeIpPartLineEdit *nextEdit() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void text_edited(QString text);

private:
    void focusNext();

    RodeIpPartLineEdit *m_nextEdit = nullptr;
};
