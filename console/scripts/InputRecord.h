#pragma once

#include <QList>
#include <QObject>

class ItemInfo;

// Filled in by its own work.
class InputRecord : public QObject
{
    Q_OBJECT
public:
    static InputRecord *getInstance();

signals:
    QList<ItemInfo *> sigGetSelectItems();

private:
    InputRecord() = default;
};
