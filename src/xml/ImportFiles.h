#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kq::xml {

// A file of the folder that the import leaves out, and why (for the user).
struct SkippedFile {
    QString name;
    QString reason;
};

struct ImportFiles {
    QStringList files;  // as kq::files::fListarArquivos answers them: the folder as typed, then the name
    std::vector<SkippedFile> skipped;
};

// The "*.XML" files of the folder `dirXml` (as typed; no subfolders) that the import can read: regular files
// (or links to them) whose names the system can open. A FIFO, device or folder named like a document, and a
// name that is not valid UTF-8, are left out and listed in `skipped`. Throws kq::Error when `dirXml` is empty
// or not a folder ("DIR. XML NÃO ENCONTRADO: ...").
ImportFiles listImportFiles(const QString& dirXml);

}  // namespace kq::xml
