#include "startup/ZadezElientThread2.h"

#include <QLocalSocket>

ZadezElientThread2::ZadezElientThread2(const QString &uuid, QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_uuid(uuid)
    , m_socket(socket)
{
    if (m_socket)
        m_socket->setParent(this);
}

ZadezElientThread2::~ZadezElientThread2() = default;
