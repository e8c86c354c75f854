/*
 * Captures key presses as display text and stores them in the shortcut table. A press builds a
 * portable sequence, complementText() turns it into the shown form, and a text that differs from
 * the shown one goes through checkConflicts() before updateConfig() takes it. On a conflict the
 * field returns to the last accepted text. A program index or a script key decides which record is
 * checked and changed, the index winning when both are set.
 */
#include "shortcuts/ShortCutEdit.h"

#include "shortcuts/ShortCutsManager.h"
#include "widgets/RodeMsgBox.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <memory>

namespace {

const char kIndexProperty[] = "ShortCutIndex";
const char kKeyProperty[] = "ShortCutKey";

ShortCutsManager *shortcutTable()
{
    return ShortCutsManager::instance();
}

} // namespace

ShortCutEdit::ShortCutEdit(QWidget *parent, QString text)
    : QLineEdit(text, parent)
{
    setStyleSheet(QStringLiteral("padding-left: 5px;\n height: 30px"));
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ShortCutEdit::setPreviousText(const QString &text)
{
    // The fallback after a conflict. The constructor does not fill it from its text, so until this
    // call or an accepted press, a conflict empties the field.
    m_previousText = text;
}

QString ShortCutEdit::complementText(const QString &text)
{
    QString display = text;
    // "Enter" before "Return": the keypad key is "Enter2", the main one "Enter".
    static const char *const kReplacements[][2] = {
        {"Ctrl+", "Ctrl + "}, {"Alt+", "Alt + "},   {"Shift+", "Shift + "},  {"Enter", "Enter2"},
        {"Return", "Enter"},  {"CapsLock", "Cap"}, {"PgDown", "PgDn"},      {"Backspace", "Back"},
    };
    // Runs in table order over the whole text: Ctrl+Shift+Return becomes Ctrl + Shift + Enter.
    // Pass raw text, and only once: a second pass would turn that Enter into Enter2.
    for (const auto &replacement : kReplacements)
        display.replace(QLatin1String(replacement[0]), QLatin1String(replacement[1]));
    return display;
}

void ShortCutEdit::setIndex(int index)
{
    setProperty(kIndexProperty, index);
}

int ShortCutEdit::getIndex() const
{
    const QVariant value = property(kIndexProperty);
    return value.isValid() ? value.toInt() : -1;
}

void ShortCutEdit::setKey(QString key)
{
    setProperty(kKeyProperty, key);
}

QString ShortCutEdit::getKey() const
{
    return property(kKeyProperty).toString();
}

void ShortCutEdit::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so a click selects everything instead of placing the cursor.
    Q_UNUSED(event)
    selectAll();
}

void ShortCutEdit::keyReleaseEvent(QKeyEvent *event)
{
    // A trailing space means that only modifiers were pressed, as in "Ctrl + "; such a half-made
    // sequence is cleared.
    Q_UNUSED(event)
    if (text().endsWith(QLatin1Char(' ')))
        clear();
}

void ShortCutEdit::keyPressEvent(QKeyEvent *event)
{
    QString raw;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier)
        raw += QLatin1String("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        raw += QLatin1String("Shift+");
    if (modifiers & Qt::AltModifier)
        raw += QLatin1String("Alt+");
    // Previews the held modifiers while the main key is still awaited.
    if (!raw.isEmpty())
        setText(complementText(raw));

    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return;

    // The Windows key is an ordinary key here; Qt has no portable name for it.
    if (key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        raw += QLatin1String("Meta");
    else if (key != 0 && key != Qt::Key_unknown)
        raw += QKeySequence(key).toString(QKeySequence::PortableText);

    // F5 becomes Alt+F5 and Space becomes Ctrl+Alt+Space; Ctrl+F5 stays as it is.
    if (m_requireModifier && !raw.contains(QLatin1Char('+')))
        raw.prepend(raw.contains(QLatin1String("Space")) ? QLatin1String("Ctrl+Alt+") : QLatin1String("Alt+"));

    const QString display = complementText(raw);
    const int index = getIndex();
    const QString scriptKey = getKey();
    if (text() != display) {
        bool conflict = false;
        // The field's own record is exempt, so pressing its current shortcut again is no conflict.
        if (index != -1)
            conflict = shortcutTable()->checkConflicts(display, index);
        else if (!scriptKey.isEmpty())
            conflict = shortcutTable()->checkConflicts(display, scriptKey);
        if (conflict) {
            // Restored before the modal box opens; the table has not been touched.
            setText(m_previousText);
            selectAll();
            showConflictBox();
            return;
        }
    }

    m_previousText = display;
    setText(display);
    if (index != -1)
        shortcutTable()->updateConfig(ShortCutsManager::ShortCutIndex(index), display);
    else if (!scriptKey.isEmpty())
        shortcutTable()->updateConfig(scriptKey, display);
    selectAll();
}

void ShortCutEdit::showConflictBox()
{
    const QString text = QStringLiteral("   ") + tr("Tips_ShortcutConflict") + QStringLiteral("   ");
    std::unique_ptr<RodeMsgBox> box(new RodeMsgBox(tr("Title_Error"), text, RodeMsgBox::Error, this));
    box->addButton(tr("Btn_OK"), false, false, true);
    box->exec();
}
