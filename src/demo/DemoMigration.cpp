/*
 * Creates the Firebird databases of the migration demo. The HX source is filled with
 * municipalities, items, people and addresses; the two QUENVEL targets hold only their tables and
 * code sequence rows. Table structure comes from arrays of DDL statements run in order, and rows
 * go in through insert(), which binds every value as a named parameter. writeDatabase owns each
 * file's lifetime: it deletes any previous file, creates the database in WIN1252, runs a fill
 * function and deletes the file again when anything throws. writeMigrationDatabases pairs each
 * file path with its fill function and runs them in a fixed order.
 */
#include "demo/DemoMigration.h"

#include "base/Error.h"
#include "firebird/FbConnection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace kq::demo {
namespace {

using sql::Value;

// One DDL statement per string, run by createHxTables in this order. Identifiers are unquoted, so
// Firebird folds them to upper case and inserts may spell them in any case.
const char* const kHxTables[] = {
    "CREATE TABLE item (CD_ITEM INTEGER NOT NULL PRIMARY KEY, DS_ITEM VARCHAR(60), SG_UNIDMED VARCHAR(3), "
    "CD_GRUPO INTEGER, NR_NCM VARCHAR(10))",
    "CREATE TABLE pessoa (CD_PESSOA INTEGER NOT NULL PRIMARY KEY, CD_TIPOPESSOA INTEGER, nm_pessoa VARCHAR(60), "
    "nm_fantasia VARCHAR(40), nr_cnpjcpf VARCHAR(20), ds_site VARCHAR(60), ds_email VARCHAR(60), dt_nascimento DATE)",
    "CREATE TABLE ENDERECOPESSOA (CD_ENDERECO INTEGER NOT NULL PRIMARY KEY, CD_PESSOA INTEGER, "
    "ds_endereco VARCHAR(60), NR_ENDERECO VARCHAR(10), ds_complemento VARCHAR(40), ds_bairro VARCHAR(30), "
    "nr_cep VARCHAR(9), cd_municipio INTEGER, nr_inscest VARCHAR(18), nr_fone VARCHAR(15), nr_fax VARCHAR(15), "
    "nr_celular VARCHAR(15), ds_contato VARCHAR(30))",
    "CREATE TABLE MUNICIPIO (cd_municipio INTEGER NOT NULL PRIMARY KEY, SG_ESTADO CHAR(2), ds_municipio VARCHAR(30))",
};

// c000000 holds one sequence row per table code. fillQuenvel writes the "000025" row and
// optionally the "000007" row, matching the names of the other two tables.
const char* const kQuenvelTables[] = {
    "CREATE TABLE c000000 (codigo VARCHAR(6) NOT NULL PRIMARY KEY, sequencia INTEGER)",
    "CREATE TABLE c000025 (CODIGO VARCHAR(6) NOT NULL PRIMARY KEY, CODBARRA VARCHAR(14), PRODUTO VARCHAR(60), "
    "UNIDADE VARCHAR(3), DATA_CADASTRO TIMESTAMP, PRECOVENDA NUMERIC(15,2), USA_BALANCA INTEGER, USA_SERIAL INTEGER, "
    "USA_GRADE INTEGER, SITUACAO INTEGER, ORIGEM INTEGER, CST VARCHAR(3), CLASSIFICACAO_FISCAL VARCHAR(10), "
    "ALIQUOTA NUMERIC(15,2), IPI NUMERIC(15,2), MARGEM_AGREGADA NUMERIC(15,2), ALIQ_ST NUMERIC(15,2), "
    "TIPO VARCHAR(40), PISCOFINS CHAR(1), INCIDENCIA_PISCOFINS VARCHAR(20), IAT CHAR(1), IPPT CHAR(1), "
    "SITUACAO_TRIBUTARIA CHAR(1), FLAG_SIS CHAR(1), CSOSN VARCHAR(3), CEST VARCHAR(7), NAO_MOVIMENTA_ESTOQUE CHAR(1), "
    "PESAGEM_AUOTMATICA CHAR(1), INFORMA_CODIGO_BARRA_XML CHAR(1), COMBO CHAR(1))",
    "CREATE TABLE c000007 (CODIGO VARCHAR(6) NOT NULL PRIMARY KEY, NOME VARCHAR(60), APELIDO VARCHAR(50), "
    "ENDERECO VARCHAR(60), BAIRRO VARCHAR(30), CIDADE VARCHAR(30), UF VARCHAR(2), CEP VARCHAR(9), "
    "COMPLEMENTO VARCHAR(30), NUMERO VARCHAR(10), MORADIA INTEGER, TIPO INTEGER, SITUACAO INTEGER, "
    "TELEFONE1 VARCHAR(15), TELEFONE2 VARCHAR(15), CELULAR VARCHAR(15), EMAIL VARCHAR(60), RG VARCHAR(18), "
    "CPF VARCHAR(18), DATA_CADASTRO TIMESTAMP, OBS1 VARCHAR(80), OBS2 VARCHAR(80), OBS3 VARCHAR(80), "
    "COD_MUNICIPIO_IBGE INTEGER, IBGE VARCHAR(7), CPAIS VARCHAR(4), DPAIS VARCHAR(20), CONSUMIDOR_FINAL CHAR(1))",
};

// Columns and values are matched by position, so values needs an entry for each column. Names are
// spliced into the text and values are bound: table c000000 with codigo and sequencia becomes
// INSERT INTO c000000 (codigo, sequencia) VALUES (:codigo, :sequencia).
void insert(sql::Connection& db, const QString& table, const QStringList& columns, const QList<Value>& values) {
    QStringList names;
    sql::Params params;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << u':' + columns.at(i);
        params.set(columns.at(i), values.at(i));
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
               params);
}

// kCityNames and kStates are parallel lists: the city at index i lies in the state at index i.
const QStringList kCityNames{QStringLiteral("SÃO PAULO"), QStringLiteral("CAMPINAS"), QStringLiteral("CURITIBA"),
                             QStringLiteral("BELO HORIZONTE")};
const QStringList kStates{QStringLiteral("SP"), QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("MG")};
const QStringList kUnits{QStringLiteral("UN"), QStringLiteral("KG"), QStringLiteral("SV"), QStringLiteral("CX")};

// Inserts 150 items with keys n * 7 (7 to 1050), units cycling through kUnits and groups 1 to 9.
// For example, n = 10 gives key 70, unit "SV", group 2 and NCM "21069090".
void insertHxItems(sql::Connection& db) {
    const QStringList columns = QStringLiteral("CD_ITEM DS_ITEM SG_UNIDMED CD_GRUPO NR_NCM").split(u' ');
    for (int n = 1; n <= 150; ++n)
        insert(db, QStringLiteral("item"), columns,
               {n * 7, QStringLiteral("PRODUTO HX %1").arg(n), kUnits.at(n % kUnits.size()), n % 9 + 1,
                QStringLiteral("2106909%1").arg(n % 10)});
}

// Person n: of every type 1 to 6 in turn; every fifth without address, every third with a second address.
void insertHxPerson(sql::Connection& db, int n, int& addressKey) {
    const QStringList people = QStringLiteral("CD_PESSOA CD_TIPOPESSOA nm_pessoa nm_fantasia nr_cnpjcpf ds_site "
                                              "ds_email dt_nascimento").split(u' ');
    // Every eleventh email contains an apostrophe; as a bound parameter it needs no quoting in the
    // statement text.
    const QString email = n % 11 == 0 ? QStringLiteral("d'avila%1@exemplo.com.br").arg(n)
                                      : QStringLiteral("cliente%1@exemplo.com.br").arg(n);
    // The type cycles from 1 to 6, and the document number pads n to three digits (n = 5 gives
    // "12.345.005/0001-90"). The site is empty for every fourth person and the birth date null for
    // every seventh. Otherwise the day is 1 to 28, so every date is valid.
    insert(db, QStringLiteral("pessoa"), people,
           {n, n % 6 + 1, QStringLiteral("PESSOA HX %1 LTDA").arg(n), QStringLiteral("FANTASIA %1").arg(n),
            QStringLiteral("12.345.%1/0001-90").arg(n, 3, 10, QLatin1Char('0')),
            n % 4 == 0 ? QString() : QStringLiteral("www.pessoa%1.com.br").arg(n), email,
            n % 7 == 0 ? Value() : Value(QDate(1960 + n % 40, n % 12 + 1, n % 28 + 1))});
    if (n % 5 == 0) return;
    const QStringList address = QStringLiteral("CD_ENDERECO CD_PESSOA ds_endereco NR_ENDERECO ds_complemento ds_bairro "
                                               "nr_cep cd_municipio nr_inscest nr_fone nr_fax nr_celular ds_contato")
                                    .split(u' ');
    // addressKey is shared across all calls and pre-incremented, so keys run 1, 2, 3 without gaps
    // over the whole run; n = 3 takes keys 3 and 4.
    const int addresses = n % 3 == 0 ? 2 : 1;
    // Only the second address has an inscription, and the first address of an even n has no phone.
    for (int a = 0; a < addresses; ++a)
        insert(db, QStringLiteral("ENDERECOPESSOA"), address,
               {++addressKey, n, QStringLiteral("RUA %1 NÚMERO %2").arg(n).arg(a + 1), QString::number(10 + n),
                QStringLiteral("SALA %1 BLOCO COMERCIAL").arg(a + 1), QStringLiteral("CENTRO"),
                QStringLiteral("01001-000"), n % 5 + a, a == 0 ? QString() : QStringLiteral("ISENTO"),
                a == 0 && n % 2 == 0 ? QString() : QStringLiteral("(11) 3333-%1").arg(n, 4, 10, QLatin1Char('0')),
                QString(), QStringLiteral("(11) 98888-%1").arg(n, 4, 10, QLatin1Char('0')),
                QStringLiteral("CONTATO %1").arg(n)});
}

// Tables are created before the transaction opens. All rows then go in under one transaction,
// committed after the last person. addressKey starts at 0, so the first address gets key 1.
void fillHx(sql::Connection& db) {
    createHxTables(db);
    sql::Transaction transaction(db);
    for (int c = 1; c <= kCityNames.size(); ++c)
        insert(db, QStringLiteral("MUNICIPIO"), QStringLiteral("cd_municipio SG_ESTADO ds_municipio").split(u' '),
               {c, kStates.at(c - 1), kCityNames.at(c - 1)});
    insertHxItems(db);
    int addressKey = 0;
    for (int n = 1; n <= 120; ++n) insertHxPerson(db, n, addressKey);
    transaction.commit();
}

// Inserts two or three single rows with no transaction. Leaving out the 000007 row gives the
// database without a customer sequence.
void fillQuenvel(sql::Connection& db, bool customerSequence) {
    createQuenvelTables(db);
    insert(db, QStringLiteral("c000000"), {QStringLiteral("codigo"), QStringLiteral("sequencia")}, {QStringLiteral("000025"), 1});
    if (customerSequence)
        insert(db, QStringLiteral("c000000"), {QStringLiteral("codigo"), QStringLiteral("sequencia")},
               {QStringLiteral("000007"), 1});
}

// Creates `file` on the embedded engine and fills it with `fill`; nothing is left behind when that fails.
void writeDatabase(const QString& file, const std::function<void(sql::Connection&)>& fill) {
    const QFileInfo target(file);
    if (!QDir().mkpath(target.absolutePath()))
        throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(target.absolutePath()));
    // The old file is removed first, so a replaced database starts empty; a missing file is no
    // error here.
    QFile::remove(file);
    firebird::ConnectionSettings settings;
    settings.database = file;
    settings.charset = firebird::Charset::Win1252;
    try {
        // The character set is set both in the connection settings and at database creation.
        firebird::FbConnection::createDatabase(settings, QStringLiteral("WIN1252"));
        firebird::FbConnection db(settings);
        db.open();
        fill(db);
        // close stays inside the try, so a failing close also deletes the file.
        db.close();
    } catch (...) {
        // The try block's locals, db included, are destroyed before this handler runs; the file is
        // then removed and the original exception rethrown.
        QFile::remove(file);
        throw;
    }
}

}  // namespace

void createHxTables(sql::Connection& db) {
    for (const char* statement : kHxTables) db.execute(QLatin1String(statement), {});
}

void createQuenvelTables(sql::Connection& db) {
    for (const char* statement : kQuenvelTables) db.execute(QLatin1String(statement), {});
}

QString hxDatabaseFile(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/MIGRA/HX.FDB"));
}

QString quenvelDatabaseFile(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/MIGRA/QUENVEL.FDB"));
}

QString quenvelWithoutSequenceFile(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/MIGRA/QUENVEL_SEM_SEQUENCIA.FDB"));
}

// Databases are written in array order. An exception from writeDatabase leaves the loop, keeping
// files already created and dropping the report. With keepExisting set and only HX.FDB present,
// the report is "kept …/HX.FDB" followed by two "created" lines.
QStringList writeMigrationDatabases(const QString& driveRoot, bool keepExisting) {
    const std::pair<QString, std::function<void(sql::Connection&)>> databases[] = {
        {hxDatabaseFile(driveRoot), fillHx},
        {quenvelDatabaseFile(driveRoot), [](sql::Connection& db) { fillQuenvel(db, true); }},
        {quenvelWithoutSequenceFile(driveRoot), [](sql::Connection& db) { fillQuenvel(db, false); }},
    };
    QStringList report;
    for (const auto& [file, fill] : databases) {
        if (keepExisting && QFileInfo::exists(file)) {
            report << QStringLiteral("kept %1").arg(file);
            continue;
        }
        writeDatabase(file, fill);
        report << QStringLiteral("created %1").arg(file);
    }
    return report;
}

}  // namespace kq::demo
