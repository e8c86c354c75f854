#pragma once

#include <QString>

#include <atomic>

// The console refused to register this window (its "getinitparam" answer was
// not rc 0): the window ends, and says why in one line on standard error, the
// terminal the console's own output goes to.
class ConsoleRefusal
{
public:
    // The console's answers: a window of the phone is already linked, or the
    // console's phone list cannot serve the phone.
    static constexpr int AlreadyLinked = -2;
    static constexpr int PhoneNotServed = -3;

    // "<program>: the console refused the window of phone <uuid> (code <rc>): <why>."
    static QString line(const QString &program, const QString &uuid, int rc);

    // Keeps the console's answer; any thread.
    void record(int rc) { m_rc.store(rc); }
    bool refused() const { return m_rc.load() != 0; }
    int rc() const { return m_rc.load(); }
    // Writes the line once, whichever thread ends the process first.
    void tell(const QString &program, const QString &uuid);

private:
    std::atomic<int> m_rc{0};
    std::atomic<bool> m_told{false};
};
