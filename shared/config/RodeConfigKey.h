#pragma once

#include "devod_global.h"

#include <QVariant>

// One setting of config.ini: its group, its key, the type its readers convert
// it to and the default they pass. A key without default reads as an invalid
// QVariant when absent, which toInt/toBool/toString turn into 0/false/"".
struct DEVOD_EXPORT RodeConfigKey
{
    enum Type { Bool, Int, Int64, Text, List };

    const char *group;
    const char *key;
    Type type;
    bool hasDefault;
    qint64 number;
    const char *text;

    static constexpr RodeConfigKey boolean(const char *group, const char *key, bool value)
    {
        return {group, key, Bool, true, value ? 1 : 0, nullptr};
    }
    static constexpr RodeConfigKey integer(const char *group, const char *key, int value)
    {
        return {group, key, Int, true, value, nullptr};
    }
    static constexpr RodeConfigKey textual(const char *group, const char *key, const char *value)
    {
        return {group, key, Text, true, 0, value};
    }
    static constexpr RodeConfigKey withoutDefault(const char *group, const char *key, Type type)
    {
        return {group, key, type, false, 0, nullptr};
    }

    QVariant defaultValue() const;
};
