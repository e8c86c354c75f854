// The key-mapping panel's configuration operations: the list, choosing,
// creating, restoring, deleting, renaming, reloading, import, export, reset.
#include "keymap/PanelKeyMappingFrame.h"

#include "bus/MessageCenter.h"
#include "common/StyleHelpers.h"
#include "config/DevodGlobals.h"
#include "keymap/ChangeNameDialog.h"
#include "keymap/CreateConfigDialog.h"
#include "keymap/CustomConfigListView.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeyMappingEditor.h"
#include "keymap/KeymapStore.h"
#include "pinyin/ChineseLetterHelper.h"
#include "widgets/RodeMsgBox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

// Gives the one letter a text is filed under, trimmed. The second helper is asked only when the
// first yields nothing but blank, and the result is empty when neither finds a letter, so callers
// have to test for that.
QString letterOf(const QString &text)
{
    QString letter = ChineseLetterHelper::GetFirstLetter(text).left(1);
    if (letter.trimmed().isEmpty())
        letter = ChineseLetterHelper::GetFirstLettersAll(text).left(1);
    return letter.trimmed();
}

// Converts the name character by character, so a name of four characters gives a key of at most
// four letters; a character without a letter adds nothing. Lower-casing makes the order ignore
// case.
QString sortKey(const QString &name)
{
    QString key;
    for (const QChar c : name)
        key += letterOf(QString(c));
    return key.toLower();
}

} // namespace

// Asks for the foreground app anew on each call, so the answer follows the app in front; the cache
// then maps it to the package its configurations are kept under.
QString PanelKeyMappingFrame::configPackage() const
{
    return KeyMappingCache::instance()->configPackage(m_editor.foregroundPackage());
}

// Reads the stored names for the current operator mode, turns them into rows, lets buildConfigRows
// arrange them and adjustListState mark the one the cache names as current. In a mode other than 0
// and 1 the name lists and the current name stay empty.
void PanelKeyMappingFrame::refreshConfigList()
{
    KeymapStore &store = KeymapStore::current();
    KeyMappingCache *cache = KeyMappingCache::instance();
    const QString package = configPackage();
    const int op = m_editor.operatorMode();
    const int nav = m_editor.navigationMode();
    QStringList local;
    QStringList builtIn;
    QString current;
    if (op == 0) {
        local = store.keymapNames(package, false, nav);
        builtIn = store.keymapNames(package, true, nav);
        current = cache->getConfigName(package);
    } else if (op == 1) {
        local = store.joystickConfigNames(package, false);
        builtIn = store.joystickConfigNames(package, true);
        current = cache->getJoystickConfigName(package);
    }
    QList<DBItem> rows;
    for (const QString &stored : qAsConst(builtIn)) {
        DBItem row;
        // Built-in configurations appear under their translated name. Passing true as the second
        // argument, as other methods do before joystick store calls, goes the other way, from the
        // shown name to the stored one.
        row.name = store.translateConfigName(stored, false);
        row.origin = 1;
        row.mouseNavi = nav;
        row.operatorMode = op;
        rows.prepend(row);
        // A built-in configuration that also has a local copy must show once, as the built-in row.
        // With local names A and B and a built-in A, only B remains to be added as a local row.
        local.removeOne(row.name);
    }
    for (const QString &name : qAsConst(local)) {
        DBItem row;
        row.name = name;
        row.origin = 0;
        row.mouseNavi = nav;
        row.operatorMode = op;
        // Prepending after the built-in rows puts the local ones in front and reverses each group:
        // built-in x, y and local a, b end up as b, a, y, x.
        rows.prepend(row);
    }
    // The rows have to be in the view first, because adjustListState reads them back from it.
    m_configList->setItems(buildConfigRows(rows));
    adjustListState(current, -1);
}

// Puts the create row first, then local rows and built-in rows without a letter from a to z in
// their incoming order, then the other built-in rows by letter, each group under a title. rowKind
// 2 marks the create row and 1 a title, so code that walks the list must expect rows that are no
// configuration.
QList<DBItem> PanelKeyMappingFrame::buildConfigRows(const QList<DBItem> &rows) const
{
    QList<DBItem> result;
    std::array<QList<DBItem>, 26> buckets;
    // In operator mode 0 with navigation mode 2 the list offers no create row.
    if (!(m_editor.operatorMode() == 0 && m_editor.navigationMode() == 2)) {
        DBItem create;
        create.rowKind = 2;
        create.name = QCoreApplication::translate("PanelKeyMappingFrame", "Lb_Create_Record");
        create.origin = 1;
        result.append(create);
    }
    for (const DBItem &row : rows) {
        if (row.origin == 0) {
            result.append(row);
            continue;
        }
        const QString letter = letterOf(row.name).toLower();
        // A missing letter becomes 0, which lies outside a to z and so sends the row to the plain
        // part. For "c" the code is 99, and 99 - 97 picks bucket 2.
        const ushort code = letter.isEmpty() ? 0 : letter.at(0).unicode();
        if (code >= 'a' && code <= 'z')
            buckets[code - 'a'].append(row);
        else
            result.append(row);
    }
    for (int i = 0; i < 26; ++i) {
        QList<DBItem> &bucket = buckets[size_t(i)];
        // Letters without rows get no title.
        if (bucket.isEmpty())
            continue;
        DBItem title;
        title.rowKind = 1;
        title.name = QString(QChar('A' + i));
        title.origin = 1;
        result.append(title);
        // std::sort does not keep the order of equal elements, so names with the same key may come
        // out in either order.
        std::sort(bucket.begin(), bucket.end(),
                  [](const DBItem &a, const DBItem &b) { return sortKey(a.name) < sortKey(b.name); });
        result.append(bucket);
    }
    return result;
}

// Marks the row called name as current and refreshes the modified flags, the reload button and the
// selection. An index outside the list, such as -1, covers all rows; a valid one limits the pass
// to that row. With an empty list first is 0 and last is -1, so the loop does not run.
void PanelKeyMappingFrame::adjustListState(QString name, int nIndex)
{
    KeymapStore &store = KeymapStore::current();
    const int op = m_editor.operatorMode();
    const int nav = m_editor.navigationMode();
    const QString package = m_editor.foregroundPackage();
    // This is a copy: the changes made in the loop reach the view only through the setItems call
    // after it.
    QList<DBItem> rows = m_configList->items();
    const int n = rows.size();
    const int first = (nIndex < 0 || nIndex >= n) ? 0 : nIndex;
    const int last = (nIndex < 0 || nIndex >= n) ? n - 1 : nIndex;
    m_savedListIndex = QModelIndex();
    for (int i = first; i <= last; ++i) {
        DBItem &row = rows[i];
        // Outside operator modes 0 and 1 the invalid QVariant converts to 0, so the row counts as
        // unmodified.
        const QVariant modified = op == 0   ? store.keymapField(package, row.name, nav, QStringLiteral("modified"))
                                  : op == 1 ? store.joystickField(package, row.name, QStringLiteral("modified"))
                                            : QVariant();
        row.modified = modified.toInt() != 0;
        if (row.name != name) {
            row.current = false;
            row.deletable = true;
            continue;
        }
        row.current = true;
        // The configuration in use must not be deleted, which is why deleteConfig can rely on the
        // cached name after a deletion.
        row.deletable = false;
        m_savedListIndex = m_configList->model()->index(i, 0);
        // Only a built-in configuration has a default to go back to. While it is unmodified the
        // button is off and the editor watches for the first change; once it is modified the
        // button is on and watching is pointless.
        if (row.origin == 1) {
            m_reloadButton->show();
            m_reloadButton->setEnabled(row.modified);
            m_editor.setNeedCheckModify(!row.modified);
        } else {
            m_reloadButton->hide();
            m_editor.setNeedCheckModify(false);
        }
    }
    // Kept as a number because it survives the model reset; an invalid index gives -1, read below
    // as no current row.
    const int savedRow = m_savedListIndex.row();
    m_configList->setItems(rows);
    // The reset above invalidated the index; the row stands.
    m_savedListIndex = savedRow >= 0 ? m_configList->model()->index(savedRow, 0) : QModelIndex();
    if (m_savedListIndex.isValid()) {
        m_configList->setCurrentIndex(m_savedListIndex);
        // The combo box is set by the list's row number, so both must hold their entries in the
        // same order.
        m_configCombo->setCurrentIndex(savedRow);
    }
}

// The row has to be marked before the reload, since reloadCurrentConfig takes the name from the
// list's current index and not from strText.
void PanelKeyMappingFrame::onComboSelectChange(QString strText)
{
    adjustListState(strText, -1);
    const int op = m_editor.operatorMode();
    if (op == 0) {
        reloadCurrentConfig();
        const QVariant name(strText);
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_FINISH_LOADCONFIG", &name);
    } else if (op == 1) {
        // The joystick side works with the stored name, so the shown one is translated back.
        m_editor.switchJoyRecord(configPackage(), KeymapStore::current().translateConfigName(strText, true));
    }
}

// Loads the record of the list's current row into the editor. It tries the local copy, then the
// built-in one of that name, then the built-in one with an empty name; if all fail, the editor
// gets an empty record that carries only package, navigation mode and name.
void PanelKeyMappingFrame::reloadCurrentConfig()
{
    KeymapStore &store = KeymapStore::current();
    const QString package = configPackage();
    const QVariant value = m_configList->currentIndex().data(Qt::UserRole);
    const DBItem row = value.canConvert<DBItem>() ? value.value<DBItem>() : DBItem();
    const QString name = row.name;
    const int nav = m_editor.navigationMode();
    const QString language = languageCode(int(hostLanguage));
    KeyMappingConfig record;
    if (store.loadKeymap(package, record, name, nav, false)) {
        store.loadKeymapDesc(record, language);
    } else if (store.loadKeymap(package, record, name, nav, true)
               || store.loadKeymap(package, record, QString(), nav, true)) {
        store.loadDefaultKeymapDesc(record, language, true);
    } else {
        record.setAppName(package);
        record.setMouseNavi(nav);
    }
    // Set after loading, because the fallbacks may have brought a record with another name or
    // none, and the editor must keep it under the chosen one.
    record.setName(name);
    m_editor.storeRecord(record);
    m_editor.reload(true);
    // Read after the reload, so that the panel's controls show the state that belongs to the new
    // record.
    m_showModeSwitch->setChecked(m_editor.isDisplayEnabled());
    showStoredOpacity();
}

// Proposes a free name, asks the user, then either copies an existing configuration or stores an
// empty one, and finally selects and loads the result. Cancelling the dialog changes nothing.
void PanelKeyMappingFrame::createConfig()
{
    KeymapStore &store = KeymapStore::current();
    const int op = m_editor.operatorMode();
    const QString package = configPackage();
    // The navigation mode comes from the panel's radio buttons, not from the editor: whichever
    // button is checked supplies its property, with the second as the fallback.
    const int nav = (m_lolRadio->isChecked() ? m_lolRadio : m_wasdRadio)->property("modetype").toInt();
    const QStringList taken = op == 0 ? store.keymapNames(package, false, nav)
                              : op == 1 ? store.joystickConfigNames(package, false)
                                        : QStringList();
    const QString base = QCoreApplication::translate("PanelKeyMappingFrame", "Btn_Mapping");
    QString proposed = base;
    // Counts up until the name is free: if "Map" and "Map_1" are taken, the proposal is "Map_2".
    for (int i = 1; taken.contains(proposed); ++i)
        proposed = base + QLatin1Char('_') + QString::number(i);
    m_createDialog->setData(proposed, m_configList->items());
    if (m_createDialog->exec() != QDialog::Accepted)
        return;
    const QString name = m_createDialog->configName();
    const QString source = m_createDialog->copyFromName();
    if (!source.isEmpty()) {
        const QVariant payload(QStringList{source, name});
        // An answer that is false or invalid means that no copy was made, so the list and the
        // editor stay as they are.
        if (!MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_COPY", &payload).toBool())
            return;
    } else if (op == 0) {
        KeyMappingConfig record;
        record.setAppName(package);
        record.setMouseNavi(nav);
        record.setName(name);
        store.saveKeymap(record, false);
    } else if (op == 1) {
        store.createJoystickConfig(package, name, false);
    }
    refreshConfigList();
    // refreshConfigList has just marked the configuration the cache still names; this pass moves
    // the mark to the new one, which reloadCurrentConfig then picks up.
    adjustListState(name, -1);
    if (op == 0) {
        reloadCurrentConfig();
        const QVariant payload(name);
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_FINISH_LOADCONFIG", &payload);
    } else if (op == 1) {
        m_editor.switchJoyRecord(package, store.translateConfigName(name, true));
    }
}

// Replaces a configuration by its built-in version. The selection first goes back to the current
// row, because the keymap branch decides by the list's current index whether the configuration is
// the one in use.
void PanelKeyMappingFrame::restoreConfig(const QString &name)
{
    if (m_savedListIndex.isValid()) {
        m_configList->setCurrentIndex(m_savedListIndex);
        m_configCombo->setCurrentIndex(m_savedListIndex.row());
    }
    KeymapStore &store = KeymapStore::current();
    const QString package = configPackage();
    const int op = m_editor.operatorMode();
    if (op == 0) {
        const int nav = m_editor.navigationMode();
        store.deleteKeymap(package, name, nav);
        KeyMappingConfig record;
        store.loadKeymap(package, record, name, nav, true);
        store.loadDefaultKeymapDesc(record, languageCode(int(hostLanguage)), true);
        const QVariant current = m_configList->currentIndex().data(Qt::UserRole);
        // The configuration in use goes through the editor, so that its items change at once; any
        // other is only written to the store and leaves the editor alone.
        if (current.canConvert<DBItem>() && current.value<DBItem>().name == name) {
            m_editor.clearAll(false);
            m_editor.storeRecord(record);
            m_editor.reload(true);
        } else {
            store.saveKeymap(record, false);
        }
        refreshConfigList();
    } else if (op == 1) {
        JoystickConfig record;
        store.loadJoystickConfig(package, store.translateConfigName(name, true), record, true);
        // Same split as for keymaps, except that the cache tells which joystick configuration is
        // in use.
        if (name == KeyMappingCache::instance()->getJoystickConfigName(package)) {
            m_editor.clearJoyItems(1);
            m_editor.createJoyItems(record);
            m_editor.applyJoystickRecord(record);
            m_editor.saveJoyRecord(record);
        } else {
            m_editor.storeJoyRecord(record);
        }
        refreshConfigList();
    }
}

// Deletes the entry, then rebuilds the list and marks the name the cache holds. Keymaps are
// deleted by the shown name, joystick configurations by the stored one.
void PanelKeyMappingFrame::deleteConfig(const QString &name)
{
    KeymapStore &store = KeymapStore::current();
    const QString package = configPackage();
    QString current;
    const int op = m_editor.operatorMode();
    if (op == 0) {
        store.deleteKeymap(package, name, m_editor.navigationMode());
        current = KeyMappingCache::instance()->getConfigName(package);
    } else if (op == 1) {
        store.deleteJoystickConfig(package, store.translateConfigName(name, true));
        current = KeyMappingCache::instance()->getJoystickConfigName(package);
    }
    refreshConfigList();
    adjustListState(current, -1);
}

// Cancelling or keeping the old name ends here without touching the store.
void PanelKeyMappingFrame::renameConfig(const QString &oldName)
{
    m_renameDialog->setData(oldName, m_configList->items());
    if (m_renameDialog->exec() != QDialog::Accepted)
        return;
    const QString newName = m_renameDialog->configName();
    if (newName == oldName)
        return;
    KeymapStore &store = KeymapStore::current();
    const QString package = configPackage();
    const int op = m_editor.operatorMode();
    if (op == 0) {
        // The receiver gets the old name first and the new one second.
        const QVariant payload(QStringList{oldName, newName});
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_UPDATECONFIGNAME", &payload);
        store.renameKeymap(package, oldName, newName, m_editor.navigationMode());
    } else if (op == 1) {
        store.renameJoystickConfig(package, oldName, newName);
        KeyMappingCache *cache = KeyMappingCache::instance();
        JoystickConfig cached;
        if (cache->getJoystickConfig(package, &cached))
            cache->setJoystickConfigName(package, newName);
    }
    refreshConfigList();
}

// Takes effect only when the current row carries a DBItem.
void PanelKeyMappingFrame::onBtnClickReload()
{
    const QModelIndex index = m_configList->currentIndex();
    const QVariant value = index.data(Qt::UserRole);
    if (!index.isValid() || !index.model() || !value.canConvert<DBItem>())
        return;
    if (m_editor.operatorMode() == 0)
        m_editor.resetToDefault();
    else if (m_editor.operatorMode() == 1)
        m_editor.reloadJoyRecord(value.value<DBItem>().name);
    // The configuration now equals its default, so there is nothing left to reload; the editor
    // watches for the next change, which is what makes the button useful again.
    m_reloadButton->setEnabled(false);
    m_editor.setNeedCheckModify(true);
}

// Checked each time the menu opens, since configurations may have come or gone since the last
// time.
void PanelKeyMappingFrame::onMenuAboutToShow()
{
    m_exportAction->setEnabled(KeymapStore::current().hasKeymap(configPackage()));
}

void PanelKeyMappingFrame::onBtnClickExport()
{
    const QString path = chooseFile(true, QCoreApplication::translate("PanelKeyMappingFrame", "Title_ExportFile"), m_editor.foregroundPackage() + QStringLiteral(".db"),
                                    QStringLiteral("*.db"));
    if (path.isNull())
        return;
    const bool exported = KeymapStore::current().exportKeymaps(configPackage(), path);
    // The native form is for the message only; the export itself uses the path as chosen.
    const QString file = QDir::toNativeSeparators(path);
    showExchangeResult(exported ? QCoreApplication::translate("PanelKeyMappingFrame", "Tips_KeyMappingExported").arg(file) : QCoreApplication::translate("PanelKeyMappingFrame", "Tips_KeyMappingNotExported").arg(file),
                       exported);
}

// The list is rebuilt whatever the outcome, so it shows what the store holds after the attempt.
void PanelKeyMappingFrame::onBtnClickImport()
{
    const QString path = chooseFile(false, QCoreApplication::translate("PanelKeyMappingFrame", "Title_ImportFile"), QString(), QStringLiteral("*.db"));
    if (path.isEmpty())
        return;
    const bool imported = KeymapStore::current().importKeymaps(m_editor.foregroundPackage(), path);
    refreshConfigList();
    const QString file = QFileInfo(path).fileName();
    showExchangeResult(imported ? QCoreApplication::translate("PanelKeyMappingFrame", "Tips_KeyMappingImported").arg(file) : QCoreApplication::translate("PanelKeyMappingFrame", "Tips_KeyMappingNotImported").arg(file),
                       imported);
}

void PanelKeyMappingFrame::showExchangeResult(const QString &text, bool done)
{
    // The box lives on the stack, which works because exec returns only once the user has closed
    // it.
    RodeMsgBox box(text, done ? RodeMsgBox::Information : RodeMsgBox::Error, window());
    box.addButton(QCoreApplication::translate("PanelKeyMappingFrame", "Btn_OK"), true);
    box.exec();
}

// Store and cache are emptied before the editor reloads; in the other order the reload could pick
// up what is being reset.
void PanelKeyMappingFrame::onBtnClickResetAll()
{
    KeymapStore::current().deleteAllKeymaps(m_editor.foregroundPackage());
    KeyMappingCache::instance()->removeConfig(configPackage());
    m_editor.reload(true);
    refreshModeState();
}
