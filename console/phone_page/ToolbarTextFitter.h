#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QAbstractButton;
class QWidget;

// Keeps a one-row toolbar whole at every width its window allows: when the
// row is too narrow for every text, buttons show their icon alone (a check
// box its box alone) with the text as tool tip, in the order they were added
// (ToolbarFitPlan decides). Each such button's minimum width is its short
// form, so the window's minimum covers the shortest row. The row's other
// widgets keep their size. Texts of the added buttons are set here, never on
// the button.
class ToolbarTextFitter : public QObject
{
    Q_OBJECT
public:
    // row: the widget whose horizontal layout holds the toolbar (directly or
    // inside a child widget of it).
    explicit ToolbarTextFitter(QWidget *row);

    void addButton(QAbstractButton *button);
    void setText(QAbstractButton *button, const QString &text);
    // Decides again for the row's present width; runs by itself on a resize of
    // the row and when an added button is shown or hidden.
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QAbstractButton> button;
        QString text;
        QString ownToolTip;
        int fullWidth = 0;
        int shortWidth = 0;
        bool isShort = false;
    };

    Entry *entryOf(const QAbstractButton *button);
    void measure(Entry &entry);
    void show(Entry &entry, bool shortForm);
    int rowHintWidth() const;

    QWidget *m_row;
    QVector<Entry> m_entries;
    bool m_fitting = false;
};
