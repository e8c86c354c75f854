/*
 * Measures each added button with and without its text, then chooses the form that lets the row
 * fit. The event filter calls fit when the row is resized or an added button is shown or hidden,
 * and measures again first when a font or style changes. fit works out the width the buttons do
 * not account for, asks ToolbarFitPlan which go short, and applies only the differences. The
 * widths kept in the entries must therefore be current before fit runs.
 */
#include "phone_page/ToolbarTextFitter.h"

#include "phone_page/ToolbarFitPlan.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {
// The width a box layout gives a widget when it has room: what QWidgetItem
// asks, read afresh rather than from the item's cache, which lags a text
// changed inside a child widget until the next pass of the event loop.
int toolbarItemHintWidth(const QWidget *widget)
{
    if (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return qMax(widget->minimumWidth(), 0);
    // The minimum is applied last and so wins over the maximum: a hint of 80 with a maximum of 60
    // and a minimum of 70 gives 70.
    int width = qMax(widget->sizeHint().width(), widget->minimumSizeHint().width());
    width = qMin(width, widget->maximumWidth());
    return qMax(width, widget->minimumWidth());
}
} // namespace

ToolbarTextFitter::ToolbarTextFitter(QWidget *row)
    : QObject(row)
    , m_row(row)
{
    row->installEventFilter(this);
}

// The text and tool tip the button has at this moment are taken as its own, so they must be set
// beforehand. Adding does not fit the row; the next event or setText does.
void ToolbarTextFitter::addButton(QAbstractButton *button)
{
    Entry entry;
    entry.button = button;
    entry.text = button->text();
    entry.ownToolTip = button->toolTip();
    m_entries.append(entry);
    measure(m_entries.last());
    button->installEventFilter(this);
}

void ToolbarTextFitter::setText(QAbstractButton *button, const QString &text)
{
    Entry *entry = entryOf(button);
    if (!entry)
        return;
    entry->text = text;
    measure(*entry);
    // The button keeps its present form until fit decides; in the short form the new text goes to
    // the tool tip.
    show(*entry, entry->isShort);
    fit();
}

ToolbarTextFitter::Entry *ToolbarTextFitter::entryOf(const QAbstractButton *button)
{
    for (Entry &entry : m_entries) {
        if (entry.button == button)
            return &entry;
    }
    return nullptr;
}

// Puts each text on the button in turn to read its size hint, then restores the form it had. A
// button already destroyed is skipped.
void ToolbarTextFitter::measure(Entry &entry)
{
    QAbstractButton *button = entry.button;
    if (!button)
        return;
    button->setText(entry.text);
    entry.fullWidth = button->sizeHint().width();
    button->setText(QString());
    entry.shortWidth = button->sizeHint().width();
    button->setText(entry.isShort ? QString() : entry.text);
    // The smaller width is used in case the form without text is the wider one: 40 full and 44
    // short give a minimum of 40.
    button->setMinimumWidth(qMin(entry.shortWidth, entry.fullWidth));
}

void ToolbarTextFitter::show(Entry &entry, bool shortForm)
{
    entry.isShort = shortForm;
    if (!entry.button)
        return;
    entry.button->setText(shortForm ? QString() : entry.text);
    entry.button->setToolTip(shortForm ? entry.text : entry.ownToolTip);
}

// Adds up the margins, the items and the gaps between them. Hidden widgets count for neither width
// nor gap: margins of 10 and 10, widgets of 100 and 60 and a spacing of 6 give 186.
int ToolbarTextFitter::rowHintWidth() const
{
    QLayout *layout = m_row->layout();
    if (!layout)
        return 0;
    const QMargins margins = layout->contentsMargins();
    int width = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->isHidden())
                continue;
            width += toolbarItemHintWidth(widget);
        } else {
            width += item->sizeHint().width();
        }
        ++shown;
    }
    return width + qMax(layout->spacing(), 0) * qMax(shown - 1, 0);
}

void ToolbarTextFitter::fit()
{
    // Changing texts and activating the layout can send events that lead back here; the flag makes
    // such inner calls return.
    if (m_fitting)
        return;
    m_fitting = true;
    QVector<ToolbarFitPlan::Item> items;
    QVector<Entry *> shown;
    int current = 0;
    for (Entry &entry : m_entries) {
        if (!entry.button || entry.button->isHidden())
            continue;
        items.append({ entry.fullWidth, entry.shortWidth });
        shown.append(&entry);
        current += toolbarItemHintWidth(entry.button);
    }
    // Both figures use the buttons' present forms, so those cancel out: a row of 500 with buttons
    // of 80 and 120 leaves 300 fixed.
    const int fixedWidth = rowHintWidth() - current;
    const QVector<bool> plan = ToolbarFitPlan::shortItems(m_row->width(), fixedWidth, items);
    bool changed = false;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i)->isShort != plan.at(i)) {
            show(*shown.at(i), plan.at(i));
            changed = true;
        }
    }
    // Lays the row out now, not on the next pass, so no text is drawn cut
    // in between.
    if (changed && m_row->layout())
        m_row->layout()->activate();
    m_fitting = false;
}

bool ToolbarTextFitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_row)
            fit();
        break;
    // These events follow a button's own show or hide even while the row is not on screen, which
    // agrees with the isHidden test in fit.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched != m_row)
            fit();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // A new font or style makes the stored widths stale, so they are taken again before
        // fitting.
        if (Entry *entry = entryOf(qobject_cast<QAbstractButton *>(watched))) {
            measure(*entry);
            fit();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
