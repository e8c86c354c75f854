// Numbers the phone window takes from its phone and its config.ini: the two
// toolbar lists, a screenshot's screen size, file size and phone version, and
// the window size settings. The first byte picks which; the rest is the value.
#include "FakeSystemPlatform.h"
#include "FuzzSupport.h"

#include "common/ScreenshotNames.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/ToolbarItems.h"
#include "util/DisplayScale.h"

#include <QDateTime>

#include <cstring>

namespace {
// Copies the next number out in the host's byte order, with memcpy because the place may be
// unaligned. The place moves on even when too few bytes are left, so all later numbers read as
// zero too: of 10 bytes, a qint64 takes 8, and a qint32 then needs 12 and gives 0.
template <typename T>
T takeNumber(const QByteArray &bytes, int *at)
{
    T value {};
    if (*at + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + *at, sizeof(T));
    *at += int(sizeof(T));
    return value;
}

void toolbarLists(const QByteArray &bytes)
{
    // The first zero byte parts the base list from the hidden one; without it the hidden list is
    // empty. Later zeros stay in the hidden text.
    const int cut = bytes.indexOf('\0');
    const QString base = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString hidden = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    const ToolbarLists first = repairToolbarLists(base, hidden);
    // The two lists are joined, so an item may stand in either, but none may be missing from both.
    const QList<int> ids = parseToolbarIds(first.base) + parseToolbarIds(first.hidden);
    for (int id = 0; id < kToolbarItemCount; ++id) {
        if (!ids.contains(id))
            FuzzSupport::fail("an item in neither list after the repair");
    }
    // A repaired pair must count as sound: a second repair may neither change it nor fall back to
    // the defaults.
    const ToolbarLists second = repairToolbarLists(first.base, first.hidden);
    if (second.resetToDefaults || second.base != first.base || second.hidden != first.hidden)
        FuzzSupport::fail("repairing a repaired pair of lists changed them");
}

void screenshotValues(const QByteArray &bytes)
{
    // The numbers lie one after another: 8 bytes of file size, then 4 each for width, height and
    // version, 20 in all. Sizes may be zero or negative.
    int at = 0;
    const qint64 fileBytes = takeNumber<qint64>(bytes, &at);
    const int width = takeNumber<qint32>(bytes, &at);
    const int height = takeNumber<qint32>(bytes, &at);
    const int version = takeNumber<qint32>(bytes, &at);
    const int percent = ScreenshotNames::progressPercent(fileBytes, QSize(width, height));
    if (percent < 0)
        FuzzSupport::fail("a negative progress");
    const ScreenshotNames names = ScreenshotNames::forPhone(version, QSize(width, height), QDateTime::currentDateTime());
    if (names.localName.contains(QLatin1Char('/')))
        FuzzSupport::fail("a local screenshot name that is a path");
}

void sizeSettings(const QByteArray &bytes)
{
    // A screen without a window system.
    static FakeSystemPlatform platform;
    int at = 0;
    const int mode = takeNumber<qint32>(bytes, &at);
    const int width = takeNumber<qint32>(bytes, &at);
    const int height = takeNumber<qint32>(bytes, &at);
    RodeConfig *config = RodeConfig::getInstance();
    // The config object outlives the input, so all three values are set each time and none is left
    // over from the input before.
    config->setRodeConfig(ConfigKeys::Preference::windowMode, mode);
    config->setRodeConfig(ConfigKeys::Preference::defaultWidth, width);
    config->setRodeConfig(ConfigKeys::Preference::defaultHeight, height);
    int outMode = 0;
    int outWidth = 0;
    int outHeight = 0;
    // The sizes that come out are not compared with anything; the call only has to cope with any
    // stored numbers.
    getPreferredSize(outMode, outWidth, outHeight);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    if (size == 0)
        return 0;
    const QByteArray value = FuzzSupport::bytes(data + 1, size - 1);
    // The remainder picks the reader, so a first byte of 4 gives 1, the screenshot values.
    switch (data[0] % 3) {
    case 0:
        toolbarLists(value);
        break;
    case 1:
        screenshotValues(value);
        break;
    default:
        sizeSettings(value);
        break;
    }
    return 0;
}
