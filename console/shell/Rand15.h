#pragma once

#include <QtGlobal>

// A private pseudo-random generator with 15-bit results (0..32767), the range
// the console's draws were made for: a pick of `next() * n / 32767` stays in
// 0..n even for large n, and seeding it leaves the C library's generator alone.
class Rand15
{
public:
    static constexpr int Max = 32767;

    explicit Rand15(quint32 seed = 1) : m_state(seed) {}
    void seed(quint32 seed) { m_state = seed; }

    int next()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7fffu);
    }

    // Index in 0..n; n itself comes out only when the draw is Max.
    int scaledIndex(int n) { return int(qint64(next()) * n / Max); }

private:
    quint32 m_state;
};
