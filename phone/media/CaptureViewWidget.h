#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QPixmap>

class CameraImageWidget;
class QLabel;
class QPushButton;

// The viewfinder: what the phone's camera gets. For the PC's camera the view
// shows the camera monitor's picture; for the virtual camera it is a hole in
// the dialog, and what lies under it on the desktop is sent. Mirror and turn
// apply to what is sent, and each change sends at once.
class CaptureViewWidget : public RodeBaseDialog
{
    Q_OBJECT
public:
    CaptureViewWidget(bool bUseFake, QWidget *parent);

    bool usesFake() const { return m_useFake; }
    CameraImageWidget *frameView() const { return m_view; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *mirrorButton() const { return m_mirror; }
    QPushButton *clockwiseButton() const { return m_clockwise; }
    QPushButton *anticlockwiseButton() const { return m_anticlockwise; }
    bool mirror() const { return m_mirrorOn; }
    int turn() const { return m_turn; }

signals:
    void sig_viewfinderCapture(QPixmap img);

public slots:
    void onBtnClickSendCapture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPixmap capture() const;
    void cutViewHole();

    CameraImageWidget *m_view = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_mirror = nullptr;
    QPushButton *m_clockwise = nullptr;
    QPushButton *m_anticlockwise = nullptr;
    QPushButton *m_send = nullptr;
    bool m_useFake = false;
    bool m_mirrorOn = false;
    // Quarter turns applied to what is sent, 0 to 3.
    int m_turn = 0;
};
