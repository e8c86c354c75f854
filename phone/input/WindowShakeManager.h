#pragma once

#include <QPointer>
#include <QThread>
#include <QWidget>

// Shakes the phone and the window. Minimal until the input engine is built:
// it keeps the window and refuses to shake.
class WindowShakeManager : public QThread
{
    Q_OBJECT
public:
    static WindowShakeManager *getInstance();
    void setWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }
    // False while a shake runs.
    bool shake();

private:
    WindowShakeManager() = default;
    QPointer<QWidget> m_window;
};
