#pragma once

#include <QList>
#include <QObject>
#include <QString>

class MainWindow;
class QLabel;
class QSpacerItem;
class QWidget;

// 0 below 100 ms, 1 below 300 ms, 2 from there: the delay label's "level".
int delayLevel(int delayMs);

// The phone window's title bar: the phone's name, the quality and delay
// indicator, the window's own buttons, the toolbar's toggle at its right end,
// and which items give way when the window is narrow. It builds on the
// frame's title widget; the window owns it. GUI thread only.
class WindowTitleBar : public QObject
{
    Q_OBJECT
public:
    explicit WindowTitleBar(MainWindow *window);

    void createTitleBar();
    // The phone's name, marked while this window leads synchronised operation.
    void buildTitleText();
    QString titleText() const { return m_titleText; }
    // The text of the quality setting, as the title bar shows it.
    QString resolutionLabelText() const;
    void showResolution();
    // The measured delay; nothing for 0 or less.
    void showDelay(int delayMs);
    // The delay as the speed test reports it; hidden while the phone is lost.
    void showConnectSpeed(int delayMs, bool visible);
    // The quality and the delay stand for the picture: without one they
    // would speak for a stream that shows nothing.
    void setPictureShown(bool shown);
    // The maximize button's picture: what a click would do next.
    void showMaximized(bool maximized);
    void fitTitleItems(int windowWidth);
    void setTitleItemsAutoHide(int count);
    QList<QWidget *> titleItemsInHidingOrder() const;

private:
    void setDelayText(int delayMs);
    MainWindow *m_window;
    QLabel *m_resLabel = nullptr;
    QLabel *m_delayLabel = nullptr;
    QWidget *m_maximizeButton = nullptr;
    // The room before the items, as much of it as the fitted bar leaves.
    QSpacerItem *m_itemsGap = nullptr;
    QString m_titleText;
    bool m_pictureShown = false;
    bool m_delayWanted = true;
};
