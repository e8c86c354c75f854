/*
 * Builds a side panel around a text editor for macro scripts and a list of commands, each with a
 * button that inserts an example line and a hover hint. One table drives the list: a command's
 * position in it links its row, its hint and its template. Text comes in through setParams and
 * leaves through a bus message when the user saves, while quitting sends the same message without
 * text; both then ask for the panel to be closed. The bus also feeds the pointer position in, from
 * the constructor's registration until the destructor ends it.
 */
#include "keymap/PanelMacrosEditFrame.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "keymap/KeyMappingEditor.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodePushButton.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps hints from flickering while the pointer merely crosses the list.
const int kHintDelayMs = 300;

} // namespace

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. QT_TR_NOOP only marks the label keys for translation; the constructor translates them
// when it creates the rows.
const QList<PanelMacrosEditFrame::Command> &PanelMacrosEditFrame::commands()
{
    static const QList<Command> list = {
        {QT_TR_NOOP("Lb_Touch"), " touch x1 y1 [time]", "touch 200 200\r"},
        {QT_TR_NOOP("Lb_Swipe"), " swipe x1 y1 x2 y2 [time]", "swipe 200 200 300 300\r"},
        {QT_TR_NOOP("Lb_MapKey"), " mapkey key", "mapkey A\r"},
        {QT_TR_NOOP("Lb_InputText"), " input string", "input hello world\r"},
        {QT_TR_NOOP("Lb_Delay"), " delay time [random] //ms", "delay 100\r"},
        {QT_TR_NOOP("Lb_OnKeyDown"), " onkeydown", "onkeydown\r"},
        {QT_TR_NOOP("Lb_OnKeyUp"), " onkeyup", "onkeyup\r"},
        {QT_TR_NOOP("Lb_Loop"), " loop [count]", "loop 2\r\rloopend\r"},
        {QT_TR_NOOP("Lb_LoopStop"), " loopstop key", "loopstop A\r"},
        {QT_TR_NOOP("Lb_KeyPress"), " keypress key", "keypress A\r"},
        {QT_TR_NOOP("Lb_EnterShootMode"), " entershoot", "entershoot\r"},
        {QT_TR_NOOP("Lb_ExitShootMode"), " exitshoot", "exitshoot\r"},
        {QT_TR_NOOP("Lb_MouseMove"), " mousemove x1 y1", "mousemove 200 200\r"},
        {QT_TR_NOOP("Lb_KeyUp"), " keyup virtualkey", "keyup 1\r"},
        {QT_TR_NOOP("Lb_KeyDown"), " keydown x1 y1 virtualkey", "keydown 200 200 1\r"},
        {QT_TR_NOOP("Lb_KeyMove"), " keymove x1 y1 virtualkey [time]", "keymove 300 300 1\r"},
    };
    return list;
}

// Creates the widgets first and arranges them afterwards in nested layouts, then connects the
// buttons and registers with the bus.
PanelMacrosEditFrame::PanelMacrosEditFrame(QWidget *parent)
    : SideFrame(parent)
{
    frameName = QStringLiteral("PanelMacrosEditFrame");
    docked = true;
    closeButtonVisible = false;
    setFixedWidth(304);

    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("keymapping_side_widget"));
    auto *title = new QLabel(tr("Lb_MacrosEdit"), container);
    title->setObjectName(QStringLiteral("keymapping_side_label_title"));
    m_guideButton = new QPushButton(tr("Btn_Guide"), container);
    m_guideButton->setObjectName(QStringLiteral("macrose_side_guide_btn"));
    // The style has to be applied before the text is measured, or the fixed width would be
    // computed from the unstyled font and could cut the text off.
    QApplication::style()->polish(m_guideButton);
    m_guideButton->setFixedWidth(m_guideButton->fontMetrics().horizontalAdvance(m_guideButton->text()));
    m_editor = new QPlainTextEdit(container);
    m_editor->setObjectName(QStringLiteral("macrose_side_textedit"));
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    auto *listTitle = new QLabel(tr("Lb_CmdList"), container);
    listTitle->setObjectName(QStringLiteral("keymapping_side_label_title"));
    m_cursorLabel = new QLabel(container);
    m_cursorLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    auto *scroll = new QScrollArea(container);
    scroll->setObjectName(QStringLiteral("macrose_side_scrollarea"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("macrose_side_scroll"));
    // The panel's width less the left and right margins of the outer and inner layouts. If
    // scaledPixels(10) is 10, that is 304 - 20 - 20 = 264.
    list->setFixedWidth(304 - 2 * scaledPixels(10) - 2 * scaledPixels(10));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(5, 5, 5, 5);
    listLayout->setSpacing(10);
    for (int i = 0; i < commands().size(); ++i) {
        auto *label = new RodeLabel(tr(commands().at(i).labelKey), list);
        label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *add = new RodePushButton(list);
        add->setObjectName(QStringLiteral("macrose_side_add_btn"));
        add->setFixedSize(12, 12);
        add->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(label);
        row->addStretch();
        row->addWidget(add);
        column->addLayout(row);
        listLayout->addLayout(column);
        // The index is captured by value, so each button keeps the number of its own command after
        // the loop has moved on.
        connect(add, &QPushButton::clicked, this, [this, i]() { insertTemplate(i); });
        // Entering only starts the delayed hint, leaving clears the label at once. The label is
        // created after this loop, which is fine because the handler reads the member when it
        // runs, not when it is connected.
        connect(label, &RodeLabel::sigMouseHoverEnterChanged, this,
                [this, i, label](bool enter) { enter ? showHint(i, label) : m_hintLabel->clear(); });
        connect(add, &RodePushButton::sigMouseHoverEnterChanged, this,
                [this, i, add](bool enter) { enter ? showHint(i, add) : m_hintLabel->clear(); });
    }
    scroll->setWidget(list);
    m_hintLabel = new QLabel(container);
    m_hintLabel->setObjectName(QStringLiteral("RodeTip"));
    m_hintLabel->setFixedHeight(30);
    m_saveButton = new QPushButton(tr("Btn_Save"), container);
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_saveButton->setFixedSize(96, 30);
    m_quitButton = new QPushButton(tr("Btn_Quit"), container);
    m_quitButton->setObjectName(QStringLiteral("normalButton"));
    m_quitButton->setFixedSize(96, 30);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(scaledPixels(10), 0, scaledPixels(10), scaledPixels(10));
    outer->setSpacing(0);
    outer->addWidget(container);
    auto *inner = new QVBoxLayout(container);
    inner->setContentsMargins(scaledPixels(10), scaledPixels(4), scaledPixels(10), 0);
    inner->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(m_guideButton);
    inner->addLayout(titleRow);
    auto *editColumn = new QVBoxLayout;
    editColumn->setContentsMargins(0, 5, 0, 0);
    editColumn->addWidget(m_editor);
    inner->addLayout(editColumn);
    auto *listColumn = new QVBoxLayout;
    listColumn->setContentsMargins(0, 20, 0, 0);
    listColumn->setSpacing(5);
    auto *listTitleRow = new QHBoxLayout;
    listTitleRow->setContentsMargins(0, 0, 0, 0);
    listTitleRow->setSpacing(0);
    listTitleRow->addWidget(listTitle);
    listTitleRow->addStretch();
    listTitleRow->addWidget(m_cursorLabel);
    listTitleRow->addSpacing(2);
    listColumn->addLayout(listTitleRow);
    listColumn->addWidget(scroll);
    inner->addLayout(listColumn);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(3, 0, 0, 10);
    hintRow->addWidget(m_hintLabel, 1, Qt::AlignLeft | Qt::AlignVCenter);
    inner->addLayout(hintRow);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(20);
    buttonRow->addWidget(m_quitButton);
    buttonRow->addWidget(m_saveButton);
    inner->addLayout(buttonRow);

    connect(m_guideButton, &QPushButton::clicked, this,
            []() { QDesktopServices::openUrl(QUrl(tr("URL_MacrosGuide"), QUrl::TolerantMode)); });
    connect(m_saveButton, &QPushButton::clicked, this, [this]() {
        // The text is sent before closeFrame, while the panel still exists to supply it.
        const QVariant text(m_editor->toPlainText());
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_EXIT_MACROS", &text);
        emit closeFrame();
    });
    connect(m_quitButton, &QPushButton::clicked, this, [this]() {
        // A null argument tells the receiver that there is no text to take over.
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_EXIT_MACROS", nullptr);
        emit closeFrame();
    });
    // The slot is registered by its name as a string, so renaming updateCursorPos without changing
    // this line would break the delivery with no compile error.
    MessageCenter::defaultCenter()->registerModuleMessage("UPDATE_CURSOR_POS", "updateCursorPos", this);
}

// The bus was given a pointer to this object; left registered, it would deliver the next position
// to a destroyed panel.
PanelMacrosEditFrame::~PanelMacrosEditFrame()
{
    MessageCenter::defaultCenter()->unregisterModuleMessage("UPDATE_CURSOR_POS", this);
}

// Accepts exactly two entries, the frame's own name and the macro text; any other list is refused
// and leaves the editor's text alone.
bool PanelMacrosEditFrame::setParams(const QStringList &params)
{
    if (params.size() != 2 || params.at(0) != frameName)
        return false;
    // Replaces the whole text and clears the undo history, so the user cannot undo back into the
    // macro shown before.
    m_editor->setPlainText(params.at(1));
    return true;
}

// Ignores a null argument. A variant that holds no point converts to 0, 0 and is shown as such.
void PanelMacrosEditFrame::updateCursorPos(QVariant *variant)
{
    if (!variant)
        return;
    const QPoint point = variant->toPoint();
    m_cursorLabel->setText(QStringLiteral("X:%1  Y:%2").arg(point.x()).arg(point.y()));
}

QString PanelMacrosEditFrame::cursorText() const
{
    return m_cursorLabel->text();
}

QString PanelMacrosEditFrame::hintText() const
{
    return m_hintLabel->text();
}

// Does not check the index; the callers pass row numbers from the constructor's loop.
QString PanelMacrosEditFrame::hint(int index) const
{
    return tr("Tips_Grammar") + QLatin1String(commands().at(index).synopsis);
}

// With the cursor in the first of the two lines "a" and "b", the moves lead to the start of "b",
// and the touch template gives "a", "touch 200 200", "b". An index outside the table does nothing.
void PanelMacrosEditFrame::insertTemplate(int index)
{
    if (index < 0 || index >= commands().size())
        return;
    // Taken before the insertion, so the header test below looks at the user's text and not at the
    // new template.
    const QString before = m_editor->toPlainText();
    QTextCursor cursor = m_editor->textCursor();
    // Going to the selection's end drops the selection, so the template does not replace the
    // selected text. With anchor 9 and position 4 the cursor goes to 9.
    if (cursor.hasSelection())
        cursor.setPosition(qMax(cursor.anchor(), cursor.position()));
    // The editor's own cursor, so that the moves follow its visual lines.
    m_editor->setTextCursor(cursor);
    m_editor->moveCursor(QTextCursor::StartOfLine);
    m_editor->moveCursor(QTextCursor::Down);
    // Fetched again because the moves changed the editor's cursor, not this copy.
    cursor = m_editor->textCursor();
    cursor.insertText(QString::fromLatin1(commands().at(index).templateText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // An empty text also lacks the header and gets one. An overlay of 1280 by 720 gives "size 1280
    // 720"; without an overlay both numbers are 0.
    if (!before.startsWith(QLatin1String("size"))) {
        QWidget *overlay = KeyMappingEditor::current().editorWidget();
        const QSize size = overlay ? overlay->size() : QSize(0, 0);
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(QStringLiteral("size %1 %2\n").arg(size.width()).arg(size.height()));
    }
    // Leaves the caret behind what was inserted last: after the header if one was added, otherwise
    // after the template.
    m_editor->setTextCursor(cursor);
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Each hover starts its own timer. When it fires, the hint appears only if the widget still exists
// and the pointer is still over it, so rows that were merely crossed stay silent. Passing this as
// the context drops the timer when the panel is destroyed.
void PanelMacrosEditFrame::showHint(int index, QWidget *source)
{
    QPointer<QWidget> watched(source);
    QTimer::singleShot(kHintDelayMs, this, [this, index, watched]() {
        if (!watched || !watched->rect().contains(watched->mapFromGlobal(QCursor::pos())))
            return;
        m_hintLabel->setText(hint(index));
        const QString colour = getRGBString(
            RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("instruction_color")).toString());
        m_hintLabel->setStyleSheet(QStringLiteral("color: %1;font-size: %2").arg(colour).arg(12 + getFontFactor()));
    });
}
