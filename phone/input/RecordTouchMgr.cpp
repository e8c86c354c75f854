/*
 * Turns a press of a bound key, a mouse button or a wheel notch into one playback of that key's
 * script. The key, mouse and wheel handlers all end in play(), which hands the script to
 * InputRecord and keeps in m_playing whether a play was started from here. The recorder's
 * sigPlayKmEnd drops that flag again.
 */
#include "input/RecordTouchMgr.h"

#include "scripts/InputRecord.h"
#include "scripts/ScriptFilesManager.h"

#include <QMouseEvent>
#include <QWheelEvent>

RecordTouchMgr *RecordTouchMgr::getInstance()
{
    static RecordTouchMgr *instance = new RecordTouchMgr;
    return instance;
}

RecordTouchMgr::RecordTouchMgr()
{
    connect(InputRecord::getInstance(), &InputRecord::sigPlayKmEnd, this, &RecordTouchMgr::onPlayKmEnd,
            Qt::UniqueConnection);
}

void RecordTouchMgr::setScript(int keyId, const QString &name)
{
    m_scripts.insert(keyId, name);
}

void RecordTouchMgr::clear()
{
    m_playing = false;
    m_scripts.clear();
}

void RecordTouchMgr::stopPlaying()
{
    // A play started elsewhere leaves m_playing false and is not stopped from here.
    if (!m_playing)
        return;
    m_playing = false;
    InputRecord::getInstance()->stopPlay();
}

void RecordTouchMgr::play(int keyId)
{
    InputRecord *recorder = InputRecord::getInstance();
    const QString name = m_scripts.value(keyId);
    // One play at a time: a recording, the recorder window's play or this
    // key's own play in progress keeps the press to itself.
    if (m_playing || name.isEmpty() || recorder->getStatus() != InputRecord::Idle)
        return;
    // A name the script list does not hold still goes to startPlay, with only the name filled in.
    RecordData script;
    script.name = name;
    for (const RecordData &known : ScriptFilesManager::getInstance()->scripts()) {
        if (known.name == name) {
            script = known;
            break;
        }
    }
    // A start that reports false leaves the flag clear, so the next press can try again.
    m_playing = recorder->startPlay(script, InputRecord::PlayingOnce);
}

void RecordTouchMgr::onPlayKmEnd()
{
    m_playing = false;
}

bool RecordTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!isBound(keyId))
        return false;
    if (!autoRepeat)
        play(keyId);
    return true;
}

bool RecordTouchMgr::keyRelease(int keyId)
{
    return isBound(keyId);
}

bool RecordTouchMgr::mousePress(QMouseEvent *event)
{
    const int keyId = mouseButtonKeyId(event);
    if (!isBound(keyId))
        return false;
    play(keyId);
    return true;
}

bool RecordTouchMgr::mouseRelease(QMouseEvent *event)
{
    return isBound(mouseButtonKeyId(event));
}

bool RecordTouchMgr::wheel(QWheelEvent *event)
{
    // A notch of the wheel is a press of its key.
    const int keyId = wheelKeyId(event);
    if (!isBound(keyId))
        return false;
    play(keyId);
    return true;
}
