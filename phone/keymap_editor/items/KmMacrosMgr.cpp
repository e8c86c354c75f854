/*
 * Ties a key to a macro script, which setMacroScript puts into the key circle's value, and passes
 * that script to the macro editor, the record and the runtime. A key of 0 or an empty script makes
 * saveTo and applyToRuntime do nothing. recordText and scriptFromRecord convert between the script
 * and its stored form.
 */
#include "keymap_editor/items/KmMacrosMgr.h"

#include "bus/MessageCenter.h"
#include "input/MacrosTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

namespace {
const KmScriptKeyMgr::Look kMacrosLook{":/keymapping/click_macros.png", ":/keymapping/click_macros_highlight.png",
                                 ":/keymapping/editItem.png", ":/keymapping/editItem_hover.png", 1};

bool startsLikeAnotherKind(const QString &text)
{
    for (const char *prefix : {"repeat:", "record:", "cooperate:"}) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}
} // namespace

KmMacrosMgr::KmMacrosMgr(int itemId, const QPoint &position, int key, const QString &macroScript,
                         const QString &description, QObject *parent)
    : KmScriptKeyMgr(itemId, position, key, macroScript, description, 2, kMacrosLook, parent)
{
}

void KmMacrosMgr::setMacroScript(const QVariant &text)
{
    if (circle())
        circle()->setValue(text.toString());
}

QString KmMacrosMgr::recordText(const QString &script)
{
    // The script repeat:3 becomes a line break followed by repeat:3; scripts without such a prefix
    // pass through unchanged.
    return startsLikeAnotherKind(script) ? QLatin1Char('\n') + script : script;
}

QString KmMacrosMgr::scriptFromRecord(const QString &text)
{
    // A leading line break is dropped only before one of the prefixes, so a script's own empty
    // first line survives.
    if (text.startsWith(QLatin1Char('\n')) && startsLikeAnotherKind(text.mid(1)))
        return text.mid(1);
    return text;
}

void KmMacrosMgr::openSetting()
{
    // The receiver gets a pointer to this local, valid only until openSetting returns.
    const QVariant value(script());
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_EDITMACROS", &value);
}

void KmMacrosMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!circle() || circle()->key() == 0 || script().isEmpty())
        return;
    // The record's slot is one less than index(): index 1 writes slot 0.
    record->setKeyItemMacros(index() - 1, recordText(script()));
    KmTouchMgr::saveTo(record, fx, fy);
}

void KmMacrosMgr::applyToRuntime(const QPoint &)
{
    if (!circle() || circle()->key() == 0 || script().isEmpty())
        return;
    MacrosTouchMgr::getInstance()->setMacro(circle()->key(), script());
}

QString KmMacrosMgr::settingTip() const
{
    return tr("Tips_ClickEditMacros");
}
