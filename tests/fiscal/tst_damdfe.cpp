/*
 * Builds an authorised MDF-e from a fixed issuer and trip, then checks the DAMDFE data read from
 * it field by field and the PDF written from that data. authorised() builds the manifest with
 * buildMdfe and wraps it in a hand-made authorisation protocol through mdfeProc. damdfeData reads
 * that proc, and writeDamdfeFile draws the PDF. The PdfProbe helpers read it back: barcodes
 * decoded from the first sheet, sheet and picture counts, and the page text. The PDF test is
 * skipped when the poppler or zbar programs are missing.
 */
#include "PdfProbe.h"
#include "base/Error.h"
#include "dfe/MdfeBuilder.h"
#include "dfe/MdfeSend.h"
#include "fiscal/DamdfeData.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
namespace pdf = kq::test::pdf;

namespace {

const QString kCnpj = QStringLiteral("12345678000195");

// The n-th NF-e key of the fixture, 44 digits.
QString nfeKey(int n) { return QStringLiteral("35261298765432000198550010%1").arg(n, 18, 10, QLatin1Char('0')); }

MdfeIssuer issuer() {
    MdfeIssuer i;
    i.cnpj = kCnpj;
    i.stateRegistration = QStringLiteral("0623079040081");
    i.name = QStringLiteral("TRANSPORTES ACÁCIA LTDA");
    i.street = QStringLiteral("RUA DAS ACACIAS");
    i.number = QStringLiteral("10");
    i.district = QStringLiteral("CENTRO");
    i.cityCode = QStringLiteral("3106200");
    i.cityName = QStringLiteral("BELO HORIZONTE");
    i.state = QStringLiteral("MG");
    i.postalCode = QStringLiteral("30110000");
    return i;
}

// A trip to two cities with `keys` NF-e; typed one after another, so the last one typed stands first.
MdfeTripEntry trip(int keys) {
    MdfeTripEntry t;
    t.number = QStringLiteral("77");
    t.startState = QStringLiteral("MG");
    t.endState = QStringLiteral("SP");
    t.plate = QStringLiteral("ABC1D23");
    t.tare = QStringLiteral("8000");
    t.capacityKg = QStringLiteral("15000");
    t.capacityM3 = QStringLiteral("60");
    t.vehicleState = QStringLiteral("MG");
    t.driverName = QStringLiteral("JOSÉ DA SILVA");
    t.driverCpf = QStringLiteral("12345678909");
    t.loadCityCode = QStringLiteral("3106200");
    t.loadCityName = QStringLiteral("BELO HORIZONTE");
    t.route = QStringLiteral("MG,RJ,SP");
    // Value and weight are formatted with the default locale, the form the trip entry holds them
    // in; their printed form is checked in readFromManifest.
    t.cargoValue = QLocale().toString(1234.5, 'f', 2);
    t.cargoWeight = QLocale().toString(1.5, 'f', 1);
    // Odd keys go to São Paulo and even keys to Rio de Janeiro, so with 3 keys, 01 and 03 are in
    // SP and 02 is in RJ.
    for (int n = 1; n <= keys; ++n)
        t.keys.add(n % 2 ? MdfeKeyRow{QStringLiteral("3550308"), QStringLiteral("SAO PAULO"), nfeKey(n)}
                         : MdfeKeyRow{QStringLiteral("3304557"), QStringLiteral("RIO DE JANEIRO"), nfeKey(n)});
    return t;
}

// A built manifest together with its authorised proc XML.
struct Authorised {
    MdfeDocument document;
    QByteArray proc;
};

Authorised authorised(int keys, Environment environment) {
    Authorised a;
    // Issued at a fixed time, so the printed emission time is the same on every run.
    a.document = buildMdfe(issuer(), trip(keys), environment, QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5)));
    // A hand-made authorisation answer that carries the built key, plus the protocol number and
    // receipt time readFromManifest expects.
    const QByteArray protocol = "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>T</verAplic><chMDFe>" +
                                a.document.key.toUtf8() + "</chMDFe><dhRecbto>2026-12-17T09:31:00-03:00</dhRecbto>"
                                "<nProt>931260000000123</nProt><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e"
                                "</xMotivo></infProt></protMDFe>";
    a.proc = mdfeProc(a.document.xml, protocol);
    return a;
}

}  // namespace

// The DAMDFE: what it reads from an authorised manifest, and the PDF it draws, read back by poppler and
// zbar as a reader of the paper would.
class TestDamdfe : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // Each printed value from the manifest, as printed.
    void readFromManifest_data() {
        // Three keys, so both cities appear and São Paulo lists two documents.
        const Authorised a = authorised(3, Environment::Homologation);
        const kq::reports::DamdfeData d = kq::fiscal::damdfeData(a.proc, QStringLiteral("logo.bmp"));
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key") << d.key << a.document.key;
        QTest::newRow("QR code") << d.qrCode << mdfeQrCodeText(a.document.key, Environment::Homologation);
        // The protocol prints its number and then the dhRecbto time as day/month/year
        // hours:minutes:seconds.
        QTest::newRow("protocol") << d.protocol << "931260000000123 17/12/2026 09:31:00";
        QTest::newRow("issuer") << d.issuerName << "TRANSPORTES ACÁCIA LTDA";
        QTest::newRow("issuer address") << d.issuerAddress << "RUA DAS ACACIAS, 10 - CENTRO";
        QTest::newRow("issuer city") << d.issuerCity << "BELO HORIZONTE - MG   CEP: 30110000";
        QTest::newRow("model series number") << d.model + u'/' + d.series + u'/' + d.number << "58/1/77";
        QTest::newRow("emitted") << d.emittedAt << "17/12/2026 09:30:05";
        QTest::newRow("states") << d.startState + u'>' + d.endState << "MG>SP";
        QTest::newRow("route") << d.route.join(u',') << "MG,RJ,SP";
        QTest::newRow("loading") << d.loadingCities << "3106200 - BELO HORIZONTE";
        QTest::newRow("vehicle") << d.vehiclePlate + u'/' + d.vehicleState + u'/' + d.rntrc << "ABC1D23/MG/00000000";
        QTest::newRow("driver") << d.drivers.value(0).name + u'/' + d.drivers.value(0).cpf << "JOSÉ DA SILVA/12345678909";
        // Typed SP 01, RJ 02, SP 03, each ahead of the one before: the cities stand RJ, SP, each listing all of
        // its keys in the grid's order.
        QStringList documents;
        for (const auto& document : d.documents) documents << document.city + u'=' + document.key.right(2);
        QTest::newRow("documents") << documents.join(u' ')
                                   << "3304557 - RIO DE JANEIRO=02 3550308 - SAO PAULO=03 3550308 - SAO PAULO=01";
        QTest::newRow("qNFe") << d.documentCount << "3";
        QTest::newRow("vCarga") << d.cargoValue << "R$ 1.234,50";
        QTest::newRow("qCarga") << d.cargoWeight << "1,5000 TON";
        QTest::newRow("infCpl") << d.complementaryInfo << "Empresa optante pelo Simples Nacional.; Caminhao VW.";
        // homologation is compared as a number, 1 in the homologation environment.
        QTest::newRow("homologation") << QString::number(d.homologation) << "1";
        QTest::newRow("logo") << d.logoFile << "logo.bmp";
    }
    void readFromManifest() {
        QFETCH(QString, printed);
        QFETCH(QString, expected);
        QCOMPARE(printed, expected);
    }

    void notAManifest_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("NF-e") << QByteArray("<nfeProc><NFe><infNFe Id=\"NFe1\"/></NFe></nfeProc>");
        QTest::newRow("not XML") << QByteArray("MDFe");
    }
    void notAManifest() {
        QFETCH(QByteArray, xml);
        // Neither an NF-e proc nor text that isn't XML yields data; both throw kq::Error.
        QVERIFY_THROWS_EXCEPTION(kq::Error, kq::fiscal::damdfeData(xml));
    }

    // The written PDF: key barcode and QR decoded from the first sheet, the key and the values as text,
    // every document listed however many sheets it takes, the logo when there is one.
    void printed_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("homologation");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<int>("sheets");
        QTest::newRow("one NF-e, homologation") << 1 << true << false << 1;
        QTest::newRow("with logo, production") << 2 << false << true << 1;
        // Seventy keys need a second sheet for the document list.
        QTest::newRow("documents over a second sheet") << 70 << true << false << 2;
    }
    void printed() {
        QFETCH(int, keys);
        QFETCH(bool, homologation);
        QFETCH(bool, logo);
        QFETCH(int, sheets);
        if (!pdf::toolsPresent()) QSKIP("poppler-utils and zbar-tools are not installed");
        const Authorised a = authorised(keys, homologation ? Environment::Homologation : Environment::Production);
        QString logoFile;
        if (logo) {
            logoFile = dir_.filePath(QStringLiteral("logo.png"));
            // A plain 120 by 60 picture saved as PNG in the temporary folder, which pdfimages must
            // count as the one picture.
            QImage picture(120, 60, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            QVERIFY(picture.save(logoFile));
        }
        const QString file = dir_.filePath(kq::reports::damdfeFileName(a.document.key));
        kq::reports::writeDamdfeFile(kq::fiscal::damdfeData(a.proc, logoFile), file);

        // symbols() sorts its lines, so the CODE-128 key always comes before the QR-Code text.
        QCOMPARE(pdf::symbols(file, dir_.path()),
                 (QStringList{QStringLiteral("CODE-128:") + a.document.key,
                              QStringLiteral("QR-Code:") + mdfeQrCodeText(a.document.key, homologation ? Environment::Homologation
                                                                                                       : Environment::Production)}));
        // Sheets are counted as the form feeds pdftotext writes, one per sheet.
        QCOMPARE(pdf::sheets(file), sheets);
        QCOMPARE(pdf::pictures(file), logo ? 1 : 0);
        const QString text = pdf::text(file);
        // The key is expected spaced in groups of four; only its first two groups are looked for.
        QStringList expected{QStringLiteral("DAMDFE"), QStringLiteral("TRANSPORTES ACÁCIA LTDA"),
                             a.document.key.left(4) + u' ' + a.document.key.mid(4, 4), QStringLiteral("931260000000123"),
                             QStringLiteral("R$ 1.234,50"), QStringLiteral("1,5000 TON"), QStringLiteral("ABC1D23"),
                             QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("MG, RJ, SP"),
                             QStringLiteral("Empresa optante pelo Simples Nacional.")};
        // Every NF-e key must appear in full, however many sheets the list takes.
        for (int n = 1; n <= keys; ++n) expected << nfeKey(n);
        for (const QString& value : expected) QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" not in\n") + text));
        // "SEM VALOR FISCAL" must appear in homologation and never in production.
        QCOMPARE(text.contains(QStringLiteral("SEM VALOR FISCAL")), homologation);
    }
};

QTEST_MAIN(TestDamdfe)
#include "tst_damdfe.moc"
