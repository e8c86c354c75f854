/*
 * Builds the record of the shown phone from the start parameters and publishes it through
 * mInstance, where get() and the two id functions find it. A newer record replaces an older one as
 * the current one, and the destructor withdraws a record only while it is still current.
 */
#include "config/VMInfo.h"

#include "util/DisplayScale.h"

#include <QDebug>

#include <cstring>

VMInfo *VMInfo::mInstance = nullptr;

namespace {
// Copies at most the field's size; a short id is padded with zeros.
void copyId(char (&field)[8], const char *id)
{
    std::memset(field, 0, sizeof field);
    if (id)
        std::memcpy(field, id, qMin(sizeof field, std::strlen(id)));
}

QString idText(const char (&field)[8])
{
    // An id that fills all 8 bytes has no terminator, so the scan stops at the field's size.
    const int length = int(qstrnlen(field, sizeof field));
    return QString::fromUtf8(field, length);
}
} // namespace

VMInfo::VMInfo(const char *uuidText, const char *ipText, int portNumber, QString accessToken, double scale)
    : ip(ipText)
    , port(portNumber)
    , dummyport(0)
    , rtcport(0)
    , peerId(0)
    , feature(0)
    , featuresupport(0)
    , profileFlags(0)
    , token(std::move(accessToken))
    , orientation(0)
    , orientationAux(0)
    , sizeFactor(1.0)
    , phoneWidth(720)
    , phoneHeight(1280)
{
    copyId(uuid, uuidText);
    copyId(dummyuuid, nullptr);
    ip = QByteArray(ipText);

    int preset = 0, width = 0, height = 0;
    getPreferredSize(preset, width, height);
    // Presets 0 and 1 keep the 720 x 1280 picture and set only the factor, about 0.667 or 0.444;
    // with another preset the reported size replaces the picture size.
    if (preset == 0) {
        sizeFactor = 480.0 / 720.0;
    } else if (preset == 1) {
        sizeFactor = 320.0 / 720.0;
    } else {
        sizeFactor = 1.0;
        phoneWidth = width;
        phoneHeight = height;
    }
    mInstance = this;

    // int() cuts off the fraction: at a scale of 1.25, 39 becomes 48 (from 48.75) and 37 becomes
    // 46 (from 46.25).
    scaled28 = int(28 * scale);
    toolbarSizeDefault = int(39 * scale);
    toolbarSize = toolbarSizeDefault;
    buttonSizeDefault = int(37 * scale);
    buttonSize = buttonSizeDefault;
    scaled10 = int(10 * scale);
    gpsLatitude = -1.0f;
    gpsLongitude = -1.0f;
    maximized = false;
    toolbarOpen = true;
    volumeFlag = false;
}

static_assert(std::atomic<float>::is_always_lock_free, "the position is read without a lock");

VMInfo::~VMInfo()
{
    // Readers must not reach a record that is gone.
    if (mInstance == this)
        mInstance = nullptr;
}

VMInfo *VMInfo::get()
{
    if (!mInstance)
        qDebug() << "mInstance == nullptr";
    return mInstance;
}

QString getVmUuid()
{
    const VMInfo *info = VMInfo::mInstance;
    return info ? idText(info->uuid) : QString();
}

QString getDummyUuid()
{
    const VMInfo *info = VMInfo::mInstance;
    return info ? idText(info->dummyuuid) : QString();
}
