#pragma once

#include "keymap_editor/items/KmScriptKeyMgr.h"

// A key that runs a macro script; its setting button opens the macro editor.
class KmMacrosMgr : public KmScriptKeyMgr
{
    Q_OBJECT
public:
    KmMacrosMgr(int itemId, const QPoint &position, int key, const QString &macroScript, const QString &description,
                QObject *parent);

    void setMacroScript(const QVariant &text);

    // The record's text for a script, and back. A script that begins like
    // another kind's text is kept behind a leading line break, which the
    // runtime skips as an empty line.
    static QString recordText(const QString &script);
    static QString scriptFromRecord(const QString &text);

    void openSetting() override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;

protected:
    QString settingTip() const override;
};
