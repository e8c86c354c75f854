/*
 * Builds the init packet for kind 14 without extra data; the true flag agrees with
 * socketNeedEncryptor, which returns true for this kind.
 */
#include "channels/QueryNowSocketItem.h"

QueryNowSocketItem::QueryNowSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                       QObject *parent)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(QueryNowSocket, QVariant(), true);
}

QueryNowSocketItem::~QueryNowSocketItem() = default;

void QueryNowSocketItem::sendInitParam()
{
    writeInitParam();
}
