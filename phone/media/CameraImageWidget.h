#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

// The viewfinder's picture: for the PC's camera the newest picture of the
// camera frame segment, repainted every 10 ms; for the virtual camera nothing
// (the dialog is see-through there).
class CameraImageWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RepaintMs = 10;
    // Larger sides than this in the segment's header are not believed.
    static constexpr int MaxSide = 8192;

    CameraImageWidget(bool useFake, QWidget *parent);

    // The picture the last paint took from the segment, as the camera gives it.
    QImage currentPicture() const { return m_picture; }
    // Shows the picture mirrored left-right, as it is sent.
    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_mirrored; }

signals:
    // The first camera picture is shown.
    void pictureArrived();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_useFake;
    bool m_mirrored = false;
    bool m_arrived = false;
    intptr_t m_address = 0;
    QImage m_picture;
    QTimer *m_timer;
};
