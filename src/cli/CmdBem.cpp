// kqcli bem: the emergency-benefit employer file (LAYOUT_BEM.CSV) of the selected rows of a folder's working
// table "bem_lancamentos", as the window writes it.
#include "Command.h"

#include "dbf/FolderConnection.h"
#include "taxpayroll/BemLayoutFile.h"

namespace kq::cli {
namespace {

int runBem(const Arguments& args) {
    dbf::FolderConnection working(dbf::FolderConnection::connectionString(args.value(QStringLiteral("--dbf"))));
    working.open();
    const QList<taxpayroll::bem::BemRow> rows = taxpayroll::bem::readWorkTable(working);
    const QString target = args.value(QStringLiteral("--out"));
    taxpayroll::bem::writeLayoutFile(rows, target);
    const auto selected = std::count_if(rows.cbegin(), rows.cend(), [](const auto& row) { return row.selected(); });
    err() << selected << " funcionário(s) selecionado(s) gravado(s) em " << target << "\n";
    return 0;
}

const CommandRegistration registration({
    .syntax = {.command = QStringLiteral("bem"),
               .options = {{.name = QStringLiteral("--dbf"), .valueName = QStringLiteral("FOLDER"), .type = ValueType::Folder,
                            .required = true},
                           {.name = QStringLiteral("--out"), .valueName = QStringLiteral("FILE"), .required = true}}},
    .run = &runBem,
});

}  // namespace
}  // namespace kq::cli
