#pragma once

#include "storage/MsgInfo.h"

#include <QList>
#include <QWidget>

class MsgBoxItem;
class QListView;
class QStandardItemModel;

// The message box's list, newest first; a click opens a row and marks it read.
class MsgListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MsgListWidget(QWidget *parent);
    ~MsgListWidget() override;

    void setMessages(QList<MsgInfo> messages);
    void addMessage(const MsgInfo &info);
    void clear();
    int count() const;
    MsgBoxItem *itemAt(int row) const;
    QListView *view() const { return m_view; }

    // Newest first by datetime, stable among equal times.
    static void sortNewestFirst(QList<MsgInfo> &messages);

signals:
    void sigOpenMsg(MsgInfo info);

private:
    void onRowClicked(const QModelIndex &index);

    QListView *m_view;
    QStandardItemModel *m_model;
};
