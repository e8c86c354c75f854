#include "util/SortProxyModel.h"

#include <QRegularExpression>

namespace {
bool leadingNumber(const QString &text, int *number)
{
    static const QRegularExpression startsWithDigit(QStringLiteral("^\\d+"));
    static const QRegularExpression nonDigits(QStringLiteral("\\D+"));
    if (!startsWithDigit.match(text).hasMatch())
        return false;
    bool ok = false;
    *number = text.split(nonDigits).value(0).toInt(&ok, 10);
    return ok;
}

bool isNumberedColumn(const QModelIndex &index)
{
    return index.column() == 1 || index.column() == 2;
}
} // namespace

SortProxyModel::SortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool SortProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_keepOrder)
        return true;
    if ((left.isValid() && !isNumberedColumn(left)) || (right.isValid() && !isNumberedColumn(right)))
        return QSortFilterProxyModel::lessThan(left, right);

    const QString l = sourceModel()->data(left, Qt::UserRole).toString();
    const QString r = sourceModel()->data(right, Qt::UserRole).toString();
    if (left.column() == 1) {
        int ln = 0, rn = 0;
        const bool lHas = leadingNumber(l, &ln);
        const bool rHas = leadingNumber(r, &rn);
        if (lHas && rHas)
            return ln < rn;
        if (lHas != rHas)
            return lHas;
        return l < r;
    }
    return l.toLongLong() < r.toLongLong();
}
