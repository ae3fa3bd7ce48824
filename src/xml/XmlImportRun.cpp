#include "xml/XmlImportRun.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "xml/ImportFiles.h"
#include "xml/NfceDocumentWriter.h"

#include <QElapsedTimer>
#include <utility>
#include <vector>

namespace kq::xml {
namespace {

// A commit waits until the database's pages are on disk, so a commit for each document would pace the run
// by the disk. Documents are committed in groups instead; each one is still written whole or not at all
// (the writer's savepoint), and a group is committed before the user is shown a message.
constexpr int kDocumentsPerCommit = 200;
constexpr qint64 kMillisecondsPerCommit = 500;

// Documents written are reported only once their group is committed.
class CommitGroups {
public:
    using Written = std::function<void(const QString& file, std::int64_t codigo)>;

    // Nothing is grouped when the caller already holds a transaction; each document is then reported as
    // soon as it is written into it.
    CommitGroups(sql::Connection& db, Written written) : db_(db), enabled_(!db.inTransaction()), written_(std::move(written)) {}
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
    // `codigos`: the headers written for the documents of one file (a file may hold several).
    void afterFile(const QString& file, const std::vector<std::int64_t>& codigos) {
        if (!open_) {
            for (const std::int64_t codigo : codigos) report(file, codigo);
            return;
        }
        for (const std::int64_t codigo : codigos) uncommitted_.push_back({file, codigo});
        documents_ += int(codigos.size());
        if (documents_ >= kDocumentsPerCommit || clock_.elapsed() >= kMillisecondsPerCommit) commit();
    }
    void commit() {
        if (!open_) return;
        open_ = false;
        db_.commit();
        const std::vector<Document> committed = std::exchange(uncommitted_, {});
        for (const Document& document : committed) report(document.file, document.codigo);
    }
    int pending() const { return open_ ? documents_ : 0; }

private:
    struct Document {
        QString file;
        std::int64_t codigo;
    };
    void report(const QString& file, std::int64_t codigo) {
        if (written_) written_(file, codigo);
    }

    sql::Connection& db_;
    const bool enabled_;
    const Written written_;
    std::vector<Document> uncommitted_;
    bool open_ = false;
    int documents_ = 0;
    QElapsedTimer clock_;
};

// The files a run reads, after the checks that come before any of them: the database first (nothing is read
// while it is not there to take it), then the folder; each file left out is named in a message.
QStringList filesToImport(sql::Connection& db, const QString& dirXml, const std::function<void(const QString&)>& show) {
    if (!db.isOpen())
        throw Error(QStringLiteral("O banco de dados NFC-e não está conectado (%1); conecte-o antes de importar.")
                        .arg(db.description()));
    const ImportFiles listing = listImportFiles(dirXml);
    for (const SkippedFile& skipped : listing.skipped)
        show(QStringLiteral("ARQUIVO IGNORADO: %1\n%2").arg(skipped.name, skipped.reason));
    if (listing.files.isEmpty() && listing.skipped.empty()) show(QStringLiteral("NENHUM ARQUIVO XML EM: %1").arg(dirXml));
    return listing.files;
}

}  // namespace

int importXmlFolder(sql::Connection& db, NfeReader& reader, const QString& dirXml, const QString& dirXmlSistema,
                    const ImportRunHooks& hooks) {
    const auto show = [&](const QString& text) {
        if (hooks.message) hooks.message(text);
    };
    reader.tree().clear();
    const QStringList files = filesToImport(db, dirXml, show);
    if (files.isEmpty()) return 0;
    CommitGroups groups(db, hooks.written);
    const auto message = [&](const QString& text) {
        groups.commit();
        show(text);
    };
    NfceDocumentWriter writer(db, dirXmlSistema, message);
    int written = 0;
    try {
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (hooks.stopRequested && hooks.stopRequested()) break;
            const QString& file = files[i];
            reader.cdsPag().clear();
            reader.cdsItens().clear();
            if (reader.pLeituraXML(kq::paths::toLocal(file))) {
                groups.beforeDocument();
                const std::vector<std::int64_t> codigos =
                    writer.pGravaArquivo(file, reader.documents(), reader.cancellations());
                groups.afterFile(file, codigos);
                written += int(codigos.size());
            } else {
                message(NfeReader::invalidFileMessage(file));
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
            throw Error(QStringLiteral("%1\nOs %2 documentos gravados logo antes dele também não foram mantidos: %3")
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
