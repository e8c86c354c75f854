#pragma once

#include "widgets/RodeBaseDialog.h"

class QCheckBox;
class QPushButton;
class RodeRadioButton;

// Asks for the speed of synchronised operation before sync mode starts. The
// do-not-remind box is stored at each click, whether the dialog is then saved
// or not; the speed is stored by the caller after Save.
class SelectSyncDelayDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit SelectSyncDelayDialog(QWidget *parent);

    // 0 fast, 1 average, 2 slow.
    int syncDelay() const;

    RodeRadioButton *fastButton() const { return m_fast; }
    RodeRadioButton *averageButton() const { return m_average; }
    RodeRadioButton *slowButton() const { return m_slow; }
    QCheckBox *doNotRemindBox() const { return m_doNotRemind; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    RodeRadioButton *m_fast = nullptr;
    RodeRadioButton *m_average = nullptr;
    RodeRadioButton *m_slow = nullptr;
    QCheckBox *m_doNotRemind = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
