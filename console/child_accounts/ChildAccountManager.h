#pragma once

#include <QObject>

// Filled in by its own work.
class ChildAccountManager : public QObject
{
    Q_OBJECT
public:
    static ChildAccountManager *getInstance();

public slots:
    void requestAccountList();

private:
    ChildAccountManager() = default;
};
