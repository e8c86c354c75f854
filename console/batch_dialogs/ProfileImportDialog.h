#pragma once

#include "widgets/RodeBaseDialog.h"

class QLabel;
class QPushButton;
class QTextEdit;

// Where the user types or pastes profile codes, one a line; a counter in the
// edit's lower right corner shows how many lines there are. The caller sets
// the title and reads text() once the dialog was accepted.
class ProfileImportDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    ProfileImportDialog(const QString &text, QWidget *parent);

    QString text() const;

    QLabel *tipsLabel() const { return m_tips; }
    QTextEdit *textEdit() const { return m_edit; }
    QLabel *counter() const { return m_counter; }
    QPushButton *okButton() const { return m_okButton; }

private slots:
    void onteTextChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_tips = nullptr;
    QTextEdit *m_edit = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_okButton = nullptr;
};
