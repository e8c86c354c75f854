/*
 * Declares a dialog that takes in a record, lets the user edit its two texts and hands back a new
 * record under the same id.
 */
#pragma once

#include "devod_global.h"
#include "storage/AdbRecordInfo.h"
#include "widgets/RodeBaseDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Creates or edits one saved ADB command: a title and the shell command.
class DEVOD_EXPORT AdbDetailDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    AdbDetailDialog(const QString &title, QWidget *parent = nullptr);

    void setRecordInfo(const AdbRecordInfo &record);
    AdbRecordInfo getRecordInfo() const;

    QLineEdit *titleField() const;
    QPlainTextEdit *contentField() const;
    QPushButton *okButton() const;

private:
    // Stays -1 until setRecordInfo supplies an id.
    qint64 m_id = -1;
    // Owned by the content widget through Qt's parent links.
    QLineEdit *m_titleField = nullptr;
    QPlainTextEdit *m_contentField = nullptr;
    QPushButton *m_okButton = nullptr;
};
