#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QFrame>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;

// The panel the combine dialog opens under one step: cycles, the pause
// between cycles, the speed and the pause after the step. The owner writes
// the step's record and pause in, calls updateUI and reads them back.
class DEVOD_EXPORT ScriptItemSettingWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ScriptItemSettingWidget(QWidget *parent = nullptr);

    void setRecordData(const RecordData &record) { m_record = record; }
    void setPeriodDelay(int seconds) { m_periodDelay = seconds; }
    int initAccelRates();
    void updateUI();
    // The record with the fields applied.
    RecordData getRecordData();
    // The pause after the step in seconds (0 when the field holds no number).
    int getPeriodDelay();
    void updateAccelLabel();
    int accelIndex() const { return m_accelIndex; }

    QLineEdit *cyclesEdit() const { return m_cyclesEdit; }
    QLineEdit *intervalEdit() const { return m_intervalEdit; }
    QLineEdit *delayEdit() const { return m_delayEdit; }
    QPushButton *minusButton() const { return m_minusButton; }
    QPushButton *plusButton() const { return m_plusButton; }
    QLabel *speedLabel() const { return m_speedLabel; }

private:
    QLineEdit *m_cyclesEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QPushButton *m_minusButton = nullptr;
    QPushButton *m_plusButton = nullptr;
    QLabel *m_speedLabel = nullptr;
    QLineEdit *m_delayEdit = nullptr;
    RecordData m_record;
    int m_periodDelay = 0;
    QVector<float> m_accelRates;
    int m_accelIndex = -1;
};
