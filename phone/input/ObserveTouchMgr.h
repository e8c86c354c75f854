#pragma once

#include <QObject>

// A runtime touch manager of the input engine. Minimal until the input engine
// is built: it takes no events.
class ObserveTouchMgr : public QObject
{
    Q_OBJECT
public:
    static ObserveTouchMgr *getInstance();

private:
    ObserveTouchMgr() = default;
};
