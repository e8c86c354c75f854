#pragma once

#include <QString>

// The phones that use the camera, as a request sees them.
class CameraUsers
{
public:
    virtual ~CameraUsers() = default;
    // True when the phone is a user of a running camera afterwards.
    virtual bool startCamera(const QString &vmName, bool isLandscape) = 0;
    // Why the last start failed, in a few words; empty when it did not or
    // nobody knows.
    virtual QString startProblem() const { return QString(); }
    // Stops the camera after the last user.
    virtual void stopCamera(const QString &vmName) = 0;
};
