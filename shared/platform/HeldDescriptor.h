#pragma once

#include <unistd.h>

// A file descriptor closed when it goes or another takes its place. Plain
// C++, for the code that walks folders without Qt: the runtime folder rule
// and the setup program's first stage.
class HeldDescriptor
{
public:
    explicit HeldDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~HeldDescriptor() { reset(); }
    HeldDescriptor(const HeldDescriptor &) = delete;
    HeldDescriptor &operator=(const HeldDescriptor &) = delete;

    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};
