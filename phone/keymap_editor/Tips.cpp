/*
 * Sets the text and clears the warning look, re-polishing because Qt does not re-evaluate property
 * selectors by itself.
 */
#include "keymap_editor/Tips.h"

#include <QStyle>

Tips::Tips(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    hide();
}

void Tips::setText(const QString &text)
{
    QLabel::setText(text);
    setProperty("conflict", false);
    style()->unpolish(this);
    style()->polish(this);
}
