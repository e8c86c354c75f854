#pragma once

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class InputHost;
class QAction;

namespace Ziroza {
class FlowLayout;
}

// The overflow panel beside the toolbar: a grid of buttons, six to a column,
// for the shown items the toolbar has no room for, then the other items the
// phone supports, then the button that opens the toolbar editor. Built from
// the state at opening; it deletes itself when it closes.
class RodeExpandWidget : public QWidget
{
    Q_OBJECT
public:
    RodeExpandWidget(const QList<QAction *> &toolbarActions, QWidget *window);

    // Shows the panel left of the toolbar, its top level with the clicked
    // button (both points in window coordinates), kept on the screen.
    void popupBeside(QPoint buttonTop, QPoint belowButton);
    // The actions of the list the toolbar settings name, in their order.
    static QList<QAction *> orderedActions(const QList<QAction *> &actions);
    // Object names of the panel's buttons in layout order.
    QStringList itemNames() const;

public slots:
    void onCloseWidget();
    void onMouseClickGlobal(QPoint globalPos, Qt::MouseButtons btn);

signals:
    void sigAboutToDestroy();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addButton(QAction *action);
    void addEditButton();
    bool tipShown() const;

    QList<QAction *> m_toolbarActions;
    QWidget *m_window;
    InputHost *m_host;
    Ziroza::FlowLayout *m_layout;
    QStringList m_names;
    // Esc was pressed: the panel is hidden and closes at its release, so the
    // phone sees neither.
    bool m_escapeDown = false;
    bool m_closed = false;
};
