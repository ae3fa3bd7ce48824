#include "demo/DemoDbf.h"

#include "base/Error.h"
#include "dbf/DbfTable.h"
#include "dbf/TableCreator.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace kq::demo {

namespace {

using sql::Value;
using Row = QHash<QString, Value>;

// "CODIG C13, VENDA N12.2, DTCAD D, OBS M" -> field specs.
QList<dbf::FieldSpec> fields(const QString& text) {
    static const QRegularExpression layout(QStringLiteral(R"(^(\w+)\s+([A-Z])(\d*)(?:\.(\d+))?$)"));
    QList<dbf::FieldSpec> result;
    for (const QString& part : text.split(u',')) {
        const auto m = layout.match(part.trimmed());
        if (!m.hasMatch()) throw Error(QStringLiteral("demo table field \"%1\" is malformed").arg(part));
        result.append({m.captured(1).toUpper(), m.captured(2).at(0).toLatin1(), m.captured(3).toInt(), m.captured(4).toInt()});
    }
    return result;
}

// Numeric fields given as a list share one width: "N14.2: A, B, C".
QString numbers(const QString& layout, const QStringList& names) {
    QStringList parts;
    for (const auto& name : names) parts << name + u' ' + layout;
    return parts.join(QStringLiteral(", "));
}

class TableWriter {
public:
    // Creates the table unless its file exists; answers whether it was created.
    TableWriter(const QString& folder, const QString& name, const QString& fieldText,
                dbf::TableFormat format = dbf::TableFormat::DBase3)
        : path_(QDir(folder).filePath(name + QStringLiteral(".dbf"))) {
        created_ = !QFileInfo::exists(path_);
        if (created_) dbf::createTable(path_, format, fields(fieldText), 0x03);
    }
    bool created() const { return created_; }
    void add(const Row& row, bool deleted = false) { rows_.append({row, deleted}); }
    void write() {
        if (!created_) return;
        dbf::DbfTable table(path_, QFileInfo(path_).completeBaseName(), {});
        for (const auto& [row, deleted] : rows_) {
            QByteArray image = table.codec().blankRecord();
            for (auto it = row.begin(); it != row.end(); ++it) {
                const int index = table.structure().fieldIndex(it.key());
                if (index < 0) throw Error(QStringLiteral("demo table %1 has no field %2").arg(path_, it.key()));
                table.encode(index, it.value(), image, true);
            }
            if (deleted) image[0] = '*';
            table.append(image);
        }
        table.finish(true);
    }

private:
    QString path_;
    bool created_ = false;
    QList<std::pair<Row, bool>> rows_;
};

QString code13(int n) { return QString::number(n).rightJustified(13, u' '); }
QString six(int n) { return QString::number(n).rightJustified(6, u'0'); }
QString cnpj(int n) { return QStringLiteral("%1.%2.%3/0001-%4").arg(10 + n, 2).arg(100 + n * 7 % 900, 3).arg(200 + n, 3).arg(n % 90 + 10, 2); }

const QStringList kProducts = {
    QStringLiteral("AÇÚCAR CRISTAL 5KG"),   QStringLiteral("FEIJÃO CARIOCA 1KG"),   QStringLiteral("ARROZ AGULHINHA 5KG"),
    QStringLiteral("CAFÉ TORRADO 500G"),    QStringLiteral("ÓLEO DE SOJA 900ML"),   QStringLiteral("MACARRÃO ESPAGUETE"),
    QStringLiteral("SABÃO EM PÓ 1KG"),      QStringLiteral("LEITE CONDENSADO"),     QStringLiteral("PÃO DE FORMA"),
    QStringLiteral("FARINHA DE MANDIOCA"),  QStringLiteral("ÁGUA MINERAL 1,5L"),    QStringLiteral("SUCO DE MARACUJÁ"),
};
const QStringList kNames = {QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("MARIA APARECIDA JOÃO"),
                            QStringLiteral("ANTÔNIO GONÇALVES"), QStringLiteral("ADRIANA MONTEIRO"),
                            QStringLiteral("JOÃO BATISTA ARAÚJO"), QStringLiteral("LÚCIA HELENA SÁ")};
const QStringList kFirms = {QStringLiteral("DISTRIBUIDORA SÃO JOÃO LTDA"), QStringLiteral("COMÉRCIO DE ALIMENTOS IPÊ"),
                            QStringLiteral("ATACADÃO DO NORDESTE"), QStringLiteral("PANIFICADORA ESPERANÇA"),
                            QStringLiteral("MERCEARIA CORAÇÃO DE MARIA")};
const QStringList kCities = {QStringLiteral("SÃO PAULO"), QStringLiteral("MACEIÓ"), QStringLiteral("GOIÂNIA"),
                             QStringLiteral("BELÉM"), QStringLiteral("FLORIANÓPOLIS")};
const QStringList kUfs = {QStringLiteral("SP"), QStringLiteral("AL"), QStringLiteral("GO"), QStringLiteral("PA"), QStringLiteral("SC")};

constexpr int kProductCount = 150;
constexpr int kSupplierCount = 20;
constexpr int kCustomerCount = 30;
constexpr int kEntryInvoices = 40;
constexpr int kExitInvoices = 60;

Decimal price(int product) { return Decimal(199 + product * 137 % 9000, 2); }

Row person(int n, bool supplier) {
    const int k = n % kFirms.size();
    return {{QStringLiteral("CODIGO"), six(n).right(5)},
            {QStringLiteral("COMERC"), supplier ? QString(kFirms[k] + QStringLiteral(" %1").arg(n)) : kNames[n % kNames.size()]},
            {QStringLiteral("FANTASI"), supplier ? kFirms[k].section(u' ', 0, 1) : kNames[n % kNames.size()].section(u' ', 0, 0)},
            {QStringLiteral("ENDERECO"), QStringLiteral("RUA DAS ACÁCIAS")},
            {QStringLiteral("NUMERO"), QString::number(10 + n)},
            {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
            {QStringLiteral("CEP"), QStringLiteral("57000-%1").arg(n, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("UF"), kUfs[n % kUfs.size()]},
            {QStringLiteral("MUN"), kCities[n % kCities.size()]},
            {QStringLiteral("CGC"), cnpj(supplier ? n : 50 + n)},
            {QStringLiteral("IESTA"), QStringLiteral("ISENTO")},
            {QStringLiteral("FONE"), QStringLiteral("(82) 3333-%1").arg(1000 + n)},
            {QStringLiteral("EMAIL"), QStringLiteral("contato%1@exemplo.com.br").arg(n)},
            {QStringLiteral("DTNAS"), QDate(1970 + n % 30, 1 + n % 12, 1 + n % 28)},
            {QStringLiteral("DESDE"), QDate(1900, 1, 1)},
            {QStringLiteral("PAIS"), QStringLiteral("55")},
            {QStringLiteral("CODMU"), QStringLiteral("2704302")}};
}

const QString kPersonFields = QStringLiteral(
    "CODIGO C5, COMERC C60, FANTASI C40, ENDERECO C60, NUMERO C10, COMPL C30, BAIRRO C30, CEP C9, UF C2, MUN C30, "
    "IESTA C18, FONE C15, FONE2 C15, CELULAR C15, CONTATO C30, EMAIL C60, ENTRE C60, ENTREBAI C30, ENTRECEP C9, "
    "ENTREUF C2, ENTREMUN C30, CGC C18, OBS C60, DTNAS D, DESDE D, DTULCOM D, DTULVEN D, PAIS C4, CODMU C7, "
    "COBRA C1, IMUNI C1, FAX C15, PLACA C8, ROTA C4, CODVEN C3, DIA C2, CFOP C4, CONTA C10, TABELA C2, DIASVE C3, "
    "TIPO C1, ") + numbers(QStringLiteral("N14.2"), {QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("DESCONTO"),
                                                   QStringLiteral("VLULCOM"), QStringLiteral("VLULVEN"), QStringLiteral("VRLIMI"),
                                                   QStringLiteral("REDUCLI")});

void writeStock(const QString& folder) {
    TableWriter itens(folder, QStringLiteral("ITENS"),
                      QStringLiteral("CODIG C13, DESCR C60, BARRAC C14, UNITA C3, VENDA N12.2, VENDA1 N12.2, CUSTO N14.4, "
                                     "QUANT N14.4, CLFISCAL C10, CFOP C4, CST C3, CSTS C3, ICMG N6.2, CSTPIS C2, "
                                     "CSTCOFINS C2, CEST C7, GRUPO C4, ATIVO C1, DTCOM D, CGC C18, OBS M"),
                      dbf::TableFormat::FoxPro2);
    for (int p = 1; p <= kProductCount; ++p) {
        const QString name = kProducts[p % kProducts.size()] + (p > kProducts.size() ? QStringLiteral(" %1").arg(p) : QString());
        itens.add({{QStringLiteral("CODIG"), code13(p)}, {QStringLiteral("DESCR"), name},
                   {QStringLiteral("BARRAC"), QStringLiteral("789%1").arg(p, 10, 10, QLatin1Char('0'))},
                   {QStringLiteral("UNITA"), p % 9 == 0 ? QStringLiteral("BR") : QStringLiteral("UN")},
                   {QStringLiteral("VENDA"), price(p)}, {QStringLiteral("VENDA1"), price(p)},
                   {QStringLiteral("CUSTO"), Decimal(price(p).units() * 6, 3)}, {QStringLiteral("QUANT"), 0},
                   {QStringLiteral("CLFISCAL"), QStringLiteral("1901%1").arg(p % 9000, 4, 10, QLatin1Char('0'))},
                   {QStringLiteral("CFOP"), QStringLiteral("5102")}, {QStringLiteral("CST"), QStringLiteral("000")},
                   {QStringLiteral("CSTS"), QStringLiteral("102")}, {QStringLiteral("ICMG"), 18},
                   {QStringLiteral("CSTPIS"), QStringLiteral("01")}, {QStringLiteral("CSTCOFINS"), QStringLiteral("01")},
                   {QStringLiteral("CEST"), QStringLiteral("1700100")}, {QStringLiteral("GRUPO"), QString::number(p % 7)},
                   {QStringLiteral("ATIVO"), p % 11 == 0 ? QStringLiteral("N") : p % 13 == 0 ? QString() : QStringLiteral("S")},
                   {QStringLiteral("DTCOM"), QDate(2023, 1 + p % 12, 1 + p % 28)},
                   {QStringLiteral("CGC"), cnpj(1 + p % kSupplierCount)},
                   {QStringLiteral("OBS"), p % 5 == 0 ? QStringLiteral("Produto com observação: conservar em local seco.") : QString()}},
                  p % 37 == 0);
    }
    // Two duplicate product rows, as "VERIF. PRODUTOS DUP." finds them.
    for (int p : {3, 4})
        itens.add({{QStringLiteral("CODIG"), code13(p)}, {QStringLiteral("DESCR"), QString(kProducts[p] + QStringLiteral(" (DUPLICADO)"))},
                   {QStringLiteral("UNITA"), QStringLiteral("UN")}, {QStringLiteral("VENDA"), price(p)},
                   {QStringLiteral("DTCOM"), QDate(2021, 6, 1)}, {QStringLiteral("CGC"), cnpj(2)}, {QStringLiteral("ATIVO"), QStringLiteral("S")}});
    itens.write();

    TableWriter suppliers(folder, QStringLiteral("arqcli"), kPersonFields);
    for (int n = 1; n <= kSupplierCount; ++n) suppliers.add(person(n, true), n == 7);
    suppliers.write();
    TableWriter customers(folder, QStringLiteral("ARQCLIC"), kPersonFields);
    for (int n = 1; n <= kCustomerCount; ++n) customers.add(person(n, false), n == 9);
    // A supplier that also buys: the return-invoice generator finds it as a customer.
    Row alsoCustomer = person(kCustomerCount + 1, true);
    alsoCustomer[QStringLiteral("CGC")] = cnpj(1);
    customers.add(alsoCustomer);
    customers.write();

    TableWriter tipago(folder, QStringLiteral("tipago"), QStringLiteral("CODPA C2, NOMPA C30, TIPA C1, NUMPA N3"));
    const QStringList payments = {QStringLiteral("À VISTA"), QStringLiteral("30 DIAS"), QStringLiteral("30/60 DIAS"),
                                  QStringLiteral("CARTÃO DE CRÉDITO"), QStringLiteral("BOLETO BANCÁRIO")};
    for (int i = 0; i < payments.size(); ++i)
        tipago.add({{QStringLiteral("CODPA"), six(i + 1).right(2)}, {QStringLiteral("NOMPA"), payments[i]},
                    {QStringLiteral("TIPA"), i == 0 ? QStringLiteral("V") : QStringLiteral("P")}, {QStringLiteral("NUMPA"), i == 2 ? 2 : 1}});
    tipago.write();

    const QString itemFields =
        QStringLiteral("NR_NF C6, CGC1 C18, SEQ N3, CODIG C13, DESCR C60, UNI C3, QTD N14.4, UNITARIO N14.4, TOTAL N14.2, "
                       "CFOP C4, CST C3, CSTIPI C2, ICM N6.2, ICMSST N6.2, ALIQIP N6.2, DTEN D, O1 C1");
    const QString saleItemExtras =
        QStringLiteral(", ESPE C5, MODELO C2, VR_NFE N14.4, ALIQIC N6.2, BAICM N14.2, IPI N14.2, BAIPI N14.2, ALIQST N6.2, "
                       "CSTS C3, CSTPIS C2, CSTCOF C2, ALCOF N6.2, ALPIS N6.2, TR C1, MODBC C1, MODBST C1, CALC_IPI C1, "
                       "ORIGEM C1, MARCADOR C1, OUT C1, ") +
        numbers(QStringLiteral("N14.2"),
                {QStringLiteral("BC"), QStringLiteral("DESPADU"), QStringLiteral("II"), QStringLiteral("IOF"), QStringLiteral("DESCONTO"),
                 QStringLiteral("ICMST"), QStringLiteral("ALIQRE"), QStringLiteral("REDUCAO"), QStringLiteral("VRCOMI"),
                 QStringLiteral("VRTABE"), QStringLiteral("BASEIPI"), QStringLiteral("DIFBAS"), QStringLiteral("DIFALI"),
                 QStringLiteral("DIFICM"), QStringLiteral("QTTRIB"), QStringLiteral("VUTRIB"), QStringLiteral("VRTRIB"),
                 QStringLiteral("VRDESC"), QStringLiteral("MVA"), QStringLiteral("BASEST")}) +
        QStringLiteral(", REF C10, TABELA C2, CODATI C5, OUTROS C10, PARTED C10, CODIGF C13, NFENT C6, ESPENT C5, "
                       "PRAZO C10, UNTRIB C3, CODS C4, NITEMPED C6, CBENEF C10");
    const QString headerFields = QStringLiteral("NR_NF C6, CODIGO C5, FIRMA C45, CGC1 C18, DTENT D, DTEMI D, TOTAL N14.2");
    const QString saleHeaderExtras =
        QStringLiteral(", DUPLI C6, SERIE C3, OBS C60, SERVICO C1, PERIODO D, VENCI D, DTSAID D, ESPE C5, LIQUOTA N6.2, "
                       "UF C2, TBAND C2, FIL1 C2, MODELO C2, COMU C1, HORAS C5, COD C4, COD1 C4, FIRMA3 C45, TIPAG C2, "
                       "CONDPA C18, CON N3, CON2 N14.2, BRUTO C10, LIQUIDO C10, FRETE C1, TPRODU N14.2, VR_CONT N14.2, "
                       "FILER1 C10, ENTRE1 C60, PROTO C80, ") +
        numbers(QStringLiteral("N14.2"),
                {QStringLiteral("DIFBAS"), QStringLiteral("DIFALI"), QStringLiteral("DIFICM"), QStringLiteral("VRNAO"),
                 QStringLiteral("IMP1"), QStringLiteral("IMP2"), QStringLiteral("IMP3"), QStringLiteral("BA_ICM"),
                 QStringLiteral("VR_ICM"), QStringLiteral("BA_IPI"), QStringLiteral("IS_IPI"), QStringLiteral("VR_IPI"),
                 QStringLiteral("IS_ICM"), QStringLiteral("DESPESA"), QStringLiteral("VR_FRE"), QStringLiteral("SEGURO"),
                 QStringLiteral("DESCONTO"), QStringLiteral("OUTRAS"), QStringLiteral("PERVEN"), QStringLiteral("VRCOMI")}) +
        QStringLiteral(", STATUS C1, OBSC C60, RETER C1, NR_PED C10, CGC3 C18, PLACA C8, OBSIS C60, CODVEN C3, "
                       "ISSRETIDO C1, ESPETRA C10, QUANTRA C10, MARCA C10, NUMERO C10, CODS C4, TIPO C1, FILER2 C10, "
                       "APURAR C1, STAPG C1, NATUREI C2, REGIMEI C2");

    TableWriter entries(folder, QStringLiteral("ARQ_ENT"), headerFields);
    TableWriter entryItems(folder, QStringLiteral("ARQ_ENT1"), itemFields);
    TableWriter exits(folder, QStringLiteral("ARQ_SAI"), headerFields + saleHeaderExtras);
    TableWriter exitItems(folder, QStringLiteral("ARQ_SAI1"), itemFields + saleItemExtras);
    TableWriter filanca(folder, QStringLiteral("FILANCA"),
                        QStringLiteral("NRNF C6, SERIE C3, MODELO C2, DATA D, OPERA C1, CODIG C13, CODIGC C13, DESCR C60, "
                                       "QUANT N14.4, UNITA N14.4, UNI C3, TOTAL N14.2, CHAV C7, PERCE N6.2, CODFOR C5, "
                                       "NOMFOR C42, CGC C18, CUSTO N14.4, CUSTOA N14.4, VENDA N14.4, CODVEN C3, "
                                       "VENDA2 N14.4, CFOP C4, CODIC C3, CST C3, CSTS C3, EMB C10, MARCADOR C1"));
    int key = 0;
    auto invoices = [&](TableWriter& headers, TableWriter& items, int count, int firstNumber, bool entry) {
        for (int k = 1; k <= count; ++k) {
            const int number = firstNumber + k;
            const int partner = entry ? 1 + k % kSupplierCount : 1 + k % kCustomerCount;
            const Row who = person(partner, entry);
            const QDate date = QDate(2024, 1, 1).addDays(k * 5);
            Decimal invoiceTotal;
            const int itemCount = entry ? 3 : 2;
            for (int s = 1; s <= itemCount; ++s) {
                const int product = 1 + (k * 7 + s * 13 + (entry ? 0 : 3)) % kProductCount;
                const Decimal quantity = entry ? Decimal(10 + (k + s) % 40, 0) : Decimal(1 + (k * s) % 6, 0) + Decimal(5, 1);
                const Decimal unit = entry ? Decimal(price(product).units() * 6, 3) : price(product);
                const Decimal total = (quantity * unit).rounded(2);
                invoiceTotal += total;
                items.add({{QStringLiteral("NR_NF"), six(number)}, {QStringLiteral("CGC1"), who[QStringLiteral("CGC")]},
                           {QStringLiteral("SEQ"), s}, {QStringLiteral("CODIG"), code13(product)},
                           {QStringLiteral("DESCR"), kProducts[product % kProducts.size()]}, {QStringLiteral("UNI"), QStringLiteral("UN")},
                           {QStringLiteral("QTD"), quantity}, {QStringLiteral("UNITARIO"), unit}, {QStringLiteral("TOTAL"), total},
                           {QStringLiteral("CFOP"), entry ? QStringLiteral("1102") : QStringLiteral("5102")},
                           {QStringLiteral("CST"), QStringLiteral("000")}, {QStringLiteral("CSTIPI"), QStringLiteral("50")},
                           {QStringLiteral("ICM"), 18}, {QStringLiteral("ICMSST"), 0}, {QStringLiteral("ALIQIP"), entry ? 5 : 0},
                           {QStringLiteral("DTEN"), date}, {QStringLiteral("O1"), k % 2 ? QStringLiteral("S") : QStringLiteral("N")}});
                // Most items have their movement; every fifth invoice misses one, for "FILANCA NÃO GERADOS".
                if (k % 5 == 0 && s == 1) continue;
                ++key;
                filanca.add({{QStringLiteral("NRNF"), six(number)}, {QStringLiteral("MODELO"), QStringLiteral("55")},
                             {QStringLiteral("DATA"), date}, {QStringLiteral("OPERA"), entry ? QStringLiteral("E") : QStringLiteral("S")},
                             {QStringLiteral("CODIG"), code13(product)}, {QStringLiteral("DESCR"), kProducts[product % kProducts.size()]},
                             {QStringLiteral("QUANT"), quantity}, {QStringLiteral("UNITA"), unit}, {QStringLiteral("UNI"), QStringLiteral("UN")},
                             {QStringLiteral("TOTAL"), total}, {QStringLiteral("CHAV"), QString::number(key).rightJustified(7, u'0')},
                             {QStringLiteral("CODFOR"), who[QStringLiteral("CODIGO")]},
                             {QStringLiteral("NOMFOR"), who[QStringLiteral("COMERC")].toText().left(42)},
                             {QStringLiteral("CGC"), who[QStringLiteral("CGC")]}, {QStringLiteral("VENDA"), unit},
                             {QStringLiteral("CFOP"), entry ? QStringLiteral("1102") : QStringLiteral("5102")},
                             {QStringLiteral("CODIC"), QStringLiteral("0")}, {QStringLiteral("CST"), QStringLiteral("000")}},
                            key % 41 == 0);
            }
            Row header = {{QStringLiteral("NR_NF"), six(number)}, {QStringLiteral("CODIGO"), who[QStringLiteral("CODIGO")]},
                          {QStringLiteral("FIRMA"), who[QStringLiteral("COMERC")].toText().left(45)},
                          {QStringLiteral("CGC1"), who[QStringLiteral("CGC")]}, {QStringLiteral("DTENT"), date},
                          {QStringLiteral("DTEMI"), date}, {QStringLiteral("TOTAL"), invoiceTotal}};
            if (!entry) {
                header.insert(QStringLiteral("DUPLI"), six(number));
                header.insert(QStringLiteral("SERIE"), QStringLiteral("001"));
                header.insert(QStringLiteral("UF"), who[QStringLiteral("UF")]);
                header.insert(QStringLiteral("MODELO"), QStringLiteral("55"));
                header.insert(QStringLiteral("ESPE"), QStringLiteral("N.F."));
                header.insert(QStringLiteral("TPRODU"), invoiceTotal);
                header.insert(QStringLiteral("VR_CONT"), invoiceTotal);
                // Older invoices carry their authorisation protocol; recent ones still lack it.
                if (k < count - 8)
                    header.insert(QStringLiteral("PROTO"),
                                  QStringLiteral("1272400%1 - %2 10:15:00").arg(number, 8, 10, QLatin1Char('0')).arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
            }
            headers.add(header);
        }
    };
    invoices(entries, entryItems, kEntryInvoices, 1000, true);
    invoices(exits, exitItems, kExitInvoices, 0, false);
    entries.write();
    entryItems.write();
    exits.write();
    exitItems.write();
    filanca.write();

    TableWriter paises(folder, QStringLiteral("PAISES"), QStringLiteral("CPAIS C5, NPAIS C50"));
    const QStringList countries = {QStringLiteral("1058:BRASIL"), QStringLiteral("0639:ARGENTINA"), QStringLiteral("5860:PARAGUAI"),
                                   QStringLiteral("8451:URUGUAI"), QStringLiteral("6076:PORTUGAL"), QStringLiteral("1600:CHINA, REPÚBLICA POPULAR")};
    for (const auto& c : countries)
        paises.add({{QStringLiteral("CPAIS"), c.section(u':', 0, 0)}, {QStringLiteral("NPAIS"), c.section(u':', 1)}});
    paises.write();

    TableWriter costs(folder, QStringLiteral("PLNCUSTO"),
                      QStringLiteral("NOTA C9, DLANC D, COD_FOR N6, COD_PROD C13, DT_ENT D, V_OPER N10, ") +
                          numbers(QStringLiteral("N14.2"),
                                  {QStringLiteral("VRUNIT"), QStringLiteral("QTDE_ENT"), QStringLiteral("C_ANT"), QStringLiteral("EST_ANT"),
                                   QStringLiteral("EST_ATUAL"), QStringLiteral("BVICMS"), QStringLiteral("BC_ICMS"), QStringLiteral("ALIQ_ICMS"),
                                   QStringLiteral("VLR_ICMS"), QStringLiteral("FR_VALOR"), QStringLiteral("FR_ALIQ"), QStringLiteral("FR_ICMS"),
                                   QStringLiteral("FR_CALC"), QStringLiteral("ST_MVA"), QStringLiteral("ST_BASE"), QStringLiteral("ST_ICMS"),
                                   QStringLiteral("ST_VLR"), QStringLiteral("IPI_BASE"), QStringLiteral("IPI_ALIQ"), QStringLiteral("IPI_VLR"),
                                   QStringLiteral("PERC_RED"), QStringLiteral("VLR_OUTRA"), QStringLiteral("VLR_ISENT"), QStringLiteral("VLR_DESP"),
                                   QStringLiteral("VLR_SEG"), QStringLiteral("VLR_DESC"), QStringLiteral("CUSTO_T"), QStringLiteral("CUSTO_U"),
                                   QStringLiteral("CUSTO_M")}));
    for (int i = 1; i <= 12; ++i)
        costs.add({{QStringLiteral("NOTA"), QString::number(1000 + i)}, {QStringLiteral("DLANC"), QDate(2024, 3, 1)},
                   {QStringLiteral("COD_FOR"), 1 + i % kSupplierCount}, {QStringLiteral("COD_PROD"), code13(i * 3)},
                   {QStringLiteral("DT_ENT"), QDate(2024, 2, i)}, {QStringLiteral("V_OPER"), i},
                   {QStringLiteral("VRUNIT"), price(i * 3)}, {QStringLiteral("QTDE_ENT"), 12},
                   {QStringLiteral("CUSTO_T"), (price(i * 3) * Decimal::fromInt(12)).rounded(2)},
                   {QStringLiteral("CUSTO_U"), price(i * 3)}, {QStringLiteral("CUSTO_M"), price(i * 3)}});
    costs.write();
}

void writeInventoryBook(const QString& folder) {
    TableWriter book(folder, QStringLiteral("LIVRO"), QStringLiteral("DISC C6, DESCR C40"));
    TableWriter inventory(folder, QStringLiteral("arq_inv"), QStringLiteral("DISC C6, CODIN C6, CODIG C13, DESCR C60, QUANT N14.4, VALOR N14.2"));
    for (int d = 1; d <= 25; ++d) {
        book.add({{QStringLiteral("DISC"), six(d * 4)}, {QStringLiteral("DESCR"), QStringLiteral("DISCRIMINAÇÃO %1").arg(d)}});
        for (int j = 0; j < 2; ++j)
            inventory.add({{QStringLiteral("DISC"), six(d * 4)}, {QStringLiteral("CODIN"), QString::number(100 - d)},
                           {QStringLiteral("CODIG"), code13(d * 2 + j)}, {QStringLiteral("DESCR"), kProducts[(d + j) % kProducts.size()]},
                           {QStringLiteral("QUANT"), d + j}, {QStringLiteral("VALOR"), price(d)}});
    }
    book.write();
    inventory.write();
}

void writePayroll(const QString& tabFolder, const QString& companyFolder) {
    TableWriter companies(tabFolder, QStringLiteral("fptabemp"), QStringLiteral("CODIGO C3, NOME C60, CGC C14"));
    companies.add({{QStringLiteral("CODIGO"), QStringLiteral("001")}, {QStringLiteral("NOME"), QStringLiteral("PADARIA PÃO DOURADO LTDA")},
                   {QStringLiteral("CGC"), QStringLiteral("12345678000195")}});
    companies.add({{QStringLiteral("CODIGO"), QStringLiteral("002")}, {QStringLiteral("NOME"), QStringLiteral("CONSTRUÇÕES ALVORADA")},
                   {QStringLiteral("CGC"), QStringLiteral("123456789012")}});
    companies.write();
    TableWriter employees(companyFolder, QStringLiteral("fpfuc001"), QStringLiteral("CODIGO C5, NOME C60, DTADIM C8, DTNASC C8, DTDEMI C8"));
    TableWriter documents(companyFolder, QStringLiteral("fpfuc002"),
                          QStringLiteral("CODIGO C5, CPF C11, PIS C11, BCPGTO C3, AGPGTO C6, CTPGTO C14"));
    TableWriter pay(companyFolder, QStringLiteral("fpfucsal"), QStringLiteral("CODIGO C5, MESREF C6, TOTPRO N12.2"));
    for (int e = 1; e <= 12; ++e) {
        const QString code = six(e).right(5);
        employees.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("NOME"), QString(kNames[e % kNames.size()] + QStringLiteral(" %1").arg(e))},
                       {QStringLiteral("DTADIM"), QStringLiteral("2018%1%2").arg(1 + e % 12, 2, 10, QLatin1Char('0')).arg(10)},
                       {QStringLiteral("DTNASC"), QStringLiteral("19%1%2").arg(70 + e).arg(QStringLiteral("0315"))},
                       {QStringLiteral("DTDEMI"), e % 6 == 0 ? QStringLiteral("20230131") : QString()}});
        documents.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("CPF"), QStringLiteral("%1").arg(11122233300 + e * 101)},
                       {QStringLiteral("PIS"), QStringLiteral("%1").arg(12011122233 + e * 7)}, {QStringLiteral("BCPGTO"), QStringLiteral("001")},
                       {QStringLiteral("AGPGTO"), e % 2 ? QStringLiteral("1234-5") : QStringLiteral("4321")},
                       {QStringLiteral("CTPGTO"), QStringLiteral("%1-%2").arg(10000 + e).arg(e % 10)}});
        for (int m = 1; m <= 3; ++m)
            pay.add({{QStringLiteral("CODIGO"), code}, {QStringLiteral("MESREF"), QStringLiteral("20240%1").arg(m)},
                     {QStringLiteral("TOTPRO"), Decimal(150000 + e * 1234 + m * 10, 2)}});
    }
    employees.write();
    documents.write();
    pay.write();
}

void writeBenefitWorkTable(const QString& folder) {
    TableWriter work(folder, QStringLiteral("bem_lancamentos"),
                     QStringLiteral("COD_FUN C5, T_INSC C1, CNPJ_CEI C14, CNO C12, D_ADMISSAO D, CPF_TRAB C11, PIS_FASEP C11, "
                                    "NOME C80, NOME_MAE C80, D_NASC D, T_ADESAO C1, D_ACORDO D, PERC_REDU C2, DIAS_DUR C2, "
                                    "COD_BANCO C3, AG_BANCO C4, DV_AG_BANC C1, CONTA_BANC C12, DV_CT_BANC C1, T_CONTA C1, "
                                    "ULT_SAL C10, PEN_SAL C10, AT_SAL C10, SELECAO C1"));
    work.write();
}

void writeTirkProducts(const QString& folder) {
    TableWriter produto(folder, QStringLiteral("produto"),
                        QStringLiteral("CPRODUTO N8, PRODUTO C60, UNIDADE C3, VENDA C12, COD_NCM C10, CFOP C4, CST C3, CEST C7"));
    for (int i = 0; i < 20; ++i) {
        const int code = i < 10 ? 1 + i * 9 : 900 + i;  // half known to ITENS, half new
        produto.add({{QStringLiteral("CPRODUTO"), code}, {QStringLiteral("PRODUTO"), kProducts[i % kProducts.size()]},
                     {QStringLiteral("UNIDADE"), i % 4 == 0 ? QStringLiteral("BR") : QStringLiteral("UN")},
                     {QStringLiteral("VENDA"), price(code).toString(u',')}, {QStringLiteral("COD_NCM"), QStringLiteral("21069090")},
                     {QStringLiteral("CFOP"), QStringLiteral("5405")}, {QStringLiteral("CST"), QStringLiteral("060")},
                     {QStringLiteral("CEST"), QStringLiteral("1700700")}});
    }
    produto.write();
}

QString makeFolder(const QDir& root, const QString& relative) {
    if (!root.mkpath(relative)) throw Error(QStringLiteral("could not create the folder %1").arg(root.filePath(relative)));
    return root.filePath(relative);
}

}  // namespace

void writeDbfTables(const QString& driveRoot) {
    const QDir root(driveRoot);
    writeStock(makeFolder(root, QStringLiteral("KQ/ESTOQUE")));
    writeInventoryBook(makeFolder(root, QStringLiteral("KQ/orbel")));
    writePayroll(makeFolder(root, QStringLiteral("KQ/rhx/TAB")), makeFolder(root, QStringLiteral("KQ/rhx/001")));
    writeBenefitWorkTable(makeFolder(root, QStringLiteral("KQ")));
    writeTirkProducts(makeFolder(root, QStringLiteral("KQ/TIRK")));
}

}  // namespace kq::demo
