#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <thread>

namespace kq::test {

// An HTTP proxy on 127.0.0.1 that serves CONNECT tunnels, one connection at a time, and remembers the
// request heads it received (to check the target and the Proxy-Authorization a client sent).
class TestProxy {
public:
    TestProxy();  // throws kq::Error when it cannot listen
    ~TestProxy();

    quint16 port() const { return port_; }
    QStringList requestHeads() const;

private:
    void serve();
    void tunnel(int client);

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable QMutex mutex_;
    QStringList heads_;
    std::thread thread_;
};

}  // namespace kq::test
