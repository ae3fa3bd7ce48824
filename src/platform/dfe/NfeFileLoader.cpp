#include "dfe/NfeFileLoader.h"

#include "base/Error.h"
#include "dfe/NfeTxtReader.h"
#include "dfe/NfeXmlLoader.h"

#include <QFile>

namespace kq::dfe {

NfeFile loadNfeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // One read of the size the file has; readAll() would grow its buffer step by step.
    QByteArray content(file.size(), Qt::Uninitialized);
    const qint64 got = file.read(content.data(), content.size());
    if (got < 0) throw Error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    content.truncate(got);
    if (!file.atEnd()) content += file.readAll();  // the file grew meanwhile
    if (auto txt = readNfeTxt(content, path)) return std::move(*txt);
    return loadNfeXml(content, path);
}

}  // namespace kq::dfe
