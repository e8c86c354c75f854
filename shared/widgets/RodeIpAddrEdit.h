#pragma once

#include "devod_global.h"

#include <QFrame>

class QLabel;
class RodeIpPartLineEdit;

// An IPv4 address field of four number parts separated by dots.
class DEVOD_EXPORT RodeIpAddrEdit : public QFrame
{
    Q_OBJECT
public:
    explicit RodeIpAddrEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isIpValid() const;
    // Styles the four parts, not the frame around them.
    void setStyleSheet(const QString &styleSheet);
    RodeIpPartLineEdit *getPartEdit(int index) const;

signals:
    void textChanged(QString text);
    void textEdited(QString text);

private slots:
    void textChangedSlot(QString text);
    void textEditedSlot(QString text);

private:
    RodeIpPartLineEdit *m_parts[4] = {};
    QLabel *m_dots[3] = {};
};
