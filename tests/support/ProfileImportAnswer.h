#pragma once

// For console tests (they link the console core): header only, so the support
// library itself does not need the console.

#include "ModalDialogWatch.h"

#include "batch_dialogs/ProfileImportDialog.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

// What the profile import window showed when it came up.
struct ProfileImportSeen
{
    QString offered; // the text it was opened with
    QString title;
};

// Answers the next profile import window: types answer and confirms it, or,
// for a null answer, closes it as its title bar does.
inline std::shared_ptr<ProfileImportSeen> answerProfileImport(const QString &answer)
{
    auto seen = std::make_shared<ProfileImportSeen>();
    onModalDialog([seen, answer](QDialog *dialog) {
        auto *window = qobject_cast<ProfileImportDialog *>(dialog);
        if (!window)
            return false;
        seen->offered = window->text();
        seen->title = window->findChild<QLabel *>(QStringLiteral("titleLabel"))->toolTip();
        if (answer.isNull()) {
            window->reject();
            return true;
        }
        window->textEdit()->setPlainText(answer);
        window->okButton()->click();
        return true;
    });
    return seen;
}
