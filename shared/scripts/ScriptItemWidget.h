#pragma once

#include "devod_global.h"

#include <QWidget>

class QCheckBox;
class QLabel;

// One row of the export dialog: a check box and the script's name.
class DEVOD_EXPORT ScriptItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptItemWidget(const QString &name, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }
    QString name() const;

signals:
    // state: Qt::Unchecked or Qt::Checked.
    void sig_stateChanged(QString name, int state);

public slots:
    void onSelectAllNotify(bool bSelected);

private:
    QCheckBox *m_checkBox = nullptr;
    QLabel *m_label = nullptr;
};
