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

    // The picture the last paint took from the segment.
    QImage currentPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_useFake;
    intptr_t m_address = 0;
    QImage m_picture;
    QTimer *m_timer;
};
