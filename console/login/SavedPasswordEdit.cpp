#include "login/SavedPasswordEdit.h"

#include "login/AccountConventions.h"

SavedPasswordEdit::SavedPasswordEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setMaxLength(32);
    // Any edit, even one that leaves the same text, means the user typed anew.
    connect(this, &QLineEdit::textEdited, this, [this] { m_savedHash.clear(); });
}

void SavedPasswordEdit::setSavedHash(const QString &hash)
{
    m_savedHash = hash;
    setText(hash);
}

QString SavedPasswordEdit::passwordHash() const
{
    if (!m_savedHash.isEmpty() && text() == m_savedHash)
        return m_savedHash;
    return hashAccountPassword(text());
}

void SavedPasswordEdit::clearPassword()
{
    m_savedHash.clear();
    clear();
}
