#pragma once

#include "sql/Connection.h"
#include "xml/NfeReader.h"

#include <QString>
#include <functional>

namespace kq::xml {

// The system's folder of NFC-e files that the import records in CAM_XML, as the import window shows it first.
inline const QString kDefaultDirXmlSistema = QStringLiteral("C:\\kq\\ESTOQUE\\nfce\\ARQ. NFCE\\nfe\\");

// What the import window sees of a run.
struct ImportRunHooks {
    std::function<void(const QString&)> message;         // a text the user closes ("Arquivo NFe Inválido")
    std::function<void(int done, int total)> progress;   // after each file; the window repaints here
    // A document written, called once the database has committed it: a run that ends early (an error, a
    // stop, the process killed) never reports a document that was not kept.
    std::function<void(const QString& file, std::int64_t codigo)> written;
    // Asked before each file; true ends the run there (the documents written so far are committed).
    std::function<bool()> stopRequested;
};

// The import run: every "*.XML" file of the folder `dirXml` (as typed; no subfolders), in listing order,
// read by `reader` (its tree cleared first, then holding every document read) and written to the NFC-e
// database. The database must be open (kq::Error otherwise, before any file is read); an empty or missing
// folder is a kq::Error, a folder without XML files a message. A file that is not a regular file or whose
// name cannot be opened is skipped after a message naming it; a file that is not an NF-e is skipped after
// its message; a database error ends the run (kq::Error naming the file and the database's text) and leaves
// the documents written before. Documents are committed in groups, each document whole or not at all;
// nothing of a run is left uncommitted when it ends or shows a message. Answers how many documents were
// written.
int importXmlFolder(sql::Connection& db, NfeReader& reader, const QString& dirXml, const QString& dirXmlSistema,
                    const ImportRunHooks& hooks);

}  // namespace kq::xml
