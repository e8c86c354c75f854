#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class ItemInfo;

// Starting a phone window for one phone: the start parameters it gets, the
// rules that decide whether a click opens it, and the process start itself.
// Everything but startPhoneWindow and bringPhoneWindowForward is plain
// computation for the tile and its tests.
namespace PhoneWindowLaunch {

// What a click on a tile leads to.
enum class OpenDecision { Refuse, DeepRestartTip, Open };

struct TileState
{
    bool hasPhone = false;
    bool emptyTile = false;
    int waitState = -1;
    bool maintaining = false;
    bool cloning = false;
    bool inAssistance = false;
    bool noClick = false;
    bool optimizing = false;
};

// Refusals are silent; an expired phone opens all the same.
OpenDecision decideOpen(const TileState &state);

// A release after a rubber-band drag of more than 9 pixels along either axis
// opens nothing; unset coordinates (-65535) mean there was no drag.
bool releaseIsDrag(const QPoint &start, const QPoint &end);

// The JSON object the window reads, every key present. syncUuids is the
// leader list read after a leader start.
QJsonObject buildStartParams(const ItemInfo &phone, int sizeType, bool syncOpen, const QStringList &syncUuids);

// The same object with the access token blanked, for the debug log.
QJsonObject loggableStartParams(QJsonObject params);

// The window's arguments: "-p -" (the start text travels on standard input,
// out of sight of other local users) and "-s <scale>" only when a scale is
// forced.
QStringList windowArguments(const QString &definedScale, double scale);

// The phone window program beside the console.
QString windowProgram();

// Starts the phone's window with the start text on its standard input. The
// process belongs to PhoneWindowProcesses, which reports its end by phone id
// and starts none while a window of the phone starts or runs.
void startPhoneWindow(const QString &uuid, const QByteArray &startText, const QStringList &arguments);
// Brings the phone's running window to the front, whoever started it.
void bringPhoneWindowForward(const QString &uuid);

} // namespace PhoneWindowLaunch
