#pragma once

#include <QPoint>
#include <QStringList>
#include <QToolButton>

class QTimer;

// The button of every toolbar item, with a two-part tip (title and content)
// that the shared painted tip shows once the cursor has rested on the button
// for 600 ms. "mode" tells the style sheet whether text stands under the
// icon (1) or the button is icon only (0).
class TipToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TipToolButton(QWidget *parent = nullptr);

    void setButtonText(const QString &text);
    void setIconOnly();
    void setTipText(const QString &title, const QString &content);
    QStringList tipText() const;
    bool isIconOnly() const { return m_iconOnly; }
    // The text as given; text() may hold it broken into two lines to fit.
    QString buttonText() const { return m_buttonText; }
    // The least width that shows the text in the style sheet's font, broken
    // into two lines where that helps; 0 for an icon-only button.
    int naturalTextWidth();
    // The room a label keeps clear on each side of its button, so that it
    // touches neither the window's frame nor the label beside it.
    static int labelMargin();
    QTimer *restTimer() const { return m_restTimer; }

public slots:
    virtual void onTimeoutShowTip();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Shows the tip texts beside the toolbar, level with the anchor (a point
    // in global coordinates).
    void showTipBeside(QPoint anchor);
    QPoint centreOf(const QWidget *widget) const;
    // The cursor still rests where it last moved and there is a tip to show.
    bool tipDue() const;

private:
    void fitText();

    QString m_tipTitle;
    QString m_tipContent;
    QString m_buttonText;
    QFont m_styleFont;
    bool m_iconOnly = false;
    bool m_fitting = false;
    QPoint m_lastCursorPos;
    QTimer *m_restTimer;
};
