#pragma once

#include "input/BaseTouch.h"

#include <QMap>

// Keys bound to recorded operation scripts: their events are consumed, and
// a press plays the key's script once on the phone through the recorder,
// unless the recorder is busy. The playing flag clears at the play's end.
class RecordTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static RecordTouchMgr *getInstance();

    void setScript(int keyId, const QString &name);
    void clear();
    void stopPlaying();
    bool isPlaying() const { return m_playing; }

    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;

public slots:
    // The recorder's end of a key-started play.
    void onPlayKmEnd();

private:
    RecordTouchMgr();
    void play(int keyId);
    bool isBound(int keyId) const { return keyId != 0 && m_scripts.contains(keyId); }

    QMap<int, QString> m_scripts;
    bool m_playing = false;
};
