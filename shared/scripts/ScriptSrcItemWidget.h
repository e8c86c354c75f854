#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QFrame>

class QLabel;
class QPushButton;

// A script of the library in the combine dialog, with its add button.
class DEVOD_EXPORT ScriptSrcItemWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ScriptSrcItemWidget(const RecordData &data, QWidget *parent = nullptr);

    RecordData recordData() const { return m_record; }
    QPushButton *addButton() const { return m_addButton; }

signals:
    void sig_addScript(RecordData data);

private:
    RecordData m_record;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_addButton = nullptr;
};
