#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Cuts the text of the phone's message channel into messages at
// "## MESSAGE END ##\n", whatever the pieces it arrives in, and keeps those of
// a known kind as (kind, message).
class PhoneMessageSplitter
{
public:
    using Message = QPair<QString, QString>;

    QList<Message> feed(const QByteArray &piece);

private:
    QString m_pending;
};
