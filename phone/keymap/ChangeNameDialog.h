#pragma once

#include "keymap/DBItem.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>

class QLineEdit;
class QPushButton;

// Asks for a configuration's new name; refuses a name another listed
// configuration has. Stores nothing itself.
class ChangeNameDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ChangeNameDialog(QWidget *parent = nullptr);

    // name: the configuration's current name; items: the list's rows.
    void setData(const QString &name, const QList<DBItem> &items);
    QString configName() const;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void onSave();

    QLineEdit *m_nameEdit;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
    QList<DBItem> m_taken;
};
