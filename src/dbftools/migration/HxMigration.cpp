/*
 * Copies the HX database's items and people from the fdb connection into DBF tables.
 * migrateProducts and migratePeople each prepare a source query, then hand replaceTable a callback
 * that inserts one row per source row. Each write and step is reported through the events. Person
 * rows also take an address from a per-person query and a city lookup read once per table. Every
 * built row gets fixed default values for the columns the source does not supply.
 */
#include "dbftools/migration/HxMigration.h"

#include "dbftools/migration/HxRules.h"
#include "dbftools/migration/TableReplace.h"
#include "sql/Query.h"

#include <QDate>
#include <QHash>

namespace kq::migration::hx {
namespace {

// The value for every listed date column: products get 2000-01-01, while people get 1900-01-01,
// which also stands in for a null birth date.
const QDate kProductDate(2000, 1, 1);
const QDate kPersonDate(1900, 1, 1);

// Column names separated by single spaces. Each listed column gets a zero, an empty string or the
// default date in the rows built below.
const QStringList kProductZeros = QStringLiteral(
    "VENDA ICMG MARGEN QUANT QUANTP QTETI RITEM CUSTO CUSTOA VENDA1 VENDA2 VENDA3 VENDA4 VENDA5 VENDA6 VENDA7 VENDA8 "
    "VENDA9 TOTAL TOTALM QUANTS QUANTE TOTALS TOTALE VRUNITAI QUANTI CUSTOI CUSTOE VRUNITAE CUSTOS VRUNITAS TOTALI "
    "QUANTA ICM IPI COMPRA SUBIC COEFI QTMAX QTMIN PLIQUI PBRUTO EMBA1 EMBA2 REDUCAO VR1 VR2 VR3 QTIN UNIN VRULCO "
    "INDESC INDOUT REDUCAOSI MVASI ICMISI ICMGSI IPISI SUBICSI SUBIV").split(u' ');
const QStringList kProductBlanks = QStringLiteral(
    "BARRAC CFOP CST CSTS CSTPIS CSTCOFINS CEST CODIB CODI DESCR3 REF PN BARRA TPVEN FORNEC CGC CODISO LOCAL CNAE "
    "CODSE COSIS TIPO OUT LINC CALCSTDED CFOPSI CSTSI CALCSTDEDS CENQ MODBC MODBST PICMS MARCADOR PNE GTIN TIPO_E "
    "BLOCOREG OUTREG CBENEF CSTIPI").split(u' ');
const QStringList kProductDates = QStringLiteral("DTCOM DTUCOM DTUVEN DATAI DTLOC").split(u' ');

const QStringList kPersonZeros = QStringLiteral("ICMS IPI DESCONTO VLULCOM VLULVEN VRLIMI REDUCLI").split(u' ');
const QStringList kPersonBlanks = QStringLiteral(
    "COBRA IMUNI FAX PLACA ROTA CODVEN DIA CFOP CODMU CONTA TABELA DIASVE CON1 CON2 CON3 CON4 CON5 CODI TIPO OBS1 "
    "AUX1 AUX2 COBRABAI COBRACEP COBRAMUN COBRAUF RET RETBAI RETCEP RETMUN RETUF CUSTO SUFRAMA CREDITO CST SIMPLES "
    "PROMOTER TIPAG OUT OUTROS").split(u' ');
const QStringList kPersonDates = QStringLiteral("DESDE DTULCOM DTULVEN").split(u' ');

// Zero as a Decimal value, for the numeric columns.
sql::Value zero() {
    return sql::Value(Decimal::fromInt(0));
}

RowValues productRow(const sql::Query& item) {
    // migrateProducts reports row.front() as the item code, so this row must start with CODIG.
    RowValues row{{QStringLiteral("CODIG"), productCode(item.integer(QStringLiteral("CD_ITEM")))},
                  {QStringLiteral("DESCR"), item.text(QStringLiteral("DS_ITEM"))},
                  {QStringLiteral("UNITA"), unit(item.text(QStringLiteral("SG_UNIDMED")))},
                  {QStringLiteral("GRUPO"), item.text(QStringLiteral("CD_GRUPO"))},
                  {QStringLiteral("CLFISCAL"), item.text(QStringLiteral("NR_NCM"))}};
    addAll(row, kProductDates, kProductDate);
    addAll(row, kProductZeros, zero());
    addAll(row, kProductBlanks, QString());
    return row;
}

// The state and city of each HX city code; the first row of a code counts.
using Cities = QHash<qint64, std::pair<QString, QString>>;

// One full scan of MUNICIPIO per call. A repeated code keeps its first row because later ones fail
// the contains test.
Cities readCities(sql::Connection& fdb) {
    Cities cities;
    sql::Query query(fdb, QStringLiteral("SELECT cd_municipio, SG_ESTADO, ds_municipio FROM MUNICIPIO"));
    for (query.open(); !query.eof(); query.next()) {
        const qint64 code = query.integer(QStringLiteral("cd_municipio"));
        if (!cities.contains(code))
            cities.insert(code, {query.text(QStringLiteral("SG_ESTADO")), query.text(QStringLiteral("ds_municipio"))});
    }
    return cities;
}

// The loop stops after two rows, and the query has no ORDER BY, so which two rows come back
// depends on the database's order.
PersonAddress readAddress(sql::Connection& fdb, const Cities& cities, const sql::Value& person) {
    sql::Query query(fdb, QStringLiteral("SELECT ds_endereco, NR_ENDERECO, ds_complemento, ds_bairro, nr_cep, "
                                         "cd_municipio, nr_inscest, nr_fone, nr_fax, nr_celular, ds_contato "
                                         "FROM ENDERECOPESSOA WHERE CD_PESSOA = :CD_PESSOA"));
    query.bind(QStringLiteral("CD_PESSOA"), person);
    QList<AddressRow> rows;
    for (query.open(); !query.eof() && rows.size() < 2; query.next()) {
        AddressRow row;
        row.street = query.text(QStringLiteral("ds_endereco"));
        row.number = query.text(QStringLiteral("NR_ENDERECO"));
        row.complement = query.text(QStringLiteral("ds_complemento"));
        row.district = query.text(QStringLiteral("ds_bairro"));
        row.postcode = query.text(QStringLiteral("nr_cep"));
        row.stateRegistration = query.text(QStringLiteral("nr_inscest"));
        row.phone = query.text(QStringLiteral("nr_fone"));
        row.fax = query.text(QStringLiteral("nr_fax"));
        row.mobile = query.text(QStringLiteral("nr_celular"));
        row.contact = query.text(QStringLiteral("ds_contato"));
        // A null city code, or one not in the map, leaves state and city empty.
        if (!query.isNull(QStringLiteral("cd_municipio"))) {
            const auto city = cities.constFind(query.integer(QStringLiteral("cd_municipio")));
            if (city != cities.constEnd()) std::tie(row.state, row.city) = *city;
        }
        rows << row;
    }
    return personAddress(rows);
}

RowValues personRow(const sql::Query& person, const QString& code, const PersonAddress& address) {
    const QDateTime birth = person.dateTime(QStringLiteral("dt_nascimento"));
    RowValues row{{QStringLiteral("CODIGO"), code},
                  {QStringLiteral("COMERC"), person.text(QStringLiteral("nm_pessoa"))},
                  {QStringLiteral("FANTASI"), person.text(QStringLiteral("nm_fantasia"))},
                  {QStringLiteral("ENDERECO"), address.street},
                  {QStringLiteral("NUMERO"), address.number},
                  {QStringLiteral("COMPL"), address.complement},
                  {QStringLiteral("BAIRRO"), address.district},
                  {QStringLiteral("CEP"), address.postcode},
                  {QStringLiteral("UF"), address.state},
                  {QStringLiteral("MUN"), address.city},
                  {QStringLiteral("IESTA"), address.stateRegistration},
                  {QStringLiteral("FONE"), address.phone},
                  {QStringLiteral("FONE2"), address.phone2},
                  {QStringLiteral("CELULAR"), address.mobile},
                  {QStringLiteral("CONTATO"), address.contact},
                  {QStringLiteral("ENTRE"), address.delivery},
                  {QStringLiteral("ENTREBAI"), address.deliveryDistrict},
                  {QStringLiteral("ENTRECEP"), address.deliveryPostcode},
                  {QStringLiteral("ENTREUF"), address.deliveryState},
                  {QStringLiteral("ENTREMUN"), address.deliveryCity},
                  {QStringLiteral("CGC"), taxNumber(person.text(QStringLiteral("nr_cnpjcpf")))},
                  {QStringLiteral("OBS"), remark(person.text(QStringLiteral("ds_email")), person.text(QStringLiteral("ds_site")))},
                  {QStringLiteral("DTNAS"), person.isNull(QStringLiteral("dt_nascimento")) ? kPersonDate : birth.date()},
                  {QStringLiteral("PAIS"), QStringLiteral("55")}};
    addAll(row, kPersonDates, kPersonDate);
    addAll(row, kPersonZeros, zero());
    addAll(row, kPersonBlanks, QString());
    return row;
}

// The target table, the type codes pasted into the IN list, and the prefix for refusal messages.
struct PeopleSetup {
    QString table;
    QString types;
    QString errorText;
};

// Any value other than Customers gets the supplier setup. Types 3 and 4 are in both lists, so a
// person of those types is copied into both tables.
PeopleSetup setupOf(People people) {
    if (people == People::Customers) return {QStringLiteral("arqclic"), QStringLiteral("1, 3, 4"), kCustomerError};
    return {QStringLiteral("arqcli"), QStringLiteral("2, 3, 4, 6"), kSupplierError};
}

}  // namespace

void migrateProducts(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events) {
    // The query is built here but opened inside the callback, so it runs within the table replace.
    sql::Query items(fdb, QStringLiteral("SELECT CD_ITEM, DS_ITEM, SG_UNIDMED, CD_GRUPO, NR_NCM FROM item ORDER BY CD_ITEM"));
    replaceTable(dbf, QStringLiteral("itens"), [&] {
        for (items.open(); !items.eof(); items.next()) {
            const RowValues row = productRow(items);
            insertRow(dbf, QStringLiteral("itens"), row);
            // The message shows the trimmed item code and then the description.
            events.wrote(QStringLiteral("itens %1 %2").arg(row.front().second.toText().trimmed(), items.text(QStringLiteral("DS_ITEM"))));
            events.step();
        }
    });
}

void migratePeople(sql::Connection& dbf, sql::Connection& fdb, People people, const MigrationEvents& events) {
    const PeopleSetup setup = setupOf(people);
    sql::Query persons(fdb, QStringLiteral("SELECT CD_PESSOA, nm_pessoa, nm_fantasia, nr_cnpjcpf, ds_site, ds_email, "
                                           "dt_nascimento FROM pessoa WHERE CD_TIPOPESSOA IN (%1) ORDER BY CD_PESSOA")
                                .arg(setup.types));
    replaceTable(dbf, setup.table, [&] {
        // The cities are read inside the callback, once per table.
        const Cities cities = readCities(fdb);
        // Codes restart at 00001 for each table and follow CD_PESSOA order. The counter advances
        // before the insert, so a refused person still uses up its code.
        qint64 counter = 1;
        for (persons.open(); !persons.eof(); persons.next()) {
            const QString code = personCode(counter++);
            const QString name = persons.text(QStringLiteral("nm_pessoa"));
            // One address query per person, with CD_PESSOA bound as a parameter.
            const PersonAddress address = readAddress(fdb, cities, persons.value(QStringLiteral("CD_PESSOA")));
            // A refusal message is the table's error prefix, the name, a CR and the insert's
            // message.
            const bool written = writeRecord(
                dbf, [&] { insertRow(dbf, setup.table, personRow(persons, code, address)); },
                [&](const QString& message) { events.refuse(setup.errorText + name + u'\r' + message); });
            // wrote is reported only when writeRecord returns true, while step runs for every
            // person.
            if (written) events.wrote(QStringLiteral("%1 %2 %3").arg(setup.table, code, name));
            events.step();
        }
    });
}

void migrate(sql::Connection& dbf, sql::Connection& fdb, const MigrationEvents& events) {
    migrateProducts(dbf, fdb, events);
    migratePeople(dbf, fdb, People::Customers, events);
    migratePeople(dbf, fdb, People::Suppliers, events);
}

}  // namespace kq::migration::hx
