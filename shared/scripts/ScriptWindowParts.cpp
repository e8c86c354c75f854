/*
 * Builds named buttons and their pictures for the script windows, and keeps a list view and the
 * window's copy of the script list in step, refill() loading both and remove() taking one script
 * out of both.
 */
#include "scripts/ScriptWindowParts.h"

#include "scripts/InputRecordListView.h"
#include "scripts/ScriptFilesManager.h"
#include "util/DisplayScale.h"
#include "widgets/ButtonHoverWatcher.h"

#include <QPushButton>

namespace ScriptWindowParts {

QPushButton *button(const QString &text, const char *objectName)
{
    // Has no parent: the caller, or the layout it is put in, must take ownership.
    auto *made = new QPushButton(text);
    made->setObjectName(QLatin1String(objectName));
    return made;
}

void pictures(QPushButton *button, const char *picture, const char *disabled)
{
    const QString normal = adjusteResourcePath(QLatin1String(picture));
    ButtonHoverWatcher::get()->registerIcon(button, normal, normal, normal,
                                            adjusteResourcePath(QLatin1String(disabled)));
}

void refill(InputRecordListView *view, QList<RecordData> *copy)
{
    view->clear();
    *copy = ScriptFilesManager::getInstance()->scripts();
    for (const RecordData &record : qAsConst(*copy))
        view->addItem(record, true);
    view->updateSort();
}

void remove(InputRecordListView *view, QList<RecordData> *copy, const RecordData &record)
{
    // The copy goes last: record may refer to an entry in it, which removeAt() destroys.
    view->removeItem(record);
    for (int i = 0; i < copy->size(); ++i) {
        if (copy->at(i).name == record.name) {
            copy->removeAt(i);
            return;
        }
    }
}

} // namespace ScriptWindowParts
