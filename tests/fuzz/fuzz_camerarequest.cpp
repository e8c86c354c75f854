// A request to the camera monitor's server, as any local process of the user
// may send it: bytes read as UTF-8 and parsed as a JSON command.
#include "FuzzSupport.h"

#include "server/CameraRequest.h"
#include "server/CameraUsers.h"

#include <QStringList>

namespace {
// Stands in for the camera's users: starting always succeeds, and both calls only note whether a
// phone name was empty.
class FuzzCameraUsers : public CameraUsers
{
public:
    // Stays true once set, so a later call with a proper name cannot hide an earlier one without.
    bool namelessCall = false;
    bool startCamera(const QString &vmName, bool) override
    {
        namelessCall = namelessCall || vmName.isEmpty();
        return true;
    }
    void stopCamera(const QString &vmName) override { namelessCall = namelessCall || vmName.isEmpty(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // The result is dropped; the call only has to survive arbitrary bytes, including ones that are
    // not valid UTF-8.
    CameraRequest::isWhole(bytes);
    FuzzCameraUsers users;
    const QString reply = CameraRequest::reply(QString::fromUtf8(bytes), users);
    // Built once and kept across inputs. Whatever the request, the reply must equal one of these
    // texts exactly.
    static const QStringList replies{QLatin1String(CameraRequest::InvalidParameter),
                                     QLatin1String(CameraRequest::InvalidName),
                                     QLatin1String(CameraRequest::InvalidCommand),
                                     QLatin1String(CameraRequest::Started),
                                     QLatin1String(CameraRequest::StartFailed),
                                     QLatin1String(CameraRequest::Finished)};
    if (!replies.contains(reply))
        FuzzSupport::fail("a reply outside the table");
    // Checked apart from the reply, since a reply from the table does not show which name reached
    // the users object.
    if (users.namelessCall)
        FuzzSupport::fail("the camera started or stopped for no phone");
    return 0;
}
