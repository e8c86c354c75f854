/*
 * Brings a database error and its presenter together, whichever comes first. Both entry points end
 * in presentOnce, which waits until it has a text and a presenter.
 */
#include "startup/DatabaseErrorNotice.h"

#include "bus/MessageCenter.h"

#include <QVariant>

DatabaseErrorNotice::DatabaseErrorNotice(QObject *parent)
    : QObject(parent)
{
    MessageCenter::defaultCenter()->registerModuleMessage("DATABASE_INIT_ERROR", "databaseInitError", this);
}

DatabaseErrorNotice::~DatabaseErrorNotice()
{
    MessageCenter::defaultCenter()->unregisterModuleMessage("DATABASE_INIT_ERROR", this);
}

void DatabaseErrorNotice::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
    presentOnce();
}

void DatabaseErrorNotice::databaseInitError(QVariant *value)
{
    // The first error with a text wins; later ones are ignored.
    if (!value || !m_text.isEmpty())
        return;
    m_text = value->toString();
    presentOnce();
}

void DatabaseErrorNotice::presentOnce()
{
    if (m_presented || m_text.isEmpty() || !m_presenter)
        return;
    // Set before the call, so a presenter that leads back here cannot show the text twice.
    m_presented = true;
    m_presenter(m_text);
}
