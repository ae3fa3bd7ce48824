#pragma once

#include <QString>
#include <QStringList>

// Listing files as the suite's tools do. Masks and folders are given as the user typed them (Windows form
// on the suite's machines); the paths answered keep that form (folder as typed, a backslash, the name as on
// disk) and are opened through kq::paths::toLocal. Names are matched without regard to case, "*" and "?"
// as Windows matches them ("*.*" also matches a name without a dot). Entries come in name order without
// regard to case, as the suite's file systems give them.
namespace kq::files {

// How fListarArquivos lists.
struct ListingOptions {
    // The whole tree below the mask's folder: a folder's own files first, then its subfolders, depth first.
    // Only plain folders are entered; a hidden one (on Linux: its name starts with "."), a read-only one or a
    // link is named in FileList::skippedFolders, and a matching file that is hidden, a link or not a regular
    // file in FileList::skippedFiles. Without it: the mask's folder alone, hidden files listed like any other.
    bool IncluirSubpastas = false;
    // One folder: its folders are listed too (and "." and ".." with IncluirPontos).
    bool IncluirDiretorios = false;
    bool IncluirPontos = false;
    // Each entry is the mask's folder part followed by the name; otherwise the bare name.
    bool IncluirCaminho = true;
};

// What fListarArquivos found.
struct FileList {
    QStringList files;
    QStringList skippedFolders;  // "path (OCULTA)", "path (SOMENTE LEITURA)", "path (ATALHO)": not searched
    QStringList skippedFiles;    // matching names below the tree that are hidden, links or not regular files
};

// The entries matching `Mascara`, a folder followed by a name mask ("C:\XML\*.XML"); several masks separated
// by ";" are listed in turn. A folder that does not exist gives nothing.
FileList fListarArquivos(const QString& Mascara, const ListingOptions& options = {});

// The part of a path after its last backslash (or slash); the whole text when there is none.
QString fNomeArquivo(const QString& cam);
inline QString fObterNomeXML(const QString& arquivo) {
    return fNomeArquivo(arquivo);
}

// Whether `name` matches the Windows wildcard `mask`, without regard to case.
bool matchesMask(const QString& name, const QString& mask);

}  // namespace kq::files
