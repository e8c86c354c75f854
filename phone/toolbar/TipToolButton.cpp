#include "toolbar/TipToolButton.h"

#include <QStyle>
#include <QVariant>

TipToolButton::TipToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TipToolButton::setButtonText(const QString &text)
{
    if (!m_iconOnly)
        setText(text);
}

void TipToolButton::setIconOnly()
{
    m_iconOnly = true;
    setText(QString());
    setProperty("mode", QVariant(0));
    repolish();
}

void TipToolButton::setTipText(const QString &title, const QString &content)
{
    m_tipTitle = title;
    m_tipContent = content;
    setProperty("mode", QVariant(m_iconOnly ? 0 : 1));
}

QStringList TipToolButton::tipText() const
{
    return {m_tipTitle, m_tipContent};
}

void TipToolButton::repolish()
{
    style()->unpolish(this);
    style()->polish(this);
}
