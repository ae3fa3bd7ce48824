/*
 * Supplies fixed lists and small functions that turn an index into demo values, so the same index
 * always gives the same text, code or price. person starts from the columns every person shares
 * and adds the ones computed from n. In those, n picks the firm, the name, the state and the city
 * by cycling through their lists, and the supplier flag chooses between firm and personal names
 * and shifts the tax-number index.
 */
#include "demo/DemoSamples.h"

#include <QDate>

namespace kq::demo::sample {

namespace {

const QStringList kFirms = {QStringLiteral("DISTRIBUIDORA SÃO JOÃO LTDA"), QStringLiteral("COMÉRCIO DE ALIMENTOS IPÊ"),
                            QStringLiteral("ATACADÃO DO NORDESTE"), QStringLiteral("PANIFICADORA ESPERANÇA"),
                            QStringLiteral("MERCEARIA CORAÇÃO DE MARIA")};
const QStringList kCities = {QStringLiteral("SÃO PAULO"), QStringLiteral("MACEIÓ"), QStringLiteral("GOIÂNIA"),
                             QStringLiteral("BELÉM"), QStringLiteral("FLORIANÓPOLIS")};
const QStringList kUfs = {QStringLiteral("SP"), QStringLiteral("AL"), QStringLiteral("GO"), QStringLiteral("PA"), QStringLiteral("SC")};

// Columns every person row has alike.
const Row kPersonConstants = {{QStringLiteral("ENDERECO"), QStringLiteral("RUA DAS ACÁCIAS")},
                              {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
                              {QStringLiteral("IESTA"), QStringLiteral("ISENTO")},
                              {QStringLiteral("DESDE"), QDate(1900, 1, 1)},
                              {QStringLiteral("PAIS"), QStringLiteral("55")},
                              {QStringLiteral("CODMU"), QStringLiteral("2704302")}};

}  // namespace

const QStringList kProducts = {
    QStringLiteral("AÇÚCAR CRISTAL 5KG"),   QStringLiteral("FEIJÃO CARIOCA 1KG"),   QStringLiteral("ARROZ AGULHINHA 5KG"),
    QStringLiteral("CAFÉ TORRADO 500G"),    QStringLiteral("ÓLEO DE SOJA 900ML"),   QStringLiteral("MACARRÃO ESPAGUETE"),
    QStringLiteral("SABÃO EM PÓ 1KG"),      QStringLiteral("LEITE CONDENSADO"),     QStringLiteral("PÃO DE FORMA"),
    QStringLiteral("FARINHA DE MANDIOCA"),  QStringLiteral("ÁGUA MINERAL 1,5L"),    QStringLiteral("SUCO DE MARACUJÁ"),
};
const QStringList kNames = {QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("MARIA APARECIDA JOÃO"),
                            QStringLiteral("ANTÔNIO GONÇALVES"), QStringLiteral("ADRIANA MONTEIRO"),
                            QStringLiteral("JOÃO BATISTA ARAÚJO"), QStringLiteral("LÚCIA HELENA SÁ")};

// For example, code13(3) gives twelve spaces followed by "3". Longer numbers are not cut.
QString code13(int n) { return QString::number(n).rightJustified(13, u' '); }
// For example, six(42) gives "000042".
QString six(int n) { return QString::number(n).rightJustified(6, u'0'); }
// Example: n = 1 gives "11.107.201/0001-11", and n = 20 gives "30.240.220/0001-30". The second
// group is 100 + (n * 7) % 900, so it always has three digits, and the last group, n % 90 + 10,
// always has two.
QString cnpj(int n) { return QStringLiteral("%1.%2.%3/0001-%4").arg(10 + n, 2).arg(100 + n * 7 % 900, 3).arg(200 + n, 3).arg(n % 90 + 10, 2); }
// The integer is 199 + (product * 137) % 9000, so it lies between 199 and 9198; product 1 gives
// 336.
Decimal price(int product) { return Decimal(199 + product * 137 % 9000, 2); }

Row person(int n, bool supplier) {
    // Firms, states and cities cycle every 5 values of n, and names every 6.
    const int k = n % kFirms.size();
    const QString& name = kNames[n % kNames.size()];
    Row row = kPersonConstants;
    // For n = 1: CODIGO is "00001", the last five of six(1). A supplier's COMERC is the firm plus
    // " 1", and its FANTASI is the firm's first two words. A customer gets the name and its first
    // word. Customers use cnpj(50 + n), so for n below 50 their tax numbers differ from the
    // suppliers'. CEP pads n to three digits, as in "57000-001". DTNAS keeps the day at 1 to 28,
    // so every month is valid.
    const Row varying = {{QStringLiteral("CODIGO"), six(n).right(5)},
                {QStringLiteral("COMERC"), supplier ? QString(kFirms[k] + QStringLiteral(" %1").arg(n)) : name},
                {QStringLiteral("FANTASI"), supplier ? kFirms[k].section(u' ', 0, 1) : name.section(u' ', 0, 0)},
                {QStringLiteral("NUMERO"), QString::number(10 + n)},
                {QStringLiteral("CEP"), QStringLiteral("57000-%1").arg(n, 3, 10, QLatin1Char('0'))},
                {QStringLiteral("UF"), kUfs[n % kUfs.size()]},
                {QStringLiteral("MUN"), kCities[n % kCities.size()]},
                {QStringLiteral("CGC"), cnpj(supplier ? n : 50 + n)},
                {QStringLiteral("FONE"), QStringLiteral("(82) 3333-%1").arg(1000 + n)},
                {QStringLiteral("EMAIL"), QStringLiteral("contato%1@exemplo.com.br").arg(n)},
                         {QStringLiteral("DTNAS"), QDate(1970 + n % 30, 1 + n % 12, 1 + n % 28)}};
    row.insert(varying);
    return row;
}

}  // namespace kq::demo::sample
