/*
 * Converts between what config.ini stores and what the settings controls show, in both directions.
 * The window-size part reads the configuration itself; the other functions only turn one text or
 * number into another and keep no state. Input that cannot be read leads to a default or a limit,
 * not to an error.
 */
#include "settings/SettingsRules.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "util/DisplayScale.h"

#include <QDir>
#include <QStringList>

namespace SettingsRules {

namespace {
// When the value is not a number the result is 0 and ok is false, so callers check ok before they
// trust a 0.
int rulesPreferenceInt(const RodeConfigKey &key, const QVariant &fallback, bool *ok)
{
    return RodeConfig::getInstance()
        ->getRodeConfig(QString::fromLatin1(key.group), QString::fromLatin1(key.key), fallback)
        .toInt(ok);
}

// Integer arithmetic for a 9:16 portrait window, with odd results raised by one: 480 gives 853 and
// so 854, while 320 gives 568 and stays.
int evenHeightFor(int width)
{
    const int height = width * 16 / 9;
    return height % 2 ? height + 1 : height;
}
} // namespace

WindowSize windowSizeFromConfig()
{
    using namespace ConfigKeys::Preference;
    WindowSize size;
    bool modeReadable = false;
    size.mode = rulesPreferenceInt(windowMode, -1, &modeReadable);

    bool usePreset = true;
    bool ok = false;
    // Here -1 is the fallback for a mode that is not stored. A width of 400 without a height then
    // becomes mode 2 and, further down, 400 x 712.
    if (size.mode == -1) {
        int w0 = rulesPreferenceInt(defaultWidth, 0, &ok);
        if (!ok)
            w0 = 0;
        int h0 = rulesPreferenceInt(defaultHeight, 0, &ok);
        if (!ok)
            h0 = 0;
        // A width stored without a height comes from an older version.
        if (h0 == 0 && w0 > 0 && w0 != 480) {
            size.mode = w0 == 320 ? 1 : 2;
            usePreset = false;
        }
    } else {
        usePreset = false;
    }

    if (!usePreset && modeReadable) {
        const int width = rulesPreferenceInt(defaultWidth, -1, &ok);
        if (ok && width != -1) {
            size.width = width;
            const int height = rulesPreferenceInt(defaultHeight, -1, &ok);
            size.height = ok && height != -1 ? height : evenHeightFor(width);
            if (size.mode < 0 || size.mode > 2)
                size.mode = 0;
            return size;
        }
    }
    // The mode is passed on before it is brought into range, because -1 has to reach this call as
    // "nothing stored"; correcting it earlier would turn that into preset 0.
    getPreferredSize(size.mode, size.width, size.height);
    if (size.mode < 0 || size.mode > 2)
        size.mode = 0;
    return size;
}

int refreshSecondsShown(const QString &stored)
{
    bool ok = false;
    const int msecs = stored.toInt(&ok);
    if (!ok)
        return 30;
    // The division drops fractions, so 500 gives 0 and is raised to 1, and 90000 is cut to 60.
    return qBound(1, msecs / 1000, 60);
}

int refreshIntervalToSave(const QString &fieldText)
{
    bool ok = false;
    const int seconds = fieldText.toInt(&ok);
    // Text that is not a number counts as one second, so it yields 1000; "75" yields 60000.
    return qBound(1, ok ? seconds : 1, 60) * 1000;
}

QString keySequenceText(const QString &displayText)
{
    QString text = displayText;
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1String("Cap"), QLatin1String("CapsLock"));
    text.replace(QLatin1String("PgDn"), QLatin1String("PgDown"));
    text.replace(QLatin1String("Back"), QLatin1String("Backspace"));
    // Enter2 has to be tested first, since the plain replacement would turn it into "Return2".
    if (text.contains(QLatin1String("Enter2")))
        text.replace(QLatin1String("Enter2"), QLatin1String("Enter"));
    else
        text.replace(QLatin1String("Enter"), QLatin1String("Return"));
    return text;
}

bool isSingleAsciiKey(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('+'));
    if (parts.size() >= 2)
        return false;
    // Splitting an empty text still gives one empty part, so last() has an element and the size
    // test rejects it.
    const QString key = parts.last().trimmed();
    return key.size() == 1 && key.at(0).unicode() >= 32 && key.at(0).unicode() <= 126;
}

QString screenshotFolderText(const QString &fieldText)
{
    QString text = QDir::toNativeSeparators(fieldText.trimmed());
    // Converting first means only one kind of separator needs testing. The size check keeps a lone
    // "/", which would otherwise become empty.
    if (text.size() > 1 && text.endsWith(QDir::separator()))
        text.chop(1);
    return text;
}

} // namespace SettingsRules
