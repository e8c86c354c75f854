#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QString>
#include <QWidget>

// The window's tips overlay. Minimal until the input engine is built: it keeps
// the last tip and does not show it.
class TipsWidget : public QWidget, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit TipsWidget(QWidget *parent = nullptr);
    void showTips(const QString &message, const QString &keyText, int durationMs, const QString &extra);
    QString lastMessage() const { return m_message; }

private:
    QString m_message;
};
