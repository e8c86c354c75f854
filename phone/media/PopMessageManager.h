#pragma once

#include <QObject>
#include <QString>

// Pop-up messages of the window. Minimal until the tray pop-ups are built:
// nothing is shown.
class PopMessageManager : public QObject
{
    Q_OBJECT
public:
    static PopMessageManager *instance();
    // type 0 plain, 1 with a link that opens a folder.
    void showTrayMessage(int type, const QString &text, const QString &title, const QString &info);

private:
    PopMessageManager() = default;
};
