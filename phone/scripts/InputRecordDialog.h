#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QString>

// The recorder window. Minimal until the recorder is built: its start, pause
// and stop actions drive the recorder's state, and it tells the main window
// when a recording begins; it lists no scripts.
class InputRecordDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit InputRecordDialog(QWidget *parent);

    // Reads the script list from the phone again and shows the window.
    void reloadAndShow();

signals:
    // A text to show after the window title.
    void appendWindowText(QString appendText);
    void restoreWindowText();
    // A recording started.
    void showTitleBarButtons();
    // The scripts' shortcuts changed.
    void sigUpdateShortcut();

public slots:
    void onbtnClickStart();
    void onbtnClickPause();
    void onbtnClickStop();
    // The title bar's resume, pause and stop.
    void onStartButtonClicked();
    void onPauseButtonClicked();
    void onStopButtonClicked();

private:
    void onRecorderStatusChanged();

    int m_lastStatus = 0;
};
