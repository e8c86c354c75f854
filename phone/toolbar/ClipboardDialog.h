#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QPlainTextEdit;

// The clipboard dialog of the toolbar: the user types a text and sends it to
// the phone's clipboard. Sending to several phones comes with the dialog's
// own work; the window already listens for it.
class ClipboardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ClipboardDialog(QWidget *parent);

signals:
    void sig_sendNormalClipboard(QString strText);
    // Each entry: phone id, ..., text.
    void sig_sendCustomClipboard(QList<QStringList> lstInfos);

private:
    QPlainTextEdit *m_text;
};
