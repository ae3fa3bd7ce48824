#include "xml/XmlImportRun.h"

#include "base/FileListing.h"
#include "base/PathMap.h"
#include "xml/NfceDocumentWriter.h"

namespace kq::xml {

int importXmlFolder(sql::Connection& db, NfeReader& reader, const QString& dirXml, const QString& dirXmlSistema,
                    const ImportRunHooks& hooks) {
    reader.tree().clear();
    QStringList files;
    kq::files::fListarArquivos(dirXml + QStringLiteral("\\*.XML"), files, false, false, true);
    NfceDocumentWriter writer(db, dirXmlSistema, hooks.message);
    int written = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        reader.cdsPag().clear();
        reader.cdsItens().clear();
        if (reader.pLeituraXML(kq::paths::toLocal(file))) {
            const std::int64_t codigo = writer.pGravaBd(file, reader.summary(), reader.cdsItens(), reader.cdsPag());
            ++written;
            if (hooks.written) hooks.written(file, codigo);
        } else if (hooks.message) {
            hooks.message(NfeReader::invalidFileMessage());
        }
        if (hooks.progress) hooks.progress(int(i + 1), int(files.size()));
    }
    return written;
}

}  // namespace kq::xml
