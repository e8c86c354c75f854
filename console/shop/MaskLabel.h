#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

// A label drawn on a tag-shaped badge in one colour: the tag picture's right
// end stays, its first column stretches to the label's width.
class MaskLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MaskLabel(QWidget *parent);

    void setColor(const QString &colour);
    QColor color() const { return m_color; }
    const QPixmap &shape() const { return m_shape; }

    // The badge shape of that size from the tag picture.
    static QPixmap shapeFor(const QImage &tag, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_color;
    QPixmap m_shape;
};
