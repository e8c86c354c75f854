/*
 * Writes a window's frame and minimised flag as five comma-separated numbers and reads them back,
 * so both methods must keep the same field order.
 */
#include "util/WindowFrameText.h"

#include <QList>

QByteArray WindowFrameText::format() const
{
    return QByteArray::number(frame.x()) + ',' + QByteArray::number(frame.y()) + ','
        + QByteArray::number(frame.width()) + ',' + QByteArray::number(frame.height()) + ','
        + (minimised ? '1' : '0');
}

bool WindowFrameText::parse(const QByteArray &answer, WindowFrameText *result)
{
    const QList<QByteArray> fields = answer.trimmed().split(',');
    if (fields.size() != 5)
        return false;
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = fields.at(i).trimmed().toInt(&ok, 10);
        if (!ok)
            return false;
    }
    // Far beyond any desktop; keeps the frame's edges within int.
    constexpr int kLimit = 1 << 24;
    // Covers x, y, width and height. The furthest edge is then about 16777216 + 16777216 =
    // 33554432.
    for (int i = 0; i < 4; ++i) {
        if (numbers[i] < -kLimit || numbers[i] > kLimit)
            return false;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1))
        return false;
    // Reached only after every check, so a refused answer leaves *result untouched.
    result->frame = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    result->minimised = numbers[4] == 1;
    return true;
}
