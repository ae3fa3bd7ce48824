#include "settings/SecretKeyFile.h"

#include "base/Error.h"
#include "settings/SecretCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <cstdlib>
#include <unistd.h>
#endif

namespace kq::settings::secretkey {
namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#ifndef Q_OS_WIN
// A key that another user can read, or that belongs to another user, protects nothing: it is refused, as a
// secure shell client refuses such a private key, instead of being used without a word.
void refuseIfShared(int fd, const QString& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return;  // the read that follows reports the file's trouble
    if (status.st_uid != ::geteuid())
        throw Error(QStringLiteral("A chave de proteção de senhas %1 pertence a outro usuário e não será usada.").arg(shown(path)));
    if ((status.st_mode & 077) != 0)
        throw Error(QStringLiteral("A chave de proteção de senhas %1 pode ser lida por outros usuários (permissões %2) e "
                                   "não será usada. Corrija com: chmod 600 %1")
                        .arg(shown(path))
                        .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0')));
}
#else
void refuseIfShared(int, const QString&) {}
#endif

QByteArray readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler a chave de proteção de senhas %1: %2").arg(shown(path), file.errorString()));
    refuseIfShared(file.handle(), path);
    const QByteArray key = file.read(secretcipher::kKeySize + 1);
    if (key.size() != secretcipher::kKeySize)
        throw Error(QStringLiteral("A chave de proteção de senhas %1 está danificada (tamanho errado). Apague-a e "
                                   "digite as senhas de novo.").arg(shown(path)));
    return key;
}

#ifndef Q_OS_WIN
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes the key to a private temporary file, then links it into place: the key file appears complete or
// not at all, and one created meanwhile by another process is kept.
void createKeyFile(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("Não foi possível criar a pasta %1 da chave de proteção de senhas").arg(shown(folder)));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0) throw Error(QStringLiteral("Não foi possível criar a chave de proteção de senhas %1: %2").arg(shown(path), systemError()));
    const QByteArray key = secretcipher::randomBytes(secretcipher::kKeySize);
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key.constData(), size_t(key.size())) == key.size()
                         && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(temporary.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST);
    const QString reason = systemError();
    ::unlink(temporary.constData());
    if (!linked) throw Error(QStringLiteral("Não foi possível gravar a chave de proteção de senhas %1: %2").arg(shown(path), reason));
}
#else
void createKeyFile(const QString& path) {
    // Windows protects secrets with the system's per-user data protection; no key file there.
    throw Error(QStringLiteral("Chave de proteção de senhas não disponível no Windows: %1").arg(shown(path)));
}
#endif

}  // namespace

QString keyFilePath() {
    const QString fromEnvironment = qEnvironmentVariable("KQ_SECRET_KEY_FILE");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/KQFerramentas/secret.key");
}

QByteArray load() {
    const QString path = keyFilePath();
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("A chave de proteção de senhas %1 não existe neste computador/usuário; digite "
                                   "as senhas de novo.").arg(shown(path)));
    return readKey(path);
}

QByteArray loadOrCreate() {
    const QString path = keyFilePath();
    if (!QFileInfo::exists(path)) createKeyFile(path);
    return readKey(path);
}

}  // namespace kq::settings::secretkey
