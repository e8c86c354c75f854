#include "platform/LoopbackPeerOwner.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LoopbackPeerOwner {

namespace {

// The most answers one lookup reads before it gives up: each request has
// one answer, and nothing else is sent to a socket of our own.
constexpr int kMostReceives = 8;

struct DiagRequest
{
    nlmsghdr header;
    inet_diag_req_v2 body;
};

bool isLoopback(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return address.isLoopback() || (mapped && QHostAddress(v4).isLoopback());
}

bool sameAddress(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

// AF_INET when both ends are IPv4 or IPv4-mapped: the kernel keeps a mapped
// socket in the same table under its IPv4 ends.
int familyOf(const Endpoint &local, const Endpoint &remote)
{
    bool localV4 = false;
    bool remoteV4 = false;
    local.address.toIPv4Address(&localV4);
    remote.address.toIPv4Address(&remoteV4);
    if (localV4 && remoteV4)
        return AF_INET;
    if (local.address.protocol() == QAbstractSocket::IPv6Protocol
        && remote.address.protocol() == QAbstractSocket::IPv6Protocol)
        return AF_INET6;
    return AF_UNSPEC;
}

void putAddress(int family, const QHostAddress &address, __be32 *words)
{
    std::memset(words, 0, 16);
    if (family == AF_INET) {
        const quint32 v4 = htonl(address.toIPv4Address());
        std::memcpy(words, &v4, 4);
    } else {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        std::memcpy(words, v6.c, 16);
    }
}

QHostAddress takeAddress(int family, const __be32 *words)
{
    if (family == AF_INET) {
        quint32 v4 = 0;
        std::memcpy(&v4, words, 4);
        return QHostAddress(ntohl(v4));
    }
    if (family == AF_INET6) {
        Q_IPV6ADDR v6;
        std::memcpy(v6.c, words, 16);
        return QHostAddress(v6);
    }
    return QHostAddress();
}

bool endOf(int fd, bool peer, Endpoint *end)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof(storage);
    auto *address = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? ::getpeername(fd, address, &length) : ::getsockname(fd, address, &length)) != 0)
        return false;
    if (storage.ss_family != AF_INET && storage.ss_family != AF_INET6)
        return false;
    end->address.setAddress(address);
    end->port = storage.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in *>(address)->sin_port)
                                             : ntohs(reinterpret_cast<sockaddr_in6 *>(address)->sin6_port);
    return true;
}

struct Query
{
    Endpoint local;
    Endpoint remote;
    quint32 sequence = 0;
    SocketAnswer answer;
    bool answered = false;
};

// Sends every query in one message to the kernel and reads their answers:
// bounded in receives and in time; a query left unanswered keeps NoAnswer.
void ask(Query *queries, int count, int msecs)
{
    QByteArray requests;
    for (int i = 0; i < count; ++i) {
        const QByteArray one = lookupRequest(queries[i].local, queries[i].remote, queries[i].sequence);
        if (one.isEmpty())
            return;
        requests += one;
    }
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = -1;
    do {
        sent = ::sendto(fd, requests.constData(), size_t(requests.size()), 0,
                        reinterpret_cast<const sockaddr *>(&kernel), sizeof(kernel));
    } while (sent < 0 && errno == EINTR);
    if (sent != requests.size()) {
        ::close(fd);
        return;
    }
    QDeadlineTimer deadline(msecs);
    int left = count;
    QByteArray buffer(8192, Qt::Uninitialized);
    for (int receives = 0; left > 0 && receives < kMostReceives;) {
        sockaddr_nl from {};
        socklen_t fromLength = sizeof(from);
        const ssize_t got = ::recvfrom(fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT | MSG_TRUNC,
                                       reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const qint64 remaining = deadline.remainingTime();
            if (remaining <= 0)
                break;
            pollfd wait { fd, POLLIN, 0 };
            if (::poll(&wait, 1, int(remaining)) < 0 && errno != EINTR)
                break;
            continue;
        }
        ++receives;
        // Only the kernel's answers count, whole ones.
        if (got <= 0 || got > buffer.size() || fromLength != sizeof(from) || from.nl_family != AF_NETLINK
            || from.nl_pid != 0)
            continue;
        const QByteArray received = QByteArray::fromRawData(buffer.constData(), int(got));
        for (int i = 0; i < count; ++i) {
            if (queries[i].answered)
                continue;
            const SocketAnswer answer
                = readAnswer(received, queries[i].sequence, queries[i].local, queries[i].remote);
            if (answer.kind != SocketAnswer::NoAnswer) {
                queries[i].answer = answer;
                queries[i].answered = true;
                --left;
            }
        }
    }
    ::close(fd);
}

} // namespace

qint64 ownerFrom(const Endpoint &ours, const Endpoint &peer, quint64 ourInode, const SocketAnswer &ourSocket,
                 const SocketAnswer &peerSocket)
{
    if (!isLoopback(ours.address) || !isLoopback(peer.address) || ourInode == 0)
        return -1;
    // Our own end, as the kernel names it here: so the answers are of this
    // namespace and of the connection as it is now.
    if (ourSocket.kind != SocketAnswer::Found || ourSocket.state != kEstablished
        || ourSocket.inode != ourInode)
        return -1;
    // A closed socket that lingers (time-wait, or orphaned on its way out)
    // shows no owner but root and no inode; a half-closed one is in doubt.
    if (peerSocket.kind != SocketAnswer::Found || peerSocket.state != kEstablished || peerSocket.inode == 0
        || peerSocket.uid < 0)
        return -1;
    return peerSocket.uid;
}

QByteArray lookupRequest(const Endpoint &local, const Endpoint &remote, quint32 sequence)
{
    const int family = familyOf(local, remote);
    if (family == AF_UNSPEC)
        return QByteArray();
    DiagRequest request {};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    // No dump: the kernel looks up the one socket with these ends.
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = sequence;
    request.body.sdiag_family = quint8(family);
    request.body.sdiag_protocol = IPPROTO_TCP;
    // An exact lookup answers whatever state the socket is in (time-wait
    // too, with no owner, which ownerFrom refuses); the mask is for dumps.
    request.body.idiag_states = (1U << kEstablished) | (1U << kSynReceived);
    request.body.id.idiag_sport = htons(local.port);
    request.body.id.idiag_dport = htons(remote.port);
    putAddress(family, local.address, request.body.id.idiag_src);
    putAddress(family, remote.address, request.body.id.idiag_dst);
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    return QByteArray(reinterpret_cast<const char *>(&request), int(sizeof(request)));
}

SocketAnswer readAnswer(const QByteArray &received, quint32 sequence, const Endpoint &local,
                        const Endpoint &remote)
{
    SocketAnswer answer;
    int offset = 0;
    while (received.size() - offset >= int(sizeof(nlmsghdr))) {
        nlmsghdr header;
        std::memcpy(&header, received.constData() + offset, sizeof(header));
        const int length = int(header.nlmsg_len);
        if (length < int(sizeof(header)) || length > received.size() - offset)
            return answer;
        const char *payload = received.constData() + offset + NLMSG_HDRLEN;
        const int payloadLength = length - int(NLMSG_HDRLEN);
        offset += int(NLMSG_ALIGN(unsigned(length)));
        if (header.nlmsg_seq != sequence)
            continue;
        if (header.nlmsg_type == NLMSG_ERROR) {
            nlmsgerr error {};
            if (payloadLength < int(sizeof(error.error)))
                return answer;
            std::memcpy(&error.error, payload, sizeof(error.error));
            if (error.error == -ENOENT)
                answer.kind = SocketAnswer::NoSocket;
            return answer;
        }
        if (header.nlmsg_type != SOCK_DIAG_BY_FAMILY || payloadLength < int(sizeof(inet_diag_msg)))
            return answer;
        inet_diag_msg message {};
        std::memcpy(&message, payload, sizeof(message));
        const int family = message.idiag_family;
        // The socket the kernel names must have the very ends asked for.
        if ((family != AF_INET && family != AF_INET6) || ntohs(message.id.idiag_sport) != local.port
            || ntohs(message.id.idiag_dport) != remote.port
            || !sameAddress(takeAddress(family, message.id.idiag_src), local.address)
            || !sameAddress(takeAddress(family, message.id.idiag_dst), remote.address))
            return answer;
        answer.kind = SocketAnswer::Found;
        answer.state = message.idiag_state;
        answer.uid = message.idiag_uid;
        answer.inode = message.idiag_inode;
        return answer;
    }
    return answer;
}

SocketAnswer askKernel(const Endpoint &local, const Endpoint &remote, int msecs)
{
    Query query { local, remote, 1, SocketAnswer(), false };
    ask(&query, 1, msecs);
    return query.answer;
}

qint64 peerOwner(qintptr socketDescriptor)
{
    const int fd = int(socketDescriptor);
    Endpoint ours;
    Endpoint peer;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || !endOf(fd, false, &ours)
        || !endOf(fd, true, &peer))
        return -1;
    if (!isLoopback(ours.address) || !isLoopback(peer.address))
        return -1;
    // Our end (local = ours) and the peer's (local = peer), in one message.
    Query queries[2] = { { ours, peer, 1, SocketAnswer(), false }, { peer, ours, 2, SocketAnswer(), false } };
    ask(queries, 2, 500);
    // The kernel gives a socket's inode in 32 bits.
    return ownerFrom(ours, peer, quint32(st.st_ino), queries[0].answer, queries[1].answer);
}

} // namespace LoopbackPeerOwner
