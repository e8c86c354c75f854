#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QMimeData;
class QPushButton;

// One tile of the key-mapping panel's tools: a square button with a caption.
// A click asks the editor for an item of the tool's kind; a left press and a
// move drags the tool ("keymappingItemData") onto the phone picture.
class KeyMappingToolItem : public QWidget
{
    Q_OBJECT
public:
    KeyMappingToolItem(const QString &toolId, const QString &dragPixmapPath, const QString &serviceName,
                       const QString &caption, const QString &tipText, QWidget *parent = nullptr);

    QString toolId() const { return m_toolId; }
    QString tipText() const { return m_tipText; }
    QPushButton *button() const { return m_button; }
    QLabel *caption() const { return m_caption; }
    bool isPressed() const { return m_pressed; }

    // What a drag of this tile carries.
    QMimeData *createMimeData() const;

signals:
    // Before the drag runs; tests end it from here.
    void dragStarting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    QPushButton *m_button;
    QLabel *m_caption;
    QString m_toolId;
    QString m_dragPixmapPath;
    QString m_tipText;
};
