/*
 * Runs a CONNECT proxy on a background thread. The constructor binds a loopback listener on a free
 * port and starts serve(), which polls with a 50 ms timeout so stop_ is noticed, and hands each
 * accepted socket to tunnel(). tunnel() records the request head under the mutex that
 * requestHeads() also takes, then copies bytes between client and target. The destructor sets
 * stop_, joins the thread and only then closes the listener.
 */
#include "TestProxy.h"

#include "base/Error.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kq::test {

namespace {
// With listen set, binds the port (0 picks a free one), listens and reads back the bound port;
// otherwise connects to it. Returns -1 on any failure.
int loopbackSocket(quint16 port, bool listen, quint16* boundPort = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const bool ok = listen ? ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0 &&
                                 ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
                           : ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    if (boundPort) *boundPort = ntohs(address.sin_port);
    return fd;
}
}  // namespace

TestProxy::TestProxy() {
    listener_ = loopbackSocket(0, true, &port_);
    if (listener_ < 0) throw Error(QStringLiteral("The test proxy cannot listen on 127.0.0.1."));
    thread_ = std::thread([this] { serve(); });
}

TestProxy::~TestProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

QStringList TestProxy::requestHeads() const {
    QMutexLocker lock(&mutex_);
    return heads_;
}

void TestProxy::serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        tunnel(client);
        ::close(client);
    }
}

void TestProxy::tunnel(int client) {
    QByteArray head;
    char buffer[16384];
    // Reads until the blank line that ends the head; a client that closes first is dropped without
    // a recorded head.
    while (!head.contains("\r\n\r\n")) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, n);
    }
    {
        QMutexLocker lock(&mutex_);
        heads_ << QString::fromLatin1(head.left(head.indexOf("\r\n\r\n")));
    }
    const auto target = QRegularExpression(QStringLiteral("^CONNECT 127\\.0\\.0\\.1:(\\d+) ")).match(QString::fromLatin1(head));
    const int server = target.hasMatch() ? loopbackSocket(static_cast<quint16>(target.captured(1).toUInt()), false) : -1;
    if (server < 0) {
        const QByteArray refusal = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
        ::send(client, refusal.constData(), refusal.size(), MSG_NOSIGNAL);
        return;
    }
    const QByteArray established = "HTTP/1.1 200 Connection established\r\n\r\n";
    ::send(client, established.constData(), established.size(), MSG_NOSIGNAL);
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    bool open = true;
    while (open && !stop_) {
        if (::poll(ends, 2, 50) <= 0) continue;
        for (int i = 0; i < 2 && open; ++i) {
            if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
            // A closed peer, a read error or a short send ends the tunnel in both directions.
            open = n > 0 && ::send(ends[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
        }
    }
    ::close(server);
}

}  // namespace kq::test
