#include "xml/XmlImportRun.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"
#include "xml/NfceDocumentWriter.h"

#include <QElapsedTimer>

namespace kq::xml {
namespace {

// A commit waits until the database's pages are on disk, so a commit for each document would pace the run
// by the disk. Documents are committed in groups instead; each one is still written whole or not at all
// (the writer's savepoint), and a group is committed before the user is shown a message.
constexpr int kDocumentsPerCommit = 200;
constexpr qint64 kMillisecondsPerCommit = 500;

class CommitGroups {
public:
    // Nothing is grouped when the caller already holds a transaction.
    explicit CommitGroups(sql::Connection& db) : db_(db), enabled_(!db.inTransaction()) {}
    ~CommitGroups() {
        if (!open_) return;
        try {
            db_.rollback();
        } catch (...) {
            // Left open only by an error, which is the one worth reporting.
        }
    }
    CommitGroups(const CommitGroups&) = delete;
    CommitGroups& operator=(const CommitGroups&) = delete;

    void beforeDocument() {
        if (!enabled_ || open_) return;
        db_.beginTransaction();
        open_ = true;
        documents_ = 0;
        clock_.start();
    }
    void afterDocument() {
        if (open_ && (++documents_ >= kDocumentsPerCommit || clock_.elapsed() >= kMillisecondsPerCommit)) commit();
    }
    void commit() {
        if (!open_) return;
        open_ = false;
        db_.commit();
    }
    int pending() const { return open_ ? documents_ : 0; }

private:
    sql::Connection& db_;
    const bool enabled_;
    bool open_ = false;
    int documents_ = 0;
    QElapsedTimer clock_;
};

}  // namespace

int importXmlFolder(sql::Connection& db, NfeReader& reader, const QString& dirXml, const QString& dirXmlSistema,
                    const ImportRunHooks& hooks) {
    reader.tree().clear();
    const QStringList files = kq::files::fListarArquivos(dirXml + QStringLiteral("\\*.XML")).files;
    CommitGroups groups(db);
    const auto message = [&](const QString& text) {
        groups.commit();
        if (hooks.message) hooks.message(text);
    };
    NfceDocumentWriter writer(db, dirXmlSistema, message);
    int written = 0;
    try {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString& file = files[i];
            reader.cdsPag().clear();
            reader.cdsItens().clear();
            if (reader.pLeituraXML(kq::paths::toLocal(file))) {
                groups.beforeDocument();
                const std::int64_t codigo = writer.pGravaBd(file, reader.summary(), reader.cdsItens(), reader.cdsPag());
                groups.afterDocument();
                ++written;
                if (hooks.written) hooks.written(file, codigo);
            } else {
                message(NfeReader::invalidFileMessage());
            }
            if (hooks.progress) hooks.progress(int(i + 1), int(files.size()));
        }
        groups.commit();
    } catch (const Error& error) {
        // The documents written before the failing one stay, as they would with a commit for each.
        const int pending = groups.pending();
        try {
            groups.commit();
        } catch (const Error& lost) {
            throw Error(QStringLiteral("%1\nThe %2 documents written just before it were not kept either: %3")
                            .arg(error.message())
                            .arg(pending)
                            .arg(lost.message()));
        }
        throw;
    } catch (...) {
        try {
            groups.commit();
        } catch (...) {
            // The error that ended the run is the one to show.
        }
        throw;
    }
    return written;
}

}  // namespace kq::xml
