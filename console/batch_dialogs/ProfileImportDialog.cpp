/*
 * Lets the user edit a block of text and keeps a line counter and the OK button in step with it.
 * The constructor builds the widgets, connects the edit to onteTextChanged and then fills in the
 * caller's text. From there each change of the text goes through that slot, which counts lines
 * with ProfileCodes::splitLines. Codes are not checked here: text() hands back the plain text as
 * typed, empty lines included.
 */
#include "batch_dialogs/ProfileImportDialog.h"

#include "batch_dialogs/ProfileCodes.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_page/DialogButtonRow.h"

#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

ProfileImportDialog::ProfileImportDialog(const QString &text, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setFixedWidth(scaledPixels(488));
    m_tips = new QLabel(tr("Lb_Customize_Profile_Tips"), m_contentWidget);
    m_tips->setWordWrap(true);
    m_edit = new QTextEdit(m_contentWidget);
    // Formatted text that is pasted in arrives as plain text.
    m_edit->setAcceptRichText(false);
    m_edit->setPlaceholderText(tr("Lb_Customize_Profile_Example"));
    m_edit->setFixedHeight(scaledPixels(280));
    m_counter = new QLabel(m_edit);
    m_counter->setObjectName(QStringLiteral("redeem_code_counter"));
    // The counter lies over the edit, so clicks on it have to reach the text underneath.
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_counter->setFocusPolicy(Qt::NoFocus);
    m_okButton = DialogButtonRow::makeButton(tr("Btn_OK"), QStringLiteral("greenButton"), m_contentWidget);

    // The counter sits in the edit's lower right corner, over the text.
    auto *corner = new QVBoxLayout(m_edit);
    corner->setContentsMargins(scaledPixels(16), scaledPixels(12), scaledPixels(16), scaledPixels(12));
    corner->setSpacing(0);
    // The expanding spacer takes the free height and pushes the counter to the bottom.
    corner->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    corner->addWidget(m_counter, 0, Qt::AlignRight);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(24), scaledPixels(16), scaledPixels(24), scaledPixels(16));
    layout->setSpacing(scaledPixels(16));
    layout->addWidget(m_tips);
    layout->addWidget(m_edit);
    layout->addWidget(m_okButton, 0, Qt::AlignRight);

    connect(m_edit, &QTextEdit::textChanged, this, &ProfileImportDialog::onteTextChanged);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_edit->setPlainText(text);
    // Typing continues after the text passed in, not in front of it.
    m_edit->moveCursor(QTextCursor::End);
    // Called directly so that the counter and the button are right from the start, also for an
    // empty text, without relying on a change signal.
    onteTextChanged();
}

QString ProfileImportDialog::text() const
{
    return m_edit->toPlainText();
}

void ProfileImportDialog::onteTextChanged()
{
    const QString text = m_edit->toPlainText();
    // Any character enables OK, a lone line break too, although the counter then shows 0. For "a",
    // an empty line and "b" it shows 2.
    m_okButton->setEnabled(!text.isEmpty());
    m_counter->setText(tr("Lb_CodeCount", nullptr, int(ProfileCodes::splitLines(text).size())));
}

void ProfileImportDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    m_edit->setFocus(Qt::OtherFocusReason);
}
