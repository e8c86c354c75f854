/*
 * Declares a list row that holds a copy of its record, paints it and reports button clicks as
 * signals, leaving the action to whoever connects.
 */
#pragma once

#include "devod_global.h"
#include "storage/AdbRecordInfo.h"

#include <QFrame>

class QLabel;
class QPushButton;

// One row of the ADB command list: drag mark, title, command, and the select,
// edit and delete buttons.
class DEVOD_EXPORT AdbListItemWidget : public QFrame
{
    Q_OBJECT
public:
    AdbListItemWidget(const AdbRecordInfo &record, QWidget *parent = nullptr);

    void setRecordInfo(const AdbRecordInfo &record);
    AdbRecordInfo recordInfo() const;

    QPushButton *selectButton() const;
    QPushButton *editButton() const;
    QPushButton *deleteButton() const;

signals:
    void sig_commandSelectCommand(AdbRecordInfo info);
    void sig_commandModify(AdbRecordInfo info);
    // Carries the id alone, unlike the other two signals, which pass the whole record.
    void sig_commandDelete(qint64 llId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Source for the painting, tooltip and signals; setRecordInfo keeps them in step.
    AdbRecordInfo m_record;
    QLabel *m_dragMark = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
