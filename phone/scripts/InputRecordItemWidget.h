#pragma once

#include <QString>
#include <QWidget>

// One entry of the script list. Minimal until the script list is built: it
// names its script.
class InputRecordItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InputRecordItemWidget(const QString &scriptName, QWidget *parent = nullptr);

    QString scriptName() const { return m_scriptName; }

private:
    QString m_scriptName;
};
