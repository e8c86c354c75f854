#pragma once

#include "platform/WindowStacking.h"

#include <QHash>
#include <QList>
#include <QSet>

// Stands in for the window system's stacking while it lives and records what
// the code asked for.
class FakeWindowStacking : public WindowStacking
{
public:
    FakeWindowStacking();
    ~FakeWindowStacking() override;

    bool isTopMost(const QWidget *window) const override;
    void setTopMost(QWidget *window, bool topMost) override;
    void bringToFront(QWidget *window) override;
    // Where shown says, else where Qt has the window.
    QPoint shownPosition(const QWidget *window) const override;

    QSet<const QWidget *> topMost;
    QList<QWidget *> broughtToFront;
    QHash<const QWidget *, QPoint> shown;
};
