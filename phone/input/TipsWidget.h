#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The window's tips overlay: a short text over the picture for a while. A new
// tip replaces the one shown.
class TipsWidget : public QWidget, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit TipsWidget(QWidget *parent = nullptr);
    void showTips(const QString &message, const QString &keyText, int durationMs, const QString &extra);
    QString lastMessage() const { return m_message; }
    bool isShowingTip() const;

private:
    QString m_message;
    QLabel *m_label;
    QTimer *m_timer;
};
