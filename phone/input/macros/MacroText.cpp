/*
 * Turns the text of a macro into the list of lines that is stored and run. normalizeMacroText
 * drives it: each line first loses its comment, then has its older words rewritten, and is left
 * out if either step empties it. Cutting has to come first, because the rewriting counts fields
 * and would take the words of a comment for coordinates.
 */
#include "input/macros/MacroText.h"

namespace {

bool isMacroTextLine(const QString &line)
{
    return line.startsWith(QLatin1String("input")) || line.startsWith(QLatin1String("text "));
}

bool isDecimalInteger(const QString &field)
{
    bool ok = false;
    field.toInt(&ok, 10);
    return ok;
}

} // namespace

QString stripMacroComment(const QString &line)
{
    const int slashes = line.indexOf(QLatin1String("//"));
    const int hash = line.indexOf(QLatin1Char('#'));
    if (slashes == 0 || hash == 0)
        return QString();
    if (isMacroTextLine(line))
        return line;
    // The earlier marker wins: in "delay 50 // a # b" they stand at 9 and 14, so the cut is at 9
    // and trimming leaves "delay 50". A missing marker has index -1, and qMax then picks the other
    // one.
    int cut = -1;
    if (slashes > 0 && hash > 0)
        cut = qMin(slashes, hash);
    else
        cut = qMax(slashes, hash);
    if (cut < 0)
        return line;
    int end = cut;
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

QString normalizeMacroLine(const QString &input, int *switchCounter)
{
    QString line = input;
    if (line.startsWith(QLatin1String("wait")))
        line.replace(QLatin1String("wait"), QLatin1String("delay"));
    if (line.startsWith(QLatin1String("ondown")))
        line.replace(QLatin1String("ondown"), QLatin1String("onkeydown"));
    if (line.startsWith(QLatin1String("onup")))
        line.replace(QLatin1String("onup"), QLatin1String("onkeyup"));
    if (line.startsWith(QLatin1String("key ")))
        line.replace(QLatin1String("key "), QLatin1String("mapkey "));
    if (line.startsWith(QLatin1String("text ")))
        line.replace(QLatin1String("text "), QLatin1String("input "));
    if (line.startsWith(QLatin1String("touch ")) && line.split(QLatin1Char(' ')).size() < 3)
        return QString();
    if (line.startsWith(QLatin1String("switch-mouse"))) {
        // The lines alternate: the first switch-mouse of a text becomes exitshoot, the second
        // entershoot, the third exitshoot. A null counter gives exitshoot each time.
        const int count = switchCounter ? *switchCounter : 0;
        line.replace(QLatin1String("switch-mouse"),
                     QLatin1String(count % 2 == 0 ? "exitshoot" : "entershoot"));
        if (switchCounter)
            ++*switchCounter;
    }
    // This and the next test must come before the general "click " branch, which would drop such a
    // line for lack of a number.
    if (line.startsWith(QLatin1String("click enterShootingMode")))
        line = QStringLiteral("entershoot");
    if (line.startsWith(QLatin1String("click exitShootingMode")))
        line = QStringLiteral("exitshoot");
    if (line.startsWith(QLatin1String("click "))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3 || !isDecimalInteger(parts.at(1)))
            return QString();
        // Values after the second are left out: "click 100 200 30" becomes "touch 100 200".
        line = QStringLiteral("touch ") + parts.at(1) + QLatin1Char(' ') + parts.at(2);
    }
    if (line == QLatin1String("press"))
        line = QStringLiteral("onkeydown");
    if (line == QLatin1String("release"))
        line = QStringLiteral("onkeyup");
    return line;
}

QStringList normalizeMacroText(const QString &text, const QSize &overlaySize)
{
    QString unified = text;
    // A CR LF pair becomes two CRs, and the empty part between them is skipped in the loop.
    unified.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList result;
    int switchCounter = 0;
    for (const QString &part : unified.split(QLatin1Char('\r'))) {
        if (part.isEmpty())
            continue;
        const QString cut = stripMacroComment(part);
        if (cut.isEmpty())
            continue;
        const QString line = normalizeMacroLine(cut, &switchCounter);
        if (!line.isEmpty())
            result.append(line);
    }
    // MacrosThread scales coordinates from the frame in this header, so a script without one is
    // taken as written for the present overlay.
    if (!result.isEmpty() && !result.first().startsWith(QLatin1String("size ")))
        result.prepend(QStringLiteral("size %1 %2").arg(overlaySize.width()).arg(overlaySize.height()));
    return result;
}
