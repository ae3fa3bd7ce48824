/*
 * Gathers the XML files of a folder tree into one folder. unifyXmlFiles checks both folders and
 * lists the files recursively. It first records the files already directly in the destination
 * under their case-folded names in takenBy, and then walks the listing. Those files stay in place;
 * every other file goes through copyUnderFreeName. That function tries the plain name, then "NAME
 * (2)" and so on. A taken name holding the same bytes makes the file a duplicate; a free name gets
 * a copy through copyReplacing. takenBy is the state the two passes share. unificationReport turns
 * the result into text section by section.
 */
#include "xml/XmlUnification.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"
#include "xml/XmlFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace kq::xml {
namespace {

// Sizes are compared first, so files of different lengths are never read. A file that cannot be
// opened counts as different, which sends the caller on to the next name variant rather than
// marking a duplicate.
bool sameBytes(const QString& a, const QString& b) {
    QFile first(a), second(b);
    if (first.size() != second.size()) return false;
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!first.atEnd()) {
        if (first.read(kChunk) != second.read(kChunk)) return false;
    }
    return second.atEnd();
}

// Copies through a file beside the destination renamed over it at the end; answers the reason of a failure,
// empty on success.
QString copyReplacing(const QString& source, const QString& destination) {
    // Returns the source's error text if it cannot be opened; nothing is written in that case.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    constexpr qint64 kChunk = 1 << 16;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty chunk counts as a failure only when the file reports an error. cancelWriting
        // drops the file beside the destination, so the destination is left as it was.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return in.errorString();
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    // commit renames the finished file over the destination.
    if (!out.commit()) return out.errorString();
    QFile written(destination);
    // The modification time is set on a handle opened after the commit; if that open fails, the
    // copy still counts as done.
    if (written.open(QIODevice::Append)) written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return {};
}

// "NAME.XML", "NAME (2).XML", "NAME (3).XML"...
QString nameVariant(const QString& name, int number) {
    // Example: ("NFE.XML", 3) gives "NFE (3).XML". A name without a dot, or with its only dot
    // first, gets the suffix at its end: "A" gives "A (2)".
    if (number == 1) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
}

// Copies `source` under its own name, or the first variant of it not taken in this run; a variant already
// holding the same bytes makes it a duplicate.
void copyUnderFreeName(const QString& source, const QString& destination, QHash<QString, QString>& takenBy,
                       UnificationResult& result) {
    const QString localSource = kq::paths::toLocal(source);
    const QString name = kq::files::fNomeArquivo(source);
    // Each variant either ends the call or, when a taken name holds other bytes, moves on. takenBy
    // is finite, so some variant is free.
    for (int variant = 1;; ++variant) {
        const QString target = kq::paths::joinWindows(destination, nameVariant(name, variant));
        // Keys are case-folded, so "a.xml" and "A.XML" claim the same name.
        const QString key = kq::files::fNomeArquivo(target).toCaseFolded();
        const auto taken = takenBy.constFind(key);
        if (taken != takenBy.constEnd()) {
            if (!sameBytes(*taken, localSource)) continue;
            result.duplicates << source;
            return;
        }
        const QString failure = copyReplacing(localSource, kq::paths::toLocal(target));
        if (!failure.isEmpty()) {
            result.failed << QStringLiteral("%1: %2").arg(source, failure);
            return;
        }
        // A name is taken only after a successful copy, so a failed copy leaves it free for a
        // later file.
        takenBy.insert(key, localSource);
        result.copied << target;
        if (variant > 1) result.renamed << QStringLiteral("%1 -> %2").arg(source, target);
        return;
    }
}

// An empty list adds nothing. Otherwise a blank line and "TITLE (n):" come first. Example: 15
// names with namesPerList 10 show 10 names and then "... E MAIS 5"; a negative value shows all 15.
void appendSection(QStringList& lines, const QString& title, const QStringList& names, int namesPerList) {
    if (names.isEmpty()) return;
    lines << QString() << QStringLiteral("%1 (%2):").arg(title).arg(names.size());
    const qsizetype shown = namesPerList < 0 ? names.size() : qMin<qsizetype>(names.size(), namesPerList);
    for (qsizetype i = 0; i < shown; ++i) lines << names[i];
    if (shown < names.size()) lines << QStringLiteral("... E MAIS %1").arg(names.size() - shown);
}

}  // namespace

UnificationResult unifyXmlFiles(const QString& dirXml, const QString& camDestino, const UnificationHooks& hooks) {
    const QString destination = withoutTrailingSeparators(camDestino);
    // The source folder is only checked; the destination's local path is kept for the canonical
    // comparison below.
    requireFolder(withoutTrailingSeparators(dirXml), QStringLiteral("DIR. XML NÃO ENCONTRADO"));
    const QString localDestination = requireFolder(destination, QStringLiteral("PASTA DESTINO NÃO ENCONTRADA"));
    kq::files::FileList listing = kq::files::fListarArquivos(withoutTrailingSeparators(dirXml) + QStringLiteral("\\*.XML"),
                                                             {.IncluirSubpastas = true});

    UnificationResult result;
    result.listed = int(listing.files.size());
    result.skippedFolders = std::move(listing.skippedFolders);
    result.skippedFiles = std::move(listing.skippedFiles);
    // Files listed in the destination folder itself (it lies inside the tree) keep their place and their name.
    QHash<QString, QString> takenBy;  // destination name (case folded, as Windows compares) -> local source
    QSet<qsizetype> alreadyThere;
    // Canonical paths let a destination written another way, or reached through a link, still
    // match.
    const QString canonicalDestination = QFileInfo(localDestination).canonicalFilePath();
    for (qsizetype i = 0; i < listing.files.size(); ++i) {
        const QString localSource = kq::paths::toLocal(listing.files[i]);
        // Only files whose parent folder is the destination itself count; files in its subfolders
        // are copied like any other.
        if (QFileInfo(QFileInfo(localSource).canonicalFilePath()).path() != canonicalDestination) continue;
        alreadyThere.insert(i);
        // These names are taken before any copy, so a same-named file from elsewhere becomes a
        // duplicate or a variant and never replaces them.
        takenBy.insert(kq::files::fNomeArquivo(listing.files[i]).toCaseFolded(), localSource);
    }
    for (qsizetype i = 0; i < listing.files.size(); ++i) {
        const QString& source = listing.files[i];
        if (alreadyThere.contains(i)) {
            result.inPlace << source;
        } else {
            copyUnderFreeName(source, destination, takenBy, result);
        }
        // Progress is reported for each listed file, the ones left in place included.
        if (hooks.progress) hooks.progress(int(i + 1), result.listed);
    }
    return result;
}

QString unificationReport(const UnificationResult& result, int namesPerList) {
    QStringList lines;
    // Failures set the headline even when other files were copied; "none found" applies only with
    // no failure.
    if (!result.complete())
        lines << QStringLiteral("ATENÇÃO: %1 ARQUIVO(S) NÃO COPIADO(S).").arg(result.failed.size());
    else if (result.listed == 0)
        lines << QStringLiteral("NENHUM ARQUIVO XML ENCONTRADO.");
    else
        lines << QStringLiteral("Arquivos Copiados com Sucesso!");
    if (result.listed > 0)
        lines << QStringLiteral("%1 ARQUIVO(S) ENCONTRADO(S), %2 COPIADO(S).").arg(result.listed).arg(result.copied.size());
    appendSection(lines, QStringLiteral("NÃO COPIADOS"), result.failed, namesPerList);
    appendSection(lines, QStringLiteral("MESMO NOME DE OUTRO ARQUIVO, COPIADOS COM OUTRO NOME"), result.renamed, namesPerList);
    appendSection(lines, QStringLiteral("IGUAIS A OUTRO JÁ COPIADO, NÃO COPIADOS DE NOVO"), result.duplicates, namesPerList);
    appendSection(lines, QStringLiteral("JÁ ESTAVAM NA PASTA DESTINO"), result.inPlace, namesPerList);
    appendSection(lines, QStringLiteral("PASTAS NÃO PESQUISADAS"), result.skippedFolders, namesPerList);
    appendSection(lines, QStringLiteral("ARQUIVOS OCULTOS OU ATALHOS, NÃO COPIADOS"), result.skippedFiles, namesPerList);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kq::xml
