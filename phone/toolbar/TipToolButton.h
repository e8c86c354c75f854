#pragma once

#include <QStringList>
#include <QToolButton>

// The button of every toolbar item, with a two-part tip (title and content).
// Painting the tip comes with the toolbar; this keeps the texts and the
// "mode" property the style sheet reads (0 icon only, 1 text).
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

private:
    void repolish();

    QString m_tipTitle;
    QString m_tipContent;
    bool m_iconOnly = false;
};
