#pragma once

#include "storage/MsgInfo.h"

#include <QWidget>

class QLabel;

// One row of the message list: title, date and the unread mark.
class MsgBoxItem : public QWidget
{
    Q_OBJECT
public:
    MsgBoxItem(const MsgInfo &info, QWidget *parent);
    ~MsgBoxItem() override;

    MsgInfo info() const { return m_info; }
    void setRead(bool read);
    bool isMarkShown() const;

private:
    MsgInfo m_info;
    QLabel *m_title;
    QLabel *m_mark;
    QLabel *m_date;
};
