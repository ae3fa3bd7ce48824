/*
 * Writes two fixed semicolon-separated texts, a country list and a cost sheet, into
 * KQ/ESTOQUE/PLANILHAS under the root. Each file is written only when that path does not exist
 * yet.
 */
#include "demo/DemoSheets.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::demo {
namespace {

// A heading row, then code and name rows; one row has a code and an empty name, and the rows after
// it are out of alphabetical order.
const char* const kCountriesSheet =
    "CODIGO;NOME\n"
    "0132;AFEGANISTAO\n"
    "0175;ALBANIA\n"
    "0230;ALEMANHA\n"
    "9999;\n"
    "1490;CANADA\n"
    "1589;CHILE\n";

// Values use a decimal comma and, in places, a thousands point ("1.250,00"). One note is padded
// with spaces, unit prices have more decimals than the costs, and one row holds only the SUBTOTAL
// label.
const char* const kCostSheet =
    "FORNECEDOR;DATA ENTRADA;NOTA;PRODUTO;QTDE;DESCRICAO;UN;FRETE;DESPESAS;VR UNIT;CUSTO TOTAL;CUSTO MEDIO;CUSTO UNIT\n"
    "1;04/03/2024; 2101 ;3;12;PRODUTO 3;UN;;;5,346;64,15;5,3;5,35\n"
    "2;04/03/2024;2102;6;10;PRODUTO 6;UN;1.250,00;;12,5;125;12,5;12,5\n"
    "2;05/03/2024;2102;9;4;PRODUTO 9;CX;;1.234;7,125;28,5;7,1;7,13\n"
    ";;;;;SUBTOTAL;;;;;;;\n"
    "3;06/03/2024;2103;7891234567890;1;PRODUTO EAN;UN;;;99,999;100;99,99;100\n";

void writeOnce(const QString& path, const char* content) {
    // An existing file is left as it is, even if its content differs.
    if (QFileInfo::exists(path)) return;
    QFile file(path);
    // Only a negative result from write counts as a failure; the bytes written are those up to the
    // text's terminating NUL.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0)
        throw Error(QStringLiteral("não foi possível gravar o arquivo %1").arg(path));
}

}  // namespace

void writeDemoSheets(const QString& driveRoot) {
    const QString folder = QDir(driveRoot).filePath(QStringLiteral("KQ/ESTOQUE/PLANILHAS"));
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
    writeOnce(QDir(folder).filePath(QStringLiteral("paises.csv")), kCountriesSheet);
    writeOnce(QDir(folder).filePath(QStringLiteral("custos.csv")), kCostSheet);
}

}  // namespace kq::demo
