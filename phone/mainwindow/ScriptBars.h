#pragma once

#include <QObject>
#include <QPointer>
#include <QTime>

class InputRecordDialog;
class InputRecordItemWidget;
class MainWindow;
class QLabel;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTimer;
class QWidget;

// The script bars in the phone window's title: the record bar while a script
// is recorded, the play bar while one plays, with their 500 ms clocks, and the
// window's script dialog. The window owns it and hands it its three script
// shortcuts; GUI thread only.
class ScriptBars : public QObject
{
    Q_OBJECT
public:
    explicit ScriptBars(MainWindow *window);

    // Makes both bars in the title, hidden; the shortcuts start, pause and stop.
    void create(QShortcut *start, QShortcut *pause, QShortcut *stop);
    void ensureInputRecordDialog();
    InputRecordDialog *inputRecordDialog() const { return m_inputRecordDialog; }
    void showRecordBar();
    void startKeyRecording();
    void clickInputRecord();
    void showScriptPlayBar(InputRecordItemWidget *item);
    void hideScriptPlayBar();
    // A recording belongs to the phone it was made on; the play bar stays
    // only when the video restarts.
    void hideForSwitch(bool keepPlayBar);
    bool isScriptRecording() const;
    bool isScriptPlaying() const;
    QString scriptBusyTip() const;
    // The title room the record bar takes, 0 while none is recorded.
    int recordBarWidth() const;
    // One 500 ms step of each bar's clock; their timers call them.
    void recordClockTick();
    void playClockTick();

    QWidget *recordBar() const { return m_recordBar; }
    QWidget *playBar() const { return m_playBar; }
    QStackedWidget *recordIndicator() const { return m_recordIndicator; }
    QStackedWidget *playIndicator() const { return m_playIndicator; }
    QLabel *recordClockLabel() const { return m_recordClockLabel; }
    QPushButton *recordStartButton() const { return m_recordStartButton; }
    QPushButton *recordPauseButton() const { return m_recordPauseButton; }
    QPushButton *recordStopButton() const { return m_recordStopButton; }
    QPushButton *playStopButton() const { return m_playStopButton; }
    QTimer *recordTimer() const { return m_recordTimer; }
    QTimer *playTimer() const { return m_playTimer; }

private:
    void createRecordBar(const QString &styleSheet);
    void createPlayBar(const QString &styleSheet);
    void onRecordStartClicked();
    void onRecordPauseClicked();
    void onRecordStopClicked();
    void onPlayStopClicked();
    void onScriptStartShortcut();
    void onScriptPauseShortcut();
    void onScriptStopShortcut();

    MainWindow *m_window;
    InputRecordDialog *m_inputRecordDialog = nullptr;
    QWidget *m_recordBar = nullptr;
    QStackedWidget *m_recordIndicator = nullptr;
    QLabel *m_recordClockLabel = nullptr;
    QPushButton *m_recordStartButton = nullptr;
    QPushButton *m_recordPauseButton = nullptr;
    QPushButton *m_recordStopButton = nullptr;
    QTime m_recordClock;
    QTimer *m_recordTimer = nullptr;
    QWidget *m_playBar = nullptr;
    QStackedWidget *m_playIndicator = nullptr;
    QLabel *m_playLabel = nullptr;
    QPushButton *m_playStopButton = nullptr;
    QTime m_playClock;
    QTimer *m_playTimer = nullptr;
    QPointer<InputRecordItemWidget> m_playingItem;
};
