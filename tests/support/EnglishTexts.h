#pragma once

#include <QCoreApplication>
#include <QTranslator>

// The program's English texts, installed while it lives: a test reads what
// an English-speaking user sees rather than the texts' keys.
class EnglishTexts
{
public:
    EnglishTexts()
    {
        m_loaded = m_translator.load(QStringLiteral(":/lang/devod_en.qm"));
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&m_translator); }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

    bool isLoaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
