#pragma once

#include <QObject>

// Filled in by its own work.
class MsgBoxData : public QObject
{
    Q_OBJECT
public:
    static MsgBoxData *getInstance();

    void initMsgBoxData();
    bool hasUnreadNotice() const;
    void clear();

signals:
    void emitMsgDataDownloaded();

private:
    MsgBoxData() = default;
};
