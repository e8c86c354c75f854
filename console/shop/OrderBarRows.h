#pragma once

#include <QObject>

class QBoxLayout;
class QWidget;

// The shop's order bar keeps its two halves (agreement, pay types and count;
// note, price and Buy) in one row while they fit beside each other, and puts
// the second half under the first when they do not, so that a narrow window
// cuts no text and lays no control over another.
class OrderBarRows : public QObject
{
public:
    // The bar's layout holds the two halves; the bar is oneRowHeight high in
    // one row and twoRowsHeight in two.
    OrderBarRows(QWidget *bar, QBoxLayout *layout, QWidget *first, QWidget *second, int oneRowHeight,
                 int twoRowsHeight);

    // Rows needed for halves needing these widths in a bar with this room.
    static int rowsFor(int room, int firstWidth, int secondWidth);
    int rows() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *m_bar;
    QBoxLayout *m_layout;
    QWidget *m_first;
    QWidget *m_second;
    int m_oneRowHeight;
    int m_twoRowsHeight;
    int m_rows = 1;
};
