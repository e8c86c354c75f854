#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QStringList>

class CustomTextEdit;

// One row per phone that follows this window's synchronised operation: the
// phone's name and the text it gets. The user types one line per row in an
// editor laid over the text column; the rows come from the console.
class CustomClipboardFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CustomClipboardFrame(QWidget *parent = nullptr);

    // Each row: phone id, display name, text.
    QList<QStringList> rows() const { return m_rows; }
    bool isEditing() const { return m_editing; }
    CustomTextEdit *edit() const { return m_edit; }
    int retriesLeft() const { return m_retriesLeft; }

    void setEditing(bool on);
    // Asks the console for the following phones (only while synchronising).
    void requestDevices();

    static int rowHeight();
    static int nameColumnWidth();

signals:
    void sig_receiveDevicesInfo(QByteArray byteArray);
    void sig_cursorHeightChanged(int nY, int nHeight);
    void sig_enableEdit(bool bOn);
    // Every request's end, rows or not (for tests and the busy look).
    void sig_devicesAnswered();

public slots:
    void onReceiveDevicesInfo(QByteArray byteArray);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ask(int attempt);

    QList<QStringList> m_rows;
    CustomTextEdit *m_edit;
    bool m_editing = false;
    int m_retriesLeft = 5;
};
