#pragma once

#include "keymap_editor/items/KmScriptKeyMgr.h"

// A key that plays a recorded script, named in the circle's value.
class KmRecordMgr : public KmScriptKeyMgr
{
    Q_OBJECT
public:
    KmRecordMgr(int itemId, const QPoint &position, int key, const QString &scriptName, const QString &description,
                QObject *parent);

    void openSetting() override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;

protected:
    QString settingTip() const override;
};
