#pragma once

class PreviewItem;
class QMouseEvent;
class QString;

// The tile's part in opening its phone's window: the clicks, the checks and
// the start. The window itself belongs to PhoneWindowProcesses.
class TileWindowOpener
{
public:
    explicit TileWindowOpener(PreviewItem &tile) : m_tile(tile) {}

    // Starts the phone's window unless the tile's state refuses it.
    void openPhoneWindow(bool syncOpen);
    // A press and a release on the tile: which of them opens the window, and
    // how, is the sync_press preference's.
    void pressed(const QMouseEvent &event);
    void released(const QMouseEvent &event);
    // Tells the user why the phone's window did not start, when it is this tile's phone.
    void startFailed(const QString &uuid, const QString &text);

private:
    PreviewItem &m_tile;
};
