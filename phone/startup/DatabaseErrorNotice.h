#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The phone window's database is set up before the window exists: this keeps
// the text of a set-up that failed ("DATABASE_INIT_ERROR") and hands it once
// to whatever shows it, as soon as both are there.
class DatabaseErrorNotice : public QObject
{
    Q_OBJECT
public:
    using Presenter = std::function<void(const QString &text)>;

    explicit DatabaseErrorNotice(QObject *parent = nullptr);
    ~DatabaseErrorNotice() override;

    QString text() const { return m_text; }
    void setPresenter(Presenter presenter);

public slots:
    void databaseInitError(QVariant *value);

private:
    void presentOnce();

    QString m_text;
    Presenter m_presenter;
    bool m_presented = false;
};
