/*
 * Holds heap-allocated file records and derives the page's views and totals from them. A new
 * listing is merged into the existing records, so pointers to files that are still listed stay
 * valid and keep their selection, while pointers to dropped files dangle. Filtering and sorting
 * build a fresh list of the same pointers and leave the stored order alone. Classes are worked out
 * from the file name on each use and not stored.
 */
#include "cloud_files/CloudFileList.h"

#include "phone_model/FileManager.h"
#include "util/OwnerThread.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

CloudFileList::~CloudFileList()
{
    clear();
}

int CloudFileList::fileClass(const QString &name)
{
    // Only the part after the last dot counts, so "a.tar.gz" is judged by "gz". The first class
    // that matches wins, and 3 is left for names that match none.
    const QString suffix = QFileInfo(name).suffix();
    for (int type : { 0, 1, 2, 4 }) {
        if (matchFileType(suffix, type))
            return type;
    }
    return 3;
}

bool CloudFileList::passes(int button, int type)
{
    switch (button) {
    case AllFiles:
        return true;
    case AppFiles:
        return type == 0;
    case ImageFiles:
        return type == 1;
    case OtherFiles:
        return type == 2 || type == 3;
    case UnfinishedFiles:
        return type == 4;
    default:
        return false;
    }
}

void CloudFileList::merge(const QList<CloudFileInfo> &files)
{
    DEVOD_ASSERT_GUI_THREAD();
    // First unclaimed record of each name, so 5,000 files merge in linear time.
    QHash<QString, QList<int>> byName;
    // Walking backwards while prepending leaves each name's indexes in ascending order.
    for (int i = files.size() - 1; i >= 0; --i)
        byName[files.at(i).name].prepend(i);
    QVector<bool> claimed(files.size(), false);
    // Runs from the end so that takeAt does not shift records still to be visited. With a, b, c
    // held and c, a, d listed, c and a are updated, b is freed and d is appended below, giving a,
    // c, d.
    for (int i = m_all.size() - 1; i >= 0; --i) {
        CloudFileInfo *record = m_all.at(i);
        auto found = byName.find(record->name);
        if (found != byName.end() && !found->isEmpty()) {
            // Each listed entry is claimed once, so two files of one name need two records, and a
            // surplus record is freed.
            const int index = found->takeFirst();
            claimed[index] = true;
            record->size = files.at(index).size;
            record->time = files.at(index).time;
        } else {
            delete m_all.takeAt(i);
        }
    }
    for (int i = 0; i < files.size(); ++i) {
        if (claimed.at(i))
            continue;
        auto *record = new CloudFileInfo(files.at(i));
        // A new file starts unselected whatever the incoming copy says.
        record->selected = false;
        m_all.append(record);
    }
}

bool CloudFileList::remove(const QString &name)
{
    DEVOD_ASSERT_GUI_THREAD();
    for (int i = 0; i < m_all.size(); ++i) {
        if (m_all.at(i)->name == name) {
            // Frees the record at once, so a view that was given its pointer needs a new list.
            delete m_all.takeAt(i);
            return true;
        }
    }
    return false;
}

void CloudFileList::clear()
{
    DEVOD_ASSERT_GUI_THREAD();
    qDeleteAll(m_all);
    m_all.clear();
}

QList<CloudFileInfo *> CloudFileList::shown(int button, const QString &filter, int sortType,
                                            Qt::SortOrder order) const
{
    // The lower-case sort text is made once per file here and not again in each comparison.
    struct Keyed
    {
        CloudFileInfo *file;
        QString text;
    };
    QVector<Keyed> keyed;
    keyed.reserve(m_all.size());
    for (CloudFileInfo *file : m_all) {
        if (!passes(button, fileClass(file->name)))
            continue;
        if (!filter.isEmpty() && !file->name.contains(filter, Qt::CaseInsensitive))
            continue;
        QString text;
        if (sortType == ByName)
            text = file->name.toLower();
        else if (sortType == ByType)
            text = QFileInfo(file->name).suffix().toLower();
        keyed.append(Keyed { file, text });
    }
    const bool descending = order == Qt::DescendingOrder;
    auto less = [sortType](const Keyed &a, const Keyed &b) {
        switch (sortType) {
        case ByTime:
            return a.file->time < b.file->time;
        case BySize:
            return a.file->size < b.file->size;
        default:
            return a.text < b.text;
        }
    };
    // Descending order swaps the arguments instead of negating the result. Negating would make
    // equal files count as less than each other, which a sort does not allow; swapping also keeps
    // equal files in their stored order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed &a, const Keyed &b) { return descending ? less(b, a) : less(a, b); });
    QList<CloudFileInfo *> result;
    result.reserve(keyed.size());
    for (const Keyed &k : qAsConst(keyed))
        result.append(k.file);
    return result;
}

std::array<int, 5> CloudFileList::counts() const
{
    std::array<int, 5> perClass {};
    for (CloudFileInfo *file : m_all)
        ++perClass[size_t(fileClass(file->name))];
    // The order follows the Button values, with documents and other files summed for OtherFiles
    // just as passes() groups them.
    return { m_all.size(), perClass[0], perClass[1], perClass[2] + perClass[3], perClass[4] };
}

qint64 CloudFileList::usedBytes() const
{
    qint64 used = 0;
    for (CloudFileInfo *file : m_all)
        used += file->size;
    return used;
}

QString CloudFileList::sizeText(qint64 bytes)
{
    if (bytes <= 1024)
        return QStringLiteral("%1B").arg(bytes);
    static const char *units[] = { "KB", "MB", "GB" };
    double value = double(bytes);
    int unit = -1;
    // The limit is exclusive: 1536 gives "1.50KB", but 1048576 stops at "1024.00KB". Values above
    // 1024 enter the loop at least once, so unit is a valid index, and it stays at GB however
    // large the value.
    while (value > 1024 && unit < 2) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 2) + QLatin1String(units[unit]);
}

qint64 CloudFileList::freeMiB(qint64 usedBytes, int quotaMiB)
{
    // Used space is rounded down to whole MiB: 1.5 MiB used of 10 leaves 9. The result is negative
    // once use exceeds the quota by a whole MiB.
    return (quotaMiB == 0 ? 1 : quotaMiB) - usedBytes / 1048576;
}
