#pragma once

#include "keymap_editor/items/KmScriptKeyMgr.h"

// A key that plays a recorded script, named in the circle's value.
class KmRecordMgr : public KmScriptKeyMgr
{
    Q_OBJECT
public:
    KmRecordMgr(int itemId, const QPoint &position, int key, const QString &scriptName, const QString &description,
                QObject *parent);

    // Its setting button asks for a recording: the overlay's record road
    // puts the recorded script's name here.
    void openSetting() override;
    void setScriptName(const QString &name);
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;

protected:
    QString settingTip() const override;
};
