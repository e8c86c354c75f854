#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"
#include "widgets/RodeBaseDialog.h"

#include <QVector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ShortCutEdit;

// The replay settings of one script of the list: by count, by time or
// endless, the pause between runs, the speed and the script's hot key. A
// dialog over the recorder window; the row opens, titles and centres it and
// takes the record back on changed(), and hears of its end on closed().
class DEVOD_EXPORT InputRecordItemSetting : public RodeBaseDialog
{
    Q_OBJECT
public:
    InputRecordItemSetting(const RecordData &record, QWidget *parent);

    RecordData recordData() const { return m_record; }
    void setRecordData(const RecordData &record) { m_record = record; }
    bool timeMode() const { return m_timeMode; }
    void setTimeMode(bool on) { m_timeMode = on; }
    int accelIndex() const { return m_accelIndex; }
    int initAccelRates();

    QRadioButton *countButton() const { return m_countButton; }
    QRadioButton *timeButton() const { return m_timeButton; }
    QRadioButton *endlessButton() const { return m_endlessButton; }
    QLineEdit *hourEdit() const { return m_hourEdit; }
    QLineEdit *minuteEdit() const { return m_minuteEdit; }
    QLineEdit *secondEdit() const { return m_secondEdit; }
    QLineEdit *countEdit() const { return m_countEdit; }
    QLineEdit *intervalEdit() const { return m_intervalEdit; }
    QPushButton *minusButton() const { return m_minusButton; }
    QPushButton *plusButton() const { return m_plusButton; }
    QLabel *speedLabel() const { return m_speedLabel; }
    QCheckBox *customSpeedBox() const { return m_customSpeedBox; }
    QLineEdit *customSpeedEdit() const { return m_customSpeedEdit; }
    ShortCutEdit *shortcutEdit() const { return m_shortcutEdit; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *titleLabel() const;

signals:
    void closed();
    void changed();

public slots:
    void onOkButtonClicked();
    void onReplayEditFinished();
    void updateUI();
    void updateAccelUIValue();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyModeVisibility();
    void applyCustomSpeedVisibility();
    void onReset();
    // The speed Save stores: never 0 or less.
    float chosenSpeed() const;

    QRadioButton *m_countButton = nullptr;
    QRadioButton *m_timeButton = nullptr;
    QRadioButton *m_endlessButton = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
    QLineEdit *m_hourEdit = nullptr;
    QLineEdit *m_minuteEdit = nullptr;
    QLineEdit *m_secondEdit = nullptr;
    QLineEdit *m_countEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QPushButton *m_minusButton = nullptr;
    QPushButton *m_plusButton = nullptr;
    QLabel *m_speedLabel = nullptr;
    QCheckBox *m_customSpeedBox = nullptr;
    QLineEdit *m_customSpeedEdit = nullptr;
    ShortCutEdit *m_shortcutEdit = nullptr;
    QLabel *m_countUnitLabel = nullptr;
    QLabel *m_loopLabel = nullptr;
    // Pixels the row names need beyond their designed column.
    int m_shift = 0;
    QList<QWidget *> m_timeWidgets;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_timeMode = false;
    RecordData m_record;
    QVector<float> m_accelRates;
    int m_accelIndex = -1;
};
