#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QNetworkAccessManager>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QRadioButton;
class QTextEdit;
class RodeLabel;

// Lends the chosen phones for a number of days, to a named account or
// through a code that another account activates later.
class AuthorizationDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    AuthorizationDialog(const QStringList &uuids, QWidget *parent);

    // The names of the phones the model knows, in order.
    static QStringList phoneNames(const QStringList &uuids);
    // A phone the model does not know counts as lent already.
    static bool isLendable(const QString &uuid);

    RodeLabel *nameLabel() const { return m_nameLabel; }
    RodeLabel *idLabel() const { return m_idLabel; }
    QLineEdit *daysEdit() const { return m_daysEdit; }
    QRadioButton *codeChoice() const { return m_codeChoice; }
    QRadioButton *accountChoice() const { return m_accountChoice; }
    QLineEdit *accountEdit() const { return m_accountEdit; }
    QCheckBox *agreementBox() const { return m_agreementBox; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *backButton() const { return m_backButton; }

public slots:
    void onbtnClickOK();
    void onradioClickSelectMode();
    void onAuthNetworkReply(QNetworkReply *reply);

private:
    QStringList m_uuids;
    QNetworkAccessManager m_network;
    RodeLabel *m_nameLabel = nullptr;
    RodeLabel *m_idLabel = nullptr;
    QLineEdit *m_daysEdit = nullptr;
    QRadioButton *m_codeChoice = nullptr;
    QRadioButton *m_accountChoice = nullptr;
    QLabel *m_accountLabel = nullptr;
    QLineEdit *m_accountEdit = nullptr;
    QCheckBox *m_agreementBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_backButton = nullptr;
    bool m_sending = false;
};
