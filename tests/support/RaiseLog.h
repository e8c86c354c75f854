/*
 * Filters the events of watched widgets and appends a widget's object name whenever its stacking
 * order changes.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>

// Notes, in order, every watched window that was lifted.
class RaiseLog : public QObject
{
public:
    QStringList raised;

    void watch(QWidget *widget, const QString &name)
    {
        // Replaces any earlier object name, because eventFilter() logs by it.
        widget->setObjectName(name);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised << watched->objectName();
        // False lets the event go on to the widget.
        return false;
    }
};
