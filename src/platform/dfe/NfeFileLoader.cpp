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
    const QByteArray content = file.readAll();
    if (auto txt = readNfeTxt(content, path)) return std::move(*txt);
    return loadNfeXml(content, path);
}

}  // namespace kq::dfe
