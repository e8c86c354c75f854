#pragma once

#include <QPoint>
#include <QPushButton>

class FeatureDetailDialog;
class QTimer;

// An icon button that explains itself: a hint balloon once the mouse rests on
// it for a moment, and a detail sheet over the main window when clicked.
class TipButton : public QPushButton
{
    Q_OBJECT
public:
    TipButton(const QString &title, const QString &content, QWidget *parent);

    static constexpr int kHoverDelayMs = 100;

    void setTipText(const QString &text) { m_tipText = text; }
    QString tipText() const { return m_tipText; }
    FeatureDetailDialog *detailDialog() const { return m_detailDialog; }
    QTimer *hoverTimer() const { return m_hoverTimer; }

public slots:
    void onTimeoutShowTip();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void onClicked();

    QString m_tipText;
    QTimer *m_hoverTimer = nullptr;
    QPoint m_lastCursorPos;
    FeatureDetailDialog *m_detailDialog = nullptr;
    QString m_title;
    QString m_content;
};
