/*
 * Lets the user choose between random parameters and imported profile codes for a list of phones.
 * An import runs from the text dialog through splitting and classifying into valid and invalid
 * lines, then into one row item per line and the two counts. Each import replaces the earlier
 * codes, and the row items always follow the order valid first, then invalid. The mode buttons and
 * each change of the counts end in onradSelectMode, which decides whether the dialog can be
 * confirmed.
 */
#include "batch_dialogs/BatchChangeProfileDialog.h"

#include "batch_dialogs/ProfileCodeItem.h"
#include "batch_dialogs/ProfileCodes.h"
#include "batch_dialogs/ProfileImportDialog.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "widgets/QssTheme.h"
#include "widgets/RodeLabel.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace {
const char *const kValidProperty = "valid";
} // namespace

BatchChangeProfileDialog::BatchChangeProfileDialog(const QStringList &uuids, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_ChangeProfile"), 1)
    , m_uuids(uuids)
{
    m_randomButton = new QRadioButton(tr("Btn_GenRandomParam"), m_contentWidget);
    m_randomButton->setChecked(true);
    m_customizeButton = new QRadioButton(tr("Btn_CustomizeProfile"), m_contentWidget);

    m_importPanel = new QWidget(m_contentWidget);
    m_importPanel->setObjectName(QStringLiteral("redeem_setmeal_code_view"));
    m_importPanel->setAttribute(Qt::WA_StyledBackground);
    m_importPanel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_importPanel->setFixedSize(scaledPixels(400), scaledPixels(300));
    // Matches the random mode checked above; onradSelectMode enables the panel once the customize
    // button is chosen.
    m_importPanel->setEnabled(false);
    m_importButton = new QPushButton(tr("Lb_ImportProfile"), m_importPanel);
    m_importButton->setObjectName(QStringLiteral("greenButton"));
    m_importButton->setProperty("default_padding", 1);
    m_importButton->setFixedHeight(scaledPixels(24));
    m_codeScrollArea = new QScrollArea(m_importPanel);
    m_codeScrollArea->setObjectName(QStringLiteral("redeem_scroll_body"));
    m_codeScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_codeScrollArea->setWidgetResizable(true);
    m_codeScrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_codeContainer = new QWidget;
    m_codeContainer->setObjectName(QStringLiteral("redeem_scroll_body"));
    m_codeScrollArea->setWidget(m_codeContainer);
    // The container has no layout: the scroll area sets its width, while placeCodeItems positions
    // the rows and sets this height, which makes the scroll range. It stays at 0 until there are
    // codes.
    m_codeContainer->setFixedHeight(0);

    m_validCountLabel = new QLabel(m_contentWidget);
    m_validCountLabel->setObjectName(QStringLiteral("redeem_tip_valid"));
    m_invalidCountLabel = new RodeLabel(m_contentWidget);
    m_invalidCountLabel->setObjectName(QStringLiteral("redeem_tip_invalid"));
    // The first arg() fills the lower-numbered marker with the phone count, the second the next
    // one with the colour, so their order must match the translated text.
    m_totalLabel = new QLabel(
        tr("Lb_TotalDeviceCount").arg(m_uuids.size()).arg(qssColor(QStringLiteral("text_theme_color"))),
        m_contentWidget);
    m_confirmButton = new QPushButton(tr("Btn_ComfirmChangeProfile"), m_contentWidget);
    m_confirmButton->setObjectName(QStringLiteral("greenButton"));
    m_confirmButton->setFixedSize(scaledPixels(112), scaledPixels(34));

    auto *panelLayout = new QVBoxLayout(m_importPanel);
    panelLayout->setContentsMargins(scaledPixels(12), scaledPixels(12), scaledPixels(12), scaledPixels(12));
    panelLayout->setSpacing(scaledPixels(10));
    panelLayout->addWidget(m_importButton, 0, Qt::AlignLeft);
    panelLayout->addWidget(m_codeScrollArea);

    auto *counts = new QHBoxLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(scaledPixels(8));
    counts->addWidget(m_validCountLabel);
    counts->addWidget(m_invalidCountLabel);
    counts->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_totalLabel);
    bottom->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_confirmButton);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(scaledPixels(8));
    layout->addWidget(m_randomButton);
    layout->addWidget(m_customizeButton);
    layout->addWidget(m_importPanel);
    layout->addLayout(counts);
    layout->addLayout(bottom);

    connect(m_randomButton, &QRadioButton::clicked, this, &BatchChangeProfileDialog::onradSelectMode);
    connect(m_customizeButton, &QRadioButton::clicked, this, &BatchChangeProfileDialog::onradSelectMode);
    connect(m_importButton, &QPushButton::clicked, this, &BatchChangeProfileDialog::onbtnSelectProfileFile);
    connect(m_confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    // Called last because it writes to both count labels and, through onradSelectMode, to the
    // import panel and the confirm button, which must exist by then.
    updateCounts();
}

QLabel *BatchChangeProfileDialog::invalidCountLabel() const
{
    return m_invalidCountLabel;
}

bool BatchChangeProfileDialog::isCustomizeProfile() const
{
    return m_customizeButton->isChecked();
}

QList<QPair<QString, QString>> BatchChangeProfileDialog::deviceProfiles() const
{
    const bool customize = isCustomizeProfile();
    QList<QPair<QString, QString>> profiles;
    // value(i) gives an empty string past the end of the codes, so the result has one pair per
    // phone even when there are fewer codes than phones.
    for (int i = 0; i < m_uuids.size(); ++i)
        profiles.append({ m_uuids.at(i), customize ? m_validCodes.value(i) : QString() });
    return profiles;
}

void BatchChangeProfileDialog::onradSelectMode()
{
    const bool customize = isCustomizeProfile();
    m_importPanel->setEnabled(customize);
    // Random mode needs no codes. In customize mode the numbers must be equal, not just
    // sufficient: with 3 phones, 2 or 4 valid codes keep the button disabled. Invalid lines do not
    // count.
    m_confirmButton->setEnabled(!customize || m_validCodes.size() == m_uuids.size());
}

void BatchChangeProfileDialog::onbtnSelectProfileFile()
{
    // The dialog is given the text of the last accepted import, so the user can go on editing it;
    // cancelling leaves text and codes as they were.
    ProfileImportDialog import(m_profileText, this);
    import.setTitle(tr("Title_CodeForProfile"));
    if (import.exec() != QDialog::Accepted)
        return;
    m_profileText = import.text();
    // Line ends are made uniform before splitting, so that no carriage return stays at the end of
    // a code.
    m_profileText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_profileLines = ProfileCodes::splitLines(m_profileText);
    updateProfileCodes();
}

void BatchChangeProfileDialog::updateProfileCodes()
{
    // Nothing but line ends: the earlier import stays in force.
    if (m_profileLines.isEmpty())
        return;
    const ProfileCodes::Classified classified = ProfileCodes::classify(m_profileLines);
    m_validCodes = classified.valid;
    m_invalidLines = classified.invalid;
    // Valid codes come first, so an index below m_validCodes.size() means a valid one. The loop
    // below and placeCodeItems both rely on this order.
    const QStringList allTexts = m_validCodes + m_invalidLines;

    // Items whose text comes again are kept (their look and place change at
    // most); the rest go. A hash keeps a large import linear.
    QHash<QString, QList<ProfileCodeItem *>> spare;
    // A list per text, because the same line may occur more than once and each occurrence needs
    // its own item.
    for (ProfileCodeItem *item : qAsConst(m_codeItems))
        spare[item->text()].append(item);
    QList<ProfileCodeItem *> items;
    items.reserve(allTexts.size());
    for (int i = 0; i < allTexts.size(); ++i) {
        const QString &text = allTexts.at(i);
        const int mark = i < m_validCodes.size() ? 1 : -1;
        ProfileCodeItem *item = nullptr;
        auto found = spare.find(text);
        if (found != spare.end() && !found->isEmpty()) {
            // Taking the item out of the hash keeps it from being used for a second equal line and
            // from being deleted with the leftovers below.
            item = found->takeFirst();
            if (item->property(kValidProperty).toInt() != mark) {
                item->setProperty(kValidProperty, mark);
                // A style sheet does not follow a changed dynamic property by itself; the item
                // must be unpolished and polished again for rules on "valid" to apply anew.
                item->style()->unpolish(item);
                item->style()->polish(item);
            }
        } else {
            // Polished when first shown.
            item = new ProfileCodeItem(text, m_codeContainer);
            item->setFixedSize(scaledPixels(286), scaledPixels(32));
            item->setProperty(kValidProperty, mark);
        }
        items.append(item);
    }
    for (const QList<ProfileCodeItem *> &unused : qAsConst(spare)) {
        for (ProfileCodeItem *item : unused) {
            // Taking the item out of the container hides it at once, while deleteLater leaves the
            // deletion to the event loop, after any event still being handled for it.
            item->setParent(nullptr);
            item->deleteLater();
        }
    }
    // From here on the list holds no pointer to a dropped item. It must be set before
    // placeCodeItems, which works from it.
    m_codeItems = items;
    placeCodeItems();
    updateCounts();
}

void BatchChangeProfileDialog::placeCodeItems()
{
    double y = 0;
    int number = 0;
    for (int i = 0; i < m_codeItems.size(); ++i) {
        ProfileCodeItem *item = m_codeItems.at(i);
        item->move(0, int(y));
        // A child added to a parent that is already visible stays hidden until it is shown.
        item->show();
        // Valid rows are numbered from 1 and invalid ones get -1: with 3 valid and 2 invalid lines
        // the indexes are 1, 2, 3, -1, -1.
        item->setIndex(i < m_validCodes.size() ? ++number : -1);
        // The position is cut to whole pixels at each row. With a height of 35 and gScale 1.1 the
        // step is 43.8, so the rows start at 0, 43 and 86. The gap is also added after the last
        // row and so becomes part of the container's height.
        y = int(y + item->height() + 8 * gScale);
    }
    m_codeContainer->setFixedHeight(int(y));
}

void BatchChangeProfileDialog::updateCounts()
{
    m_validCountLabel->setText(tr("Lb_ProfileMatchSuccess").arg(m_validCodes.size()));
    m_invalidCountLabel->setText(tr("Lb_ProfileInvalid").arg(m_invalidLines.size()));
    // The number of valid codes may have changed, so the confirm button is decided anew.
    onradSelectMode();
}
