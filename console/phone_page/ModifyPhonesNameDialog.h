#pragma once

#include "widgets/RodeBaseDialog.h"

class QLineEdit;
class QPushButton;

// Asks for a name prefix and a start number for renaming many phones at once;
// the service numbers the names itself.
class ModifyPhonesNameDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ModifyPhonesNameDialog(QWidget *parent);

    // When set, OK stays as it is whatever the prefix holds.
    bool allowEmptyPrefix = false;

    QString prefix() const;
    // The start edit as a decimal number; 1 when it holds none.
    int startNumber() const;

    QLineEdit *prefixEdit() const { return m_prefixEdit; }
    QLineEdit *startEdit() const { return m_startEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onTextChanged(const QString &text);

private:
    QLineEdit *m_prefixEdit = nullptr;
    QLineEdit *m_startEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
