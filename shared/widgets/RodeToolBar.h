#pragma once

#include "devod_global.h"

#include <QToolBar>

// The phone window's tool bar: reports when it shrinks back to the width the
// phone-window record gives it.
class DEVOD_EXPORT RodeToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit RodeToolBar(QWidget *parent = nullptr);

signals:
    void resumeToolBar();

protected:
    void resizeEvent(QResizeEvent *event) override;

    int m_resumeRange = 2;
};
