#pragma once

#include "widgets/RodeBaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one name: a group's or a phone's. The name is read from nameEdit()
// after exec() answered Accepted.
class GetNameDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    GetNameDialog(const QString &title, const QString &labelText, QWidget *parent);

    // Fills the edit, focuses it and selects the whole text for overtyping.
    void setName(const QString &name);
    QString name() const;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onTextChanged(const QString &text);

private:
    QLabel *m_label = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
