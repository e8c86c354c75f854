#pragma once

#include <QTextEdit>

// A text editor whose lines all have one fixed height (so each line can sit
// beside a row drawn next to it), with an optional limit on its line count and
// a hint painted while it is empty.
class CustomTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CustomTextEdit(QWidget *parent = nullptr);

    // -1: no limit.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    void setLineHeight(int height);
    int lineHeight() const { return m_lineHeight; }
    void setPlaceholder(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void applyLineFormat();

signals:
    void sig_cursorHeightChanged(int nY, int nHeight);
    void sig_focusout();

public slots:
    void onTextChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_maxLines = -1;
    int m_lineHeight = 16;
    QString m_placeholder;
};
