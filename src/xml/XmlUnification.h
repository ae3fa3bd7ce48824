#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Gathering the XML files of a folder tree into one folder. Paths are given and answered as the user typed
// them (Windows form on the suite's machines) and opened through kq::paths::toLocal; no length limit.
namespace kq::xml {

// The outcome of a gathering run. Every listed file ends in exactly one of copied, inPlace, duplicates or
// failed; renamed holds the copies that had to take another name.
struct UnificationResult {
    int listed = 0;
    QStringList copied;          // destination paths written
    QStringList inPlace;         // files already in the destination folder (inside the tree): kept, names taken first
    QStringList duplicates;      // same name and same bytes as a file copied before in this run: not copied again
    QStringList renamed;         // "source -> destination": same name as an earlier file but other bytes
    QStringList failed;          // "source: reason"
    QStringList skippedFolders;  // as kq::files::FileList has them
    QStringList skippedFiles;

    bool complete() const { return failed.isEmpty(); }
};

struct UnificationHooks {
    std::function<void(int done, int total)> progress;  // after each file; a window repaints here
};

// Copies every "*.XML" file below `dirXml` into the folder `camDestino`, under its own name, in listing
// order. A file of that name already in the destination before the run is replaced; a second file of the
// same name in this run never replaces the first one: with the same bytes it is left out as a duplicate,
// with other bytes it takes the first free name "NAME (2).XML", "NAME (3).XML"... Each copy is written
// beside its destination and then renamed over it, so a failing copy leaves no half file, and keeps the
// source's modification time. A copy that fails is recorded and the run goes on. Throws kq::Error, before
// copying anything, when `dirXml` or `camDestino` is not an existing folder. The files are those
// kq::files::fListarArquivos lists below `dirXml` with its subfolders: hidden, read-only and linked folders are
// not entered and are named in the result.
UnificationResult unifyXmlFiles(const QString& dirXml, const QString& camDestino, const UnificationHooks& hooks = {});

// The text shown at the end of a run: "Arquivos Copiados com Sucesso!" when every file was copied, a warning
// with the number of failures otherwise; then what failed, was renamed, left out or skipped, each list cut
// after `namesPerList` names with the number left ("... E MAIS 12"), or whole when it is negative.
QString unificationReport(const UnificationResult& result, int namesPerList = -1);

}  // namespace kq::xml
