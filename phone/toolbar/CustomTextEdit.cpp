/*
 * Keeps a plain-text editor on a fixed line height and, if set, under a line limit. Each text
 * change runs onTextChanged, which cuts surplus lines and then calls applyLineFormat, as replaced
 * or pasted text arrives without the fixed height. Both change the document with the editor's
 * signals blocked, so that the limit does not run again on its own edits.
 */
#include "toolbar/CustomTextEdit.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

CustomTextEdit::CustomTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_placeholder(tr("Lb_CustomClipboard_Tip"))
{
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &CustomTextEdit::onTextChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        const QRect rect = cursorRect();
        emit sig_cursorHeightChanged(rect.top(), rect.height());
    });
}

// Text already in the editor is not cut here; the limit takes hold at the next text change.
void CustomTextEdit::setMaxLines(int lines)
{
    m_maxLines = lines;
}

void CustomTextEdit::setLineHeight(int height)
{
    m_lineHeight = height;
    applyLineFormat();
}

void CustomTextEdit::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    viewport()->update();
}

void CustomTextEdit::applyLineFormat()
{
    // Formatting edits the document: the limit need not look at it.
    const QSignalBlocker blocker(this);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(block);
    QTextCharFormat chars;
    chars.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.mergeCharFormat(chars);
    // New text typed at the end takes the same format.
    QTextCursor typing = textCursor();
    typing.mergeBlockFormat(block);
    typing.mergeCharFormat(chars);
    setTextCursor(typing);
    viewport()->update();
}

void CustomTextEdit::onTextChanged()
{
    const QString trimmed = toPlainText().trimmed();
    QString limited = trimmed;
    if (m_maxLines != -1) {
        QStringList lines = trimmed.split(QLatin1Char('\n'));
        if (lines.size() > m_maxLines)
            lines = lines.mid(0, qMax(0, m_maxLines));
        limited = lines.join(QLatin1Char('\n'));
    }
    // Compared with the trimmed text, not the raw one, so blank lines at the end alone don't cause
    // a rewrite and the user can press Enter before typing the next line.
    if (limited == trimmed)
        return;
    const int position = textCursor().position();
    {
        const QSignalBlocker blocker(this);
        setPlainText(limited);
    }
    applyLineFormat();
    QTextCursor cursor = textCursor();
    // The old position may lie past the cut: with a limit of 3, "a, b, c, d" on four lines and the
    // cursor at 7 becomes five characters, and the cursor goes to 5.
    cursor.setPosition(qMin(position, limited.size()));
    setTextCursor(cursor);
}

void CustomTextEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (m_placeholder.isEmpty() || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(128);
    painter.setPen(colour);
    painter.setFont(font());
    const int x = int(document()->documentMargin());
    // drawText takes the baseline, so the ascent is added to the cursor's top edge.
    const int y = cursorRect().top() + fontMetrics().ascent();
    painter.drawText(x, y, m_placeholder);
}

void CustomTextEdit::insertFromMimeData(const QMimeData *source)
{
    QTextEdit::insertFromMimeData(source);
    // Pasted text brings its own block format; the cursor stays where the paste left it.
    const int after = textCursor().position();
    applyLineFormat();
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMin(after, document()->characterCount() - 1));
    setTextCursor(cursor);
}

void CustomTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    emit sig_focusout();
}
