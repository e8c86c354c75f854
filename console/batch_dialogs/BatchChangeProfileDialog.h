#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QPair>
#include <QStringList>

class ProfileCodeItem;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class RodeLabel;

// Asks how the given phones get a new device profile: random parameters, or
// one imported profile code per phone, matched by position. In customize
// mode the dialog can be confirmed only when there are exactly as many usable
// codes as phones. The opener reads the answer and sends the commands.
// GUI thread only.
class BatchChangeProfileDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    BatchChangeProfileDialog(const QStringList &uuids, QWidget *parent);

    // True when imported codes were chosen instead of random parameters.
    bool isCustomizeProfile() const;
    // (uuid, code) per phone in the order given; the codes are empty unless
    // imported codes were chosen.
    QList<QPair<QString, QString>> deviceProfiles() const;

    QRadioButton *randomButton() const { return m_randomButton; }
    QRadioButton *customizeButton() const { return m_customizeButton; }
    QWidget *importPanel() const { return m_importPanel; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QLabel *validCountLabel() const { return m_validCountLabel; }
    QLabel *invalidCountLabel() const;
    QWidget *codeContainer() const { return m_codeContainer; }
    // In display order.
    QList<ProfileCodeItem *> codeItems() const { return m_codeItems; }

public slots:
    void onradSelectMode();
    void onbtnSelectProfileFile();

private:
    void updateProfileCodes();
    void placeCodeItems();
    void updateCounts();

    QRadioButton *m_randomButton = nullptr;
    QRadioButton *m_customizeButton = nullptr;
    QWidget *m_importPanel = nullptr;
    QPushButton *m_importButton = nullptr;
    QScrollArea *m_codeScrollArea = nullptr;
    QWidget *m_codeContainer = nullptr;
    QList<ProfileCodeItem *> m_codeItems;
    QLabel *m_validCountLabel = nullptr;
    RodeLabel *m_invalidCountLabel = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QStringList m_uuids;
    QString m_profileText;
    QStringList m_profileLines;
    QStringList m_validCodes;
    QStringList m_invalidLines;
};
