/*
 * Puts the caller's extra values into the init packet at construction, with encipher-all on, so
 * one object serves one request header.
 */
#include "channels/FileManagerSocketItem.h"

FileManagerSocketItem::FileManagerSocketItem(SocketType type, QString id, QString password, QString host,
                                             int port, QObject *parent, QVariant extra)
    : AbstractSocketItem(type, std::move(id), std::move(password), std::move(host), port, parent)
{
    buildInitParam(FileManagerSocket, extra, true);
}

FileManagerSocketItem::~FileManagerSocketItem() = default;

void FileManagerSocketItem::sendInitParam()
{
    writeInitParam();
}
