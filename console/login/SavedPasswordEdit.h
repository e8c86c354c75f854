#pragma once

#include <QLineEdit>

// The password field of a login page. A saved account fills it with the hash
// kept in the history, never with a typed password; as long as the user does
// not edit the field that hash is sent unchanged, otherwise the typed text is
// hashed.
class SavedPasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SavedPasswordEdit(QWidget *parent);

    // Shows a saved hash (empty: an empty field).
    void setSavedHash(const QString &hash);
    bool holdsSavedHash() const { return !m_savedHash.isEmpty(); }
    // What the request sends and the history keeps.
    QString passwordHash() const;
    void clearPassword();

private:
    QString m_savedHash;
};
