#include "dfe/NfeFileLoader.h"

#include "base/Error.h"
#include "dfe/NfeTxtReader.h"
#include "dfe/NfeXmlLoader.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kq::dfe {

namespace {

[[noreturn]] void cannotRead(const QString& path, const QString& why) {
    throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(path, why));
}

[[noreturn]] void notRegular(const QString& path) {
    throw Error(QStringLiteral("%1 não é um arquivo comum (é uma pasta, um FIFO ou um dispositivo); não foi lido").arg(path));
}

#ifndef Q_OS_WIN
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The whole content of a regular file. The file is opened without waiting, so a FIFO or a device named like
// a document is refused at once instead of blocking the reader for ever.
QByteArray readRegularFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) cannotRead(path, systemError());
    const auto closeFile = [fd] { ::close(fd); };
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const QString why = systemError();
        closeFile();
        cannotRead(path, why);
    }
    if (!S_ISREG(status.st_mode)) {
        closeFile();
        notRegular(path);
    }
    // One read of the size the file has; the loop goes on if it grew meanwhile.
    QByteArray content(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() + 64 * 1024);
        const ssize_t got = ::read(fd, content.data() + filled, size_t(content.size() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const QString why = systemError();
            closeFile();
            cannotRead(path, why);
        }
        if (got == 0) break;
        filled += got;
    }
    closeFile();
    content.truncate(filled);
    return content;
}
#else
QByteArray readRegularFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) cannotRead(path, file.errorString());
    if (file.isSequential()) notRegular(path);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) cannotRead(path, file.errorString());
    return content;
}
#endif

}  // namespace

NfeFile loadNfeFile(const QString& path) {
    const QByteArray content = readRegularFile(path);
    if (auto txt = readNfeTxt(content, path)) return std::move(*txt);
    return loadNfeXml(content, path);
}

}  // namespace kq::dfe
