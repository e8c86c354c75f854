#pragma once

#include "keymap/DBItem.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Asks for the name of a new configuration and what it starts from: the
// blank template or a copy of a listed configuration. Refuses a name a
// listed configuration has; stores nothing itself.
class CreateConfigDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit CreateConfigDialog(QWidget *parent = nullptr);

    // items: the rows of the configuration list.
    void setData(const QString &name, const QList<DBItem> &items);
    QString configName() const;
    // Empty for the blank template.
    QString copyFromName() const;

    // The name proposed when the entry with that data is chosen as the source.
    QString proposedName(const QString &source) const;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QComboBox *sourceCombo() const { return m_sourceCombo; }
    QPushButton *createButton() const { return m_createButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    bool isTaken(const QString &name) const;
    void onCreate();

    QLineEdit *m_nameEdit;
    QComboBox *m_sourceCombo;
    QPushButton *m_createButton;
    QPushButton *m_cancelButton;
};
