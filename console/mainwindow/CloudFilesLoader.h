#pragma once

#include <QObject>

class QWidget;

// The cloud files' and scripts' loading after a login. The storage phone is
// known once the phone list is in, which may come after the login data, so
// the files load at whichever comes last, once per session. Nothing uploads
// past exit.
class CloudFilesLoader : public QObject
{
    Q_OBJECT
public:
    explicit CloudFilesLoader(QObject *parent);

    void loadForLogin();
    void forget() { m_cloudFilesLoaded = false; }

private:
    bool m_cloudFilesLoaded = false;
};
