#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QPixmap>

class QPushButton;

// The viewfinder: what the phone's camera gets. For the picture camera the
// view is a hole in the dialog, and what lies under it on the desktop is
// sent; the PC camera's frames come with the camera monitor.
class CaptureViewWidget : public RodeBaseDialog
{
    Q_OBJECT
public:
    CaptureViewWidget(bool bUseFake, QWidget *parent);

    bool usesFake() const { return m_useFake; }
    QWidget *frameView() const { return m_view; }
    QPushButton *sendButton() const { return m_send; }

signals:
    void sig_viewfinderCapture(QPixmap img);

public slots:
    void onBtnClickSendCapture();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cutViewHole();

    bool m_useFake = false;
    QWidget *m_view = nullptr;
    QPushButton *m_send = nullptr;
};
