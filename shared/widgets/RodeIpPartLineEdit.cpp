/*
 * Edits one number from 0 to 255 and passes the focus to the next part on a period or once no
 * further digit can fit.
 */
#include "widgets/RodeIpPartLineEdit.h"

#include <QIntValidator>
#include <QKeyEvent>

RodeIpPartLineEdit::RodeIpPartLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(3);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setValidator(new QIntValidator(0, 255, this));
    // textEdited comes from user input only, so setText() does not move the focus.
    connect(this, &QLineEdit::textEdited, this, &RodeIpPartLineEdit::text_edited);
}

void RodeIpPartLineEdit::setNextEdit(RodeIpPartLineEdit *next)
{
    m_nextEdit = next;
}

RodeIpPartLineEdit *RodeIpPartLineEdit::nextEdit() const
{
    return m_nextEdit;
}

void RodeIpPartLineEdit::focusNext()
{
    if (!m_nextEdit)
        return;
    m_nextEdit->setFocus(Qt::OtherFocusReason);
    m_nextEdit->selectAll();
}

void RodeIpPartLineEdit::focusInEvent(QFocusEvent *event)
{
    // With everything selected, typing replaces the old number.
    selectAll();
    QLineEdit::focusInEvent(event);
}

void RodeIpPartLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The period still goes to QLineEdit below, where the integer validator keeps it out of the
    // text.
    if (event->key() == Qt::Key_Period)
        focusNext();
    QLineEdit::keyPressEvent(event);
}

void RodeIpPartLineEdit::text_edited(QString text)
{
    int pos = 0;
    // After "25" the focus stays, as 250 to 255 are still possible; after "26" or "192" it moves
    // on.
    if (validator()->validate(text, pos) != QValidator::Acceptable)
        return;
    // 26 and above: a third digit would pass 255.
    if (text.size() == 3 || (text.size() == 2 && text.toInt() >= 26))
        focusNext();
}
