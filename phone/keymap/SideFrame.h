#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

// The base of the panels the side dialog shows beside the phone picture. The
// dialog knows a frame by frameName, offers it parameter lists and reads its
// flags when it shows it; onShow and onHide run on every visibility change,
// also when the dialog hides frames in bulk.
class SideFrame : public QFrame
{
    Q_OBJECT
public:
    explicit SideFrame(QWidget *parent = nullptr);

    // True when the list is meant for this frame and was taken.
    virtual bool setParams(const QStringList &params) = 0;
    virtual bool canClose() = 0;
    virtual void onShow() {}
    virtual void onHide() {}

    void setVisible(bool visible) override;

    QString frameName;
    bool showRequested = true;
    bool docked = false;
    bool closeButtonVisible = true;
    bool inputMethodEnabled = true;
    // The side dialog that created the frame; not owned.
    QWidget *owner = nullptr;

signals:
    void closeFrame();
};
