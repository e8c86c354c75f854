/*
 * Keeps a clear button inside the field's right end, its visibility driven by textChanged, so
 * typed and programmatic changes both count.
 */
#include "widgets/RodeSearchEdit.h"

#include "config/DevodGlobals.h"

#include <QPushButton>

RodeSearchEdit::RodeSearchEdit(QWidget *parent)
    : RodeLineEdit(parent)
{
    m_clearButton = new QPushButton(this);
    m_clearButton->setObjectName(QStringLiteral("searchedit_clearbutton"));
    m_clearButton->setCursor(Qt::PointingHandCursor);
    m_clearButton->hide();
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        // Emptying the text also hides the button, through textChanged.
        clear();
        setFocus();
    });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clearButton->setVisible(!text.isEmpty()); });
}

void RodeSearchEdit::resizeEvent(QResizeEvent *event)
{
    RodeLineEdit::resizeEvent(event);
    const int side = int(14 * gScale);
    // The gap above also serves on the right: at height 28 and gScale 1, side is 14 and y is 7.
    const int y = (height() - side) / 2;
    m_clearButton->setGeometry(width() - side - y, y, side, side);
}
