#pragma once

#include <QString>

#include <sys/types.h>

// What another user of the machine does to files, played for real (root
// only: a forked child that becomes OtherUserClient::kUser and makes only
// system calls, as a threaded test program requires). Each returns 0 when
// it was done, else the errno the other user met (EPERM when no child could
// become that user).
namespace OtherUserFiles {

int makeFolder(const QString &path, mode_t mode);
int rename(const QString &from, const QString &to);

} // namespace OtherUserFiles
