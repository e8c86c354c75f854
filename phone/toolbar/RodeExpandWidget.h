#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class MainWindow;
class QAction;
class QVBoxLayout;

// The overflow panel beside the toolbar: one button for every item the
// toolbar does not show, either for lack of room or because the user keeps
// it in the hidden list. Built once from the state at opening; it deletes
// itself when it closes.
class RodeExpandWidget : public QWidget
{
    Q_OBJECT
public:
    RodeExpandWidget(const QList<QAction *> &toolbarActions, MainWindow *window);

    // Shows the panel left of the toolbar at the height of the clicked
    // button; both points are in window coordinates.
    void popupBeside(QPoint top, QPoint bottom);
    // Object names of the offered items, top to bottom.
    QStringList itemNames() const;

public slots:
    void onCloseWidget();
    void onMouseClickGlobal(QPoint globalPos, Qt::MouseButtons btn);

signals:
    void sigAboutToDestroy();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addItem(QAction *action);

    MainWindow *m_window;
    QVBoxLayout *m_layout;
    QStringList m_names;
};
