#pragma once

#include <QString>
#include <QStringList>

// Listing files as the suite's tools do. Masks and folders are given as the user typed them (Windows form
// on the suite's machines); the paths answered keep that form (folder as typed, a backslash, the name as on
// disk) and are opened through kq::paths::toLocal. Names are matched without regard to case, "*" and "?"
// as Windows matches them ("*.*" also matches a name without a dot). Entries come in name order without
// regard to case, as the suite's file systems give them.
namespace kq::files {

// Appends to `Lista` the entries of one folder (no subfolders) matching `Mascara` and answers how many it
// appended. `Mascara` may hold several masks separated by ";" ("C:\XML\*.XML;C:\XML\*.TXT"), listed in
// turn. Folders are listed only with `IncluirDiretorios`, "." and ".." only with `IncluirPontos`; hidden
// files are listed like any other. With `IncluirCaminho` an entry is the mask's folder part followed by the
// name, otherwise the bare name.
int fListarArquivos(const QString& Mascara, QStringList& Lista, bool IncluirDiretorios, bool IncluirPontos,
                    bool IncluirCaminho);

// Appends to `Lista` the full paths of the files below the folder `Origem` (a trailing backslash or not)
// whose names match `Filtro`, and answers how many it appended. A folder's own files come first, then its
// subfolders, depth first. Hidden and system entries are neither listed nor entered.
int fListarArquivos(const QString& Origem, const QString& Filtro, QStringList& Lista);

// The part of a path after its last backslash (or slash); the whole text when there is none.
QString fNomeArquivo(const QString& cam);
inline QString fObterNomeXML(const QString& arquivo) {
    return fNomeArquivo(arquivo);
}

// Whether `name` matches the Windows wildcard `mask`, without regard to case.
bool matchesMask(const QString& name, const QString& mask);

}  // namespace kq::files
