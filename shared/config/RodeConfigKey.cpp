/*
 * Turns a key's stored default into a QVariant of the key's type; a key without a default gives an
 * invalid one.
 */
#include "config/RodeConfigKey.h"

#include <QString>

QVariant RodeConfigKey::defaultValue() const
{
    if (!hasDefault)
        return QVariant();
    switch (type) {
    case Bool: return QVariant(number != 0);
    case Int: return QVariant(int(number));
    case Int64: return QVariant(qlonglong(number));
    case Text: return QVariant(QString::fromUtf8(text));
    case List: return QVariant(QStringList());
    }
    return QVariant();
}
