#pragma once

#include "devod_global.h"

#include <QLabel>

// A label that reports hover, can be auto-hidden without losing the visibility
// callers asked for, clicks when the pointer barely moved while pressed, and
// can show a text elided to whatever width it is given.
class DEVOD_EXPORT RodeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RodeLabel(QWidget *parent = nullptr);
    explicit RodeLabel(const QString &text, QWidget *parent = nullptr);

    void setAutoHide(bool autoHide);
    void setVisible(bool visible) override;

    // Shows text ending in "…" when the label is narrower than it, again at
    // every resize; the label asks its layout for the whole text's width. A
    // later setText ends this.
    void setElidedText(const QString &text);
    // While the elided text ends in tail (a state after a name), only the
    // text before it is shortened: the tail stays whole where it fits.
    void setKeptTail(const QString &tail);
    QString keptTail() const { return m_keptTail; }
    // The text setElidedText was given while it is shown, else the label's text.
    QString fullText() const;
    // The least width that shows fullText whole: its glyphs' fractions of a
    // pixel count, as the shortening counts them.
    int wholeTextWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void sigMouseHoverEnterChanged(bool bEnter);
    void sigClick();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool eliding() const;
    bool keepsTail() const;
    void showElided();

    int m_autoHide = 0;
    bool m_ownVisible = true;
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressGlobalPos;
    QString m_fullText;
    QString m_keptTail;
    QString m_elidedShown;
};
