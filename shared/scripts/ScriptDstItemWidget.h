#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QFrame>

class QLabel;
class QPushButton;

// One step of a combination: a copy of its script's record, whose cycles,
// speed and interval the step uses, and the pause after it.
class DEVOD_EXPORT ScriptDstItemWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ScriptDstItemWidget(const RecordData &data, QWidget *parent = nullptr);

    RecordData recordData() const { return m_record; }
    void setRecordData(const RecordData &data) { m_record = data; }
    int periodDelay() const { return m_periodDelay; }
    void setPeriodDelay(int seconds) { m_periodDelay = seconds; }
    QPushButton *settingButton() const { return m_settingButton; }
    QPushButton *removeButton() const { return m_removeButton; }

signals:
    void sig_openSettingDlg();
    void sig_delScript();

private:
    RecordData m_record;
    int m_periodDelay = 0;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_settingButton = nullptr;
    QPushButton *m_removeButton = nullptr;
};
