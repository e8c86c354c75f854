/*
 * Turns a gamepad configuration into a database row and back. names() fixes the order in which a
 * row is written, createStatement() derives the table from that list, and rowValues() has to
 * deliver its values in exactly that order, because they are bound to positional placeholders.
 * readRow() goes by column name through SqlRow instead, so the physical order of columns in a
 * table does not matter to it. The helpers that build hat and button names are shared, which keeps
 * the statements and the reader on the same spelling.
 */
#include "database/JoystickColumns.h"

#include "database/DbConnections.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeymapStore.h"

namespace {
// The same order is repeated by the nine stick values in rowValues() and by the pointers in
// readRow(). Moving a name here alone would store one setting under another's column without any
// error.
const char *const kJoystickSticks[] = { "LStickX", "LStickY",      "LStickRange",  "LStickSen", "RStickX",
                                        "RStickY", "RStickRangeX", "RStickRangeY", "RStickSen" };
// The position is the index into povX, povY and povMacros: 0 is Forward, 3 is Right.
const char *const kJoystickPovs[] = { "Forward", "Backward", "Left", "Right" };

QString povColumn(int index, const char *part)
{
    return QStringLiteral("pov%1%2").arg(QLatin1String(kJoystickPovs[index]), QLatin1String(part));
}

// Arrays count from 0 and columns from 1: index 0 with "X" gives btn1X, index 31 with "Macros"
// gives btn32Macros.
QString buttonColumn(int index, const char *part)
{
    return QStringLiteral("btn%1%2").arg(index + 1).arg(QLatin1String(part));
}

// Widening to double loses nothing: 0.1f is bound as about 0.10000000149, and toFloat() in
// readRow() brings the same float back.
QVariant joystickFloat(float value)
{
    return QVariant(double(value));
}
} // namespace

QStringList JoystickColumns::names()
{
    static const QStringList list = [] {
        QStringList out { QStringLiteral("pkgName"), QStringLiteral("name") };
        for (const char *stick : kJoystickSticks)
            out << QLatin1String(stick);
        for (int i = 0; i < JoystickConfig::kPovCount; ++i)
            out << povColumn(i, "X") << povColumn(i, "Y") << povColumn(i, "Macros");
        for (int i = 0; i < JoystickConfig::kButtonCount; ++i)
            out << buttonColumn(i, "X") << buttonColumn(i, "Y") << buttonColumn(i, "Key")
                << buttonColumn(i, "Macros");
        out << QStringLiteral("modified");
        return out;
    }();
    return list;
}

QString JoystickColumns::createStatement()
{
    QStringList lines;
    for (const QString &column : names()) {
        // The type follows from the name: what matches no test below is a FLOAT, so a new text or
        // integer column needs an ending or a name that is tested here.
        QString type = QStringLiteral("FLOAT DEFAULT 0");
        if (column == QLatin1String("pkgName") || column == QLatin1String("name")
            || column.endsWith(QLatin1String("Macros")))
            type = QStringLiteral("TEXT DEFAULT ''");
        else if (column == QLatin1String("modified") || column.endsWith(QLatin1String("Key")))
            type = QStringLiteral("INT DEFAULT 0");
        lines << QStringLiteral("[%1] %2").arg(column, type);
        // current is missing from names(), so it is slipped in here; an insert that lists names()
        // leaves it at its default of 0.
        if (column == QLatin1String("name"))
            lines << QStringLiteral("[current] INT DEFAULT 0");
    }
    return QStringLiteral("create table [joystick](\n%1);").arg(lines.join(QStringLiteral(",\n")));
}

QStringList JoystickColumns::macroColumns()
{
    QStringList out;
    for (int i = 0; i < JoystickConfig::kPovCount; ++i)
        out << povColumn(i, "Macros");
    for (int i = 0; i < JoystickConfig::kButtonCount; ++i)
        out << buttonColumn(i, "Macros");
    return out;
}

QVariantList JoystickColumns::rowValues(const JoystickConfig &record)
{
    QVariantList values;
    // 2 names, 9 stick values, 4 x 3 for the hat, 32 x 4 for the buttons and modified make 152.
    values.reserve(152);
    values << boundText(record.pkgName) << boundText(record.name);
    values << joystickFloat(record.stickX[0]) << joystickFloat(record.stickY[0])
           << joystickFloat(record.lStickRange) << joystickFloat(record.stickSen[0])
           << joystickFloat(record.stickX[1]) << joystickFloat(record.stickY[1])
           << joystickFloat(record.rStickRangeX) << joystickFloat(record.rStickRangeY)
           << joystickFloat(record.stickSen[1]);
    for (int i = 0; i < JoystickConfig::kPovCount; ++i)
        values << joystickFloat(record.povX[i]) << joystickFloat(record.povY[i])
               << boundText(record.povMacros[i]);
    for (int i = 0; i < JoystickConfig::kButtonCount; ++i) {
        values << joystickFloat(record.btnX[i]) << joystickFloat(record.btnY[i]) << QVariant(record.btnKey[i])
               << boundText(record.btnMacros[i]);
    }
    values << QVariant(record.modified);
    return values;
}

void JoystickColumns::readRow(const SqlRow &row, JoystickConfig *record)
{
    const auto f = [&row](const QString &column) { return row.value(column).toFloat(); };
    record->pkgName = row.value(QStringLiteral("pkgName")).toString();
    record->name
        = KeymapStore::current().translateConfigName(row.value(QStringLiteral("name")).toString(), false);
    // One pointer for each entry of kJoystickSticks, in the same order, so that a single loop can
    // fill members that lie in different arrays.
    float *const sticks[] = { &record->stickX[0],    &record->stickY[0],    &record->lStickRange,
                              &record->stickSen[0],  &record->stickX[1],    &record->stickY[1],
                              &record->rStickRangeX, &record->rStickRangeY, &record->stickSen[1] };
    for (int i = 0; i < 9; ++i)
        *sticks[i] = f(QLatin1String(kJoystickSticks[i]));
    for (int i = 0; i < JoystickConfig::kPovCount; ++i) {
        record->povX[i] = f(povColumn(i, "X"));
        record->povY[i] = f(povColumn(i, "Y"));
        record->povMacros[i] = row.value(povColumn(i, "Macros")).toString();
    }
    for (int i = 0; i < JoystickConfig::kButtonCount; ++i) {
        record->btnX[i] = f(buttonColumn(i, "X"));
        record->btnY[i] = f(buttonColumn(i, "Y"));
        record->btnKey[i] = row.value(buttonColumn(i, "Key")).toInt();
        record->btnMacros[i] = row.value(buttonColumn(i, "Macros")).toString();
    }
    record->modified = row.value(QStringLiteral("modified")).toInt();
}
