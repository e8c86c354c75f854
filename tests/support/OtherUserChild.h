#pragma once

#include <QtGlobal>

#include <sys/types.h>

#include <cstddef>
#include <functional>

// A forked child of root that became OtherUserClient::kUser, for the
// fixtures that act as another user of the machine until the test stops
// them. The parent stops it by closing one pipe; the child answers on
// another, with a one-byte mark once it is under way and, last, a record of
// fixed size (its figures). The child makes only system calls, as a
// threaded test program requires.
class OtherUserChild
{
public:
    // What the child does as the other user, given its ends of the status
    // and the stop pipes. It ends with _exit.
    using Work = std::function<void(int status, int stop)>;

    OtherUserChild() = default;
    ~OtherUserChild();
    OtherUserChild(const OtherUserChild &) = delete;
    OtherUserChild &operator=(const OtherUserChild &) = delete;

    // Forks the child (and returns at once); one that cannot become the
    // other user exits with `noUserExit`. False when it could not: not root,
    // a child already running, no pipe or process.
    bool start(const Work &work, int noUserExit);
    bool isRunning() const { return m_child > 0; }
    // Blocks until the child's mark; false when another one or none came in time.
    bool waitForMark(char mark, int msecs);
    // Closes the stop pipe: the child winds up and sends its record.
    void askToStop();
    // Reads the child's record of `size` bytes and collects the child;
    // false when it gave none in time (it is killed then).
    bool takeRecord(void *record, size_t size, int msecs);
    void kill();

    // For the child.
    static bool writeAll(int fd, const void *data, size_t size);
    static qint64 monotonicNs();

private:
    pid_t m_child = -1;
    int m_status = -1;
    int m_stop = -1;
};
