#pragma once

#include <QByteArray>
#include <QString>

class CameraUsers;

// One request to the camera monitor (a JSON object) and its reply text.
class CameraRequest
{
public:
    static constexpr int StartCommand = 5;
    static constexpr int StopCommand = 6;

    static const char InvalidParameter[];
    static const char InvalidName[];
    static const char InvalidCommand[];
    static const char Started[];
    static const char StartFailed[];
    static const char Finished[];

    // A value of another type converts as QVariant converts it; one that
    // does not gives 0, false or the empty string.
    int cmd = 0;
    QString vmName;
    bool isLandscape = false;

    // False when the text is no JSON document; a document that is no object
    // reads as an empty one.
    static bool parse(const QString &text, CameraRequest *request);
    // Whether the bytes gathered so far already form a JSON document.
    static bool isWhole(const QByteArray &bytes);
    // Carries the request out on users and returns the reply.
    static QString reply(const QString &text, CameraUsers &users);
};
