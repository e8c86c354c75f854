/*
 * Shows one script as a row and turns its buttons into requests. The constructor builds the
 * children at fixed places and wires them to the slots; the row's own copy of the record is the
 * state they share. A rename or a delete goes to the script library first and is announced by a
 * signal after it succeeds. Playing asks the host window first, then emits the record. Settings
 * are edited in a dialog that belongs to the window, so the destructor has to dispose of it.
 * Hovering and in-place editing decide which of label, editor and edit button are visible.
 */
#include "scripts/InputRecordItemWidget.h"

#include "scripts/InputRecordItemSetting.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptRowHost.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/RodeMsgBox.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kRowHeight = 42;

void registerPictures(QPushButton *button, const char *normal, const char *hover, const char *pressed,
                      const char *disabled)
{
    ButtonHoverWatcher::get()->registerIcon(button, adjusteResourcePath(QLatin1String(normal)),
                                            adjusteResourcePath(QLatin1String(hover)),
                                            adjusteResourcePath(QLatin1String(pressed)),
                                            adjusteResourcePath(QLatin1String(disabled)));
}

} // namespace

InputRecordItemWidget::InputRecordItemWidget(const RecordData &data, QWidget *window)
    : QWidget(window)
    , m_record(data)
    , m_window(window)
{
    setFixedHeight(scaledPixels(kRowHeight));
    setMouseTracking(true);

    m_nameEditor = new QLineEdit(this);
    m_nameEditor->setFixedSize(scaledPixels(118), scaledPixels(28));
    placeCentred(m_nameEditor, 30);
    m_nameEditor->hide();

    m_nameLabel = new QLabel(data.name, this);
    m_nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A name containing markup is shown literally instead of being rendered as rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFixedSize(scaledPixels(118), scaledPixels(28));
    placeCentred(m_nameLabel, 30);
    // Applies the style sheet's font now, so that the width measured in placeEditButton matches
    // what is drawn.
    m_nameLabel->ensurePolished();

    m_editButton = new QPushButton(this);
    m_editButton->setObjectName(QStringLiteral("editTag"));
    m_editButton->setFixedSize(scaledPixels(12), scaledPixels(12));
    m_editButton->setToolTip(tr("ToolTip_EditScriptName"));
    m_editButton->hide();

    // A time of 0 is still a valid date and shows as the start of the epoch in local time; the
    // empty text is left for values QDateTime cannot represent.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(data.createTime).toLocalTime();
    m_timeLabel = new QLabel(created.isValid() ? created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(),
                             this);
    m_timeLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_timeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_timeLabel->setGeometry(scaledPixels(210), 0, scaledPixels(185), scaledPixels(kRowHeight));

    m_playButton = new QPushButton(tr("Btn_Play"), this);
    m_playButton->setFixedSize(scaledPixels(97), scaledPixels(24));
    m_playButton->setToolTip(tr("ToolTip_Execute"));
    placeCentred(m_playButton, 395);

    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("recordItemRemoveBtn"));
    m_deleteButton->setFixedSize(scaledPixels(32), scaledPixels(24));
    m_deleteButton->setToolTip(tr("ToolTip_Delete"));
    placeCentred(m_deleteButton, 494);

    m_settingButton = new QPushButton(this);
    m_settingButton->setObjectName(QStringLiteral("recordItemSettingBtn"));
    m_settingButton->setCheckable(true);
    m_settingButton->setFixedSize(scaledPixels(32), scaledPixels(24));
    m_settingButton->setToolTip(tr("ToolTip_Setting"));
    placeCentred(m_settingButton, 528);

    m_startupMark = new QLabel(this);
    m_startupMark->setFixedSize(scaledPixels(14), scaledPixels(14));
    m_startupMark->setToolTip(tr("ToolTip_StartupExecuteScript"));
    placeCentred(m_startupMark, 563);

    // The window is the parent, not the row, so deleting the row does not delete the dialog.
    m_settingDialog = new InputRecordItemSetting(m_record, window);

    connect(m_settingButton, &QPushButton::clicked, this, &InputRecordItemWidget::onSettingBtnClicked);
    connect(m_editButton, &QPushButton::clicked, this, &InputRecordItemWidget::onEditBtnClicked);
    connect(m_nameEditor, &QLineEdit::editingFinished, this, &InputRecordItemWidget::onEditFinished);
    connect(m_playButton, &QPushButton::clicked, this, &InputRecordItemWidget::onReplayBtnClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &InputRecordItemWidget::onRemoveBtnClicked);
    // The window's own slots, by name: both programs' windows have them.
    if (window) {
        // String-based connections are resolved at run time; looking the slot up first skips a
        // window that lacks it, without a failed connect. The strings must match the slots'
        // normalized signatures.
        const QMetaObject *meta = window->metaObject();
        if (meta->indexOfSlot("onRemoveItem(RecordData)") >= 0)
            connect(this, SIGNAL(itemRemoved(RecordData)), window, SLOT(onRemoveItem(RecordData)));
        if (meta->indexOfSlot("onPlayRepeatClicked(RecordData&)") >= 0)
            connect(this, SIGNAL(playRepeatClicked(RecordData&)), window, SLOT(onPlayRepeatClicked(RecordData&)));
    }
    connect(m_settingDialog, &InputRecordItemSetting::closed, this, &InputRecordItemWidget::onSettingClosed);
    connect(m_settingDialog, &InputRecordItemSetting::changed, this, &InputRecordItemWidget::onSettingSave);

    setPlayState(0);
}

InputRecordItemWidget::~InputRecordItemWidget()
{
    // The rows are made anew at every list refresh: their dialogs go with them.
    if (m_settingDialog) {
        m_settingDialog->hide();
        m_settingDialog->deleteLater();
    }
}

ScriptRowHost *InputRecordItemWidget::host() const
{
    // Null when there is no window or it does not implement the host interface; callers then go on
    // without asking.
    return dynamic_cast<ScriptRowHost *>(m_window);
}

void InputRecordItemWidget::placeCentred(QWidget *widget, int x)
{
    // Reads the widget's height, so the size has to be set first. Unscaled, a 28-high widget gets
    // y = (42 - 28) / 2 = 7.
    widget->move(scaledPixels(x), (scaledPixels(kRowHeight) - widget->height()) / 2);
}

void InputRecordItemWidget::setPlayState(int state)
{
    if (state == 5) {
        m_playButton->setObjectName(QStringLiteral("greenButton"));
        registerPictures(m_playButton, ":/btn_shut_b.png", ":/btn_shut_b.png", ":/btn_shut_b.png",
                         ":/btn_shut_disabled.png");
        m_playButton->setText(tr("Btn_Stop"));
        m_deleteButton->hide();
        m_settingButton->hide();
    } else if (state == 0) {
        m_playButton->setObjectName(QStringLiteral("normal_greenButton"));
        registerPictures(m_playButton, ":/btn_play.png", ":/btn_play_hover.png", ":/btn_play.png",
                         ":/btn_play_disabled.png");
        m_playButton->setText(tr("Btn_Play"));
        m_deleteButton->show();
        m_settingButton->show();
    } else {
        return;
    }
    // Style sheet selectors on the object name are evaluated when a widget is polished, so the new
    // name needs a repolish to take effect.
    repolish(m_playButton);
}

// Puts the edit button just after the visible text. Unscaled, a 60-wide name at x = 30 gives 30 +
// 60 + 15 = 105; a 200-wide one in the hovered row is cut to the label's 118 and gives 163. The
// result depends on the label's current width and text, so it has to be redone when they change.
void InputRecordItemWidget::placeEditButton()
{
    const int textWidth = m_nameLabel->fontMetrics().boundingRect(m_nameLabel->text()).width();
    const int w = qMin(textWidth, m_nameLabel->maximumWidth());
    m_editButton->move(m_nameLabel->x() + w + scaledPixels(15), (height() - m_editButton->height()) / 2);
}

void InputRecordItemWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    // A hidden label means that the name is being edited, and the button stays away.
    if (!m_nameLabel->isHidden())
        m_editButton->show();
    // Narrowed while hovered to make room for the edit button: unscaled, a full label ends at 148
    // and the button at 175, before the time column at 210.
    m_nameLabel->setFixedSize(scaledPixels(118), scaledPixels(28));
    placeEditButton();
}

void InputRecordItemWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_editButton->hide();
    m_nameLabel->setFixedSize(scaledPixels(170), scaledPixels(28));
    placeEditButton();
}

void InputRecordItemWidget::onEditBtnClicked()
{
    // Already editing: setting the text again would discard what was typed.
    if (!m_nameEditor->isHidden())
        return;
    m_nameLabel->hide();
    m_editButton->hide();
    m_nameEditor->setText(m_nameLabel->text());
    m_nameEditor->show();
    m_nameEditor->setFocus(Qt::OtherFocusReason);
    m_nameEditor->selectAll();
}

// Commits or drops the typed name. The library is asked first for a reason to refuse, and an empty
// reason lets the rename be tried. The row's record changes only when that succeeds; otherwise
// label and editor fall back to the old name.
void InputRecordItemWidget::onEditFinished()
{
    // A message box below takes the focus: the editor's second
    // editingFinished must not ask again.
    if (m_finishingEdit)
        return;
    m_finishingEdit = true;
    const QString typed = m_nameEditor->text();
    const QString old = m_record.name;
    QString refusal;
    bool renamed = false;
    if (typed != old) {
        ScriptFilesManager *library = ScriptFilesManager::getInstance();
        refusal = library->renameRefusal(old, typed);
        if (refusal.isEmpty() && library->renameScript(old, typed)) {
            m_record.name = typed;
            renamed = true;
        }
    }
    m_nameLabel->setText(m_record.name);
    m_nameEditor->setText(m_record.name);
    if (!m_nameEditor->isHidden()) {
        m_nameLabel->show();
        m_editButton->setVisible(m_hovered);
        // Hiding the focused editor can emit editingFinished once more, which the flag also
        // swallows.
        m_nameEditor->hide();
    }
    if (renamed) {
        // The record already holds the new name here; the list relies on that, since it looks the
        // row up by the name in its record.
        emit itemDataChanged(m_record);
        if (m_settingDialog) {
            // The dialog hands back a whole record on save, and without this a later save would
            // bring the old name back.
            m_settingDialog->setRecordData(m_record);
            m_settingDialog->setTimeMode(m_record.replayTime != 0);
        }
        placeEditButton();
    }
    if (!refusal.isEmpty()) {
        RodeMsgBox box(tr("Title_Warning"), refusal, RodeMsgBox::Warning, m_window ? m_window : this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
    }
    m_finishingEdit = false;
}

void InputRecordItemWidget::onReplayBtnClicked()
{
    if (ScriptRowHost *window = host()) {
        if (!window->beginScriptPlay(this))
            return;
    }
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    library->updateScriptInfo(m_record);
    library->restartQueryTimer();
    if (m_settingDialog)
        m_record = m_settingDialog->recordData();
    // Passed by reference, so a directly connected receiver can change the row's own record.
    emit playRepeatClicked(m_record);
}

void InputRecordItemWidget::onRemoveBtnClicked()
{
    QWidget *parent = m_window ? m_window : this;
    const ScriptRowHost *window = host();
    const QString refusal = window ? window->scriptDeleteRefusal() : QString();
    if (!refusal.isEmpty()) {
        RodeMsgBox box(tr("Title_Warning"), refusal, RodeMsgBox::Warning, parent);
        box.addButton(tr("Btn_OK"));
        box.exec();
        return;
    }
    RodeMsgBox box(tr("Title_Warning"), tr("Tips_AreYouSureToDeleteSomething").arg(m_record.name), RodeMsgBox::Warning,
                   parent);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    if (box.clickedButton() != ok)
        return;
    // A copy, because a receiver of itemRemoved may delete this row; no member is touched after
    // the signal.
    RecordData record = m_record;
    if (ScriptFilesManager::getInstance()->removeScriptFile(record))
        emit itemRemoved(record);
}

void InputRecordItemWidget::onSettingBtnClicked()
{
    // Goes by the dialog's visibility, since the click has already toggled the checkable button.
    showSettingDialog(!(m_settingDialog && m_settingDialog->isVisible()));
}

void InputRecordItemWidget::onSettingClosed()
{
    showSettingDialog(false);
}

void InputRecordItemWidget::showSettingDialog(bool show)
{
    if (!m_settingDialog)
        return;
    if (show) {
        m_settingButton->setChecked(true);
        m_settingDialog->open();
        m_settingDialog->center(m_window);
        m_settingDialog->setFrameTitle(m_record.name + QLatin1Char(' ') + tr("Title_Setting"));
        m_settingDialog->updateUI();
    } else {
        m_settingDialog->hide();
        m_settingButton->setChecked(false);
    }
}

void InputRecordItemWidget::onSettingSave()
{
    if (!m_settingDialog)
        return;
    // The row's copy is replaced first, so the library and the signal get the same values.
    m_record = m_settingDialog->recordData();
    ScriptFilesManager::getInstance()->updateScriptInfo(m_record);
    emit updateWidgetUI(m_record);
}
