/*
 * Binds a key to a recorded script whose name is held as the circle's value. setScriptName stores
 * that name, and saveTo and applyToRuntime read it back through script(). Both do nothing while
 * the key is 0 or the name is empty.
 */
#include "keymap_editor/items/KmRecordMgr.h"

#include "bus/MessageCenter.h"
#include "input/RecordTouchMgr.h"
#include "keymap/KeyMappingConfig.h"

namespace {
const KmScriptKeyMgr::Look kRecordLook{":/keymapping/click_record.png", ":/keymapping/click_record_highlight.png",
                                 ":/keymapping/record.png", ":/keymapping/record_hover.png", 2};
}

KmRecordMgr::KmRecordMgr(int itemId, const QPoint &position, int key, const QString &scriptName,
                         const QString &description, QObject *parent)
    : KmScriptKeyMgr(itemId, position, key, scriptName, description, 4, kRecordLook, parent)
{
}

void KmRecordMgr::openSetting()
{
    // The item's id tells the road whose name the recording becomes.
    QVariant id(index());
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_RECORDSCRIPT", &id);
}

void KmRecordMgr::setScriptName(const QString &name)
{
    if (circle())
        circle()->setValue(name);
}

void KmRecordMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!circle() || circle()->key() == 0 || script().isEmpty())
        return;
    // The two-argument arg() fills both places in one pass, so a percent sign in the script name
    // is left alone; a script named intro is stored as record:intro. The slot is one below
    // index().
    record->setKeyItemMacros(index() - 1, QStringLiteral("%1%2").arg(QStringLiteral("record:"), script()));
    KmTouchMgr::saveTo(record, fx, fy);
}

void KmRecordMgr::applyToRuntime(const QPoint &)
{
    if (!circle() || circle()->key() == 0 || script().isEmpty())
        return;
    RecordTouchMgr::getInstance()->setScript(circle()->key(), script());
}

QString KmRecordMgr::settingTip() const
{
    return tr("Tips_ClickStartRecord");
}
