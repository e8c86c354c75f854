#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The bar at the bottom of the phone window while the console uploads files
// for it. Mouse and wheel input on it go on to the window underneath, so the
// picture still takes touches there.
class UploadProgressWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UploadProgressWidget(QWidget *window);

    void setProgress(int percent, const QString &text);
    int percent() const { return m_percent; }
    QString text() const;
    QWidget *chunk() const { return m_chunk; }
    QWidget *track() const { return m_track; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void sigCancelUpload();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void placeChunk();
    void forwardMouse(QMouseEvent *event);

    QWidget *m_window;
    QWidget *m_track = nullptr;
    QWidget *m_chunk = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    int m_percent = 0;
};
