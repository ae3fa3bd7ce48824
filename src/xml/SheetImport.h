#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace kq::sql {
class Connection;
}
namespace kq::sheets {
struct Grid;
}

namespace kq::xml {

// What became of one data row of a sheet (row 0 is the heading and is never saved).
struct SheetRowReport {
    int gridRow = 0;
    bool written = false;
    QString text;  // the values written, or why the row was refused ("Erro: ...")
};

struct SheetImportHooks {
    std::function<void(const SheetRowReport&)> row;
    // Called after each data row; the window keeps itself painted through it.
    std::function<void(int done, int total)> progress;
};

struct SheetImportResult {
    int written = 0;
    int refused = 0;
    // The saving ended early: the rows saved before stay. The message says why.
    bool stopped = false;
    QString stopMessage;
};

// The countries sheet into PAISES: a row whose column B is empty is passed over; a failing insert ends the
// saving.
SheetImportResult importCountries(sql::Connection& connection, const sheets::Grid& grid, const SheetImportHooks& hooks = {});

// The cost sheet into PLNCUSTO, each row with the next operation number. A row whose insert fails is
// reported and the others are still saved; a date or number that cannot be read ends the saving.
SheetImportResult importCosts(sql::Connection& connection, const sheets::Grid& grid, const QDate& today,
                              const SheetImportHooks& hooks = {});

// The closing message of the cost saving.
inline const QString kCostsFinished = QStringLiteral("FINALIZADO IMPORTAÇÃO DOS CUSTOS");

}  // namespace kq::xml
