/*
 * Keeps one user's record as JSON, turned into base64 and then shifted character by character;
 * reading undoes these steps in reverse order. getUserInfo and setUserInfo meet only in the file
 * and hold no copy in memory, so each read returns what the file has at that moment.
 */
#include "util/UserInfoManager.h"

#include "platform/OwnerOnlyFile.h"
#include "util/AppFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

UserInfoManager *UserInfoManager::m_instance = nullptr;

namespace {
// Each shift is below 96, the size of the range 32 to 127, so one wrap is enough. Changing a value
// makes files already written unreadable.
const int shifts[10] = {17, 42, 5, 73, 29, 88, 11, 60, 34, 91};

QString userFilePath()
{
    return AppFolder::dataFilePath(QStringLiteral("user.bin"));
}
} // namespace

UserInfoManager *UserInfoManager::getInstance()
{
    if (!m_instance)
        m_instance = new UserInfoManager;
    return m_instance;
}

void UserInfoManager::string_encode(char *str)
{
    for (int i = 0; str[i] != '\0'; ++i) {
        int c = static_cast<unsigned char>(str[i]) + shifts[i % 10];
        // At position 0, 'z' is 122 + 17 = 139 and wraps to 43, '+'. The result stays within 32 to
        // 127, so no zero byte appears and the length holds.
        if (c >= 128)
            c -= 96;
        str[i] = static_cast<char>(c);
    }
}

void UserInfoManager::string_decode(char *str)
{
    for (int i = 0; str[i] != '\0'; ++i) {
        int c = static_cast<unsigned char>(str[i]) - shifts[i % 10];
        // Undoes the wrap: 43 - 17 = 26 is below 32 and becomes 122, 'z' again.
        if (c < 32)
            c += 96;
        str[i] = static_cast<char>(c);
    }
}

QList<QVariant> UserInfoManager::getUserInfo()
{
    QFile file(userFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QList<QVariant>();
    const QByteArray content = file.readAll();
    file.close();

    const QString text = QString::fromLatin1(content.constData(), qstrnlen(content.constData(), content.size()));
    QByteArray buffer = text.toLocal8Bit();
    buffer.append('\0');
    string_decode(buffer.data());

    const QByteArray json = QByteArray::fromBase64(QByteArray(buffer.constData()));
    // Damaged content gives an empty object, and so empty texts with level -255, not an empty
    // list.
    const QJsonObject object = QJsonDocument::fromJson(json).object();

    const QString userId = object.contains(QLatin1String("userid")) ? object.value(QLatin1String("userid")).toString()
                                                                      : QString();
    const QString token = object.contains(QLatin1String("token")) ? object.value(QLatin1String("token")).toString()
                                                                    : QString();
    const int level = object.contains(QLatin1String("level")) ? object.value(QLatin1String("level")).toInt() : -255;
    return {userId, token, level};
}

bool UserInfoManager::setUserInfo(QList<QVariant> &info)
{
    if (info.size() < 3)
        return false;

    QJsonObject object;
    object.insert(QStringLiteral("userid"), info.at(0).toString());
    object.insert(QStringLiteral("token"), info.at(1).toString());
    object.insert(QStringLiteral("level"), info.at(2).toInt());
    // Base64 brings any character into the range the shifts can reverse.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented).toBase64();
    bytes.append('\0');
    string_encode(bytes.data());
    // The zero only told string_encode where to stop and is not stored.
    bytes.chop(1);

    // It carries an access token.
    return OwnerOnlyFile::write(userFilePath(), bytes);
}
