#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class ClientManager;

// Gives one phone window its place and width in a grid row and reports the
// height it took. Deletes itself once it has run.
class AutoScaleWindowThread : public QThread
{
    Q_OBJECT
public:
    // height -1: the window keeps its aspect for the width.
    AutoScaleWindowThread(ClientManager *link, const QString &uuid, int width, int height, int x, int y);

    // A cancelled thread does not report.
    void cancel() { cancelled = true; }

signals:
    // The window's answer; 0 when it gave none, the asked height when the
    // phone has no window to ask.
    void sclaeFinished(int nFinalHeight);

protected:
    void run() override;

private:
    ClientManager *m_link;
    QString uuid;
    int width;
    int height;
    int x;
    int y;
    std::atomic<bool> cancelled { false };
};
