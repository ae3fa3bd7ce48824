/*
 * Tests the MDF-e builder: its access key, the split of a route into states, the table pairing
 * unloading cities with document keys, the XML built from an issuer and a trip, and the errors on
 * fields that do not convert. A shared issuer and trip are changed one field per row, built at one
 * fixed instant, and read back by element name with texts(). Built manifests are also signed with
 * a test-PKI certificate, checked against the published schemas and, where the tool is installed,
 * verified with xmlsec1.
 */
#include "TestPaths.h"
#include "TestPki.h"
#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/MdfeBuilder.h"
#include "dfe/MdfeValidation.h"
#include "dfe/SignEnveloped.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace kq::dfe;

namespace {

// Three distinct document keys that the trips attach to unloading cities.
const QString kKeyA = QStringLiteral("31261212345678000195550010000000071000000014");
const QString kKeyB = QStringLiteral("31261212345678000195550010000000081000000010");
const QString kKeyC = QStringLiteral("31261212345678000195550010000000091000000015");

MdfeIssuer demoIssuer() {
    MdfeIssuer i;
    i.cnpj = QStringLiteral("12345678000195");
    i.stateRegistration = QStringLiteral("0012345670011");
    i.name = QStringLiteral("EMPRESA TESTE LTDA");
    i.tradeName = QStringLiteral("EMPRESA TESTE");
    i.street = QStringLiteral("RUA DAS ACÁCIAS");
    i.number = QStringLiteral("10");
    i.district = QStringLiteral("CENTRO");
    i.cityCode = QStringLiteral("3106200");
    i.cityName = QStringLiteral("BELO HORIZONTE");
    i.state = QStringLiteral("MG");
    i.phone = QStringLiteral("3133334444");
    i.postalCode = QStringLiteral("30110000");
    return i;
}

MdfeTripEntry demoTrip() {
    MdfeTripEntry t;
    t.number = QStringLiteral("7");
    t.startState = QStringLiteral("MG");
    t.endState = QStringLiteral("RJ");
    t.plate = QStringLiteral("ABC1234");
    t.tare = QStringLiteral("8000");
    t.capacityKg = QStringLiteral("15000");
    t.capacityM3 = QStringLiteral("60");
    t.bodyType = 2;
    t.vehicleState = QStringLiteral("MG");
    t.driverName = QStringLiteral("JOSE DA SILVA");
    t.driverCpf = QStringLiteral("12345678909");
    t.loadCityCode = QStringLiteral("3106200");
    t.loadCityName = QStringLiteral("BELO HORIZONTE");
    t.route = QStringLiteral("SP");
    t.cargoValue = QStringLiteral("1500.50");
    t.cargoWeight = QStringLiteral("2.5");
    // The demo trip starts with one unloading city holding kKeyA. Rows that add a city put kKeyB
    // beside it.
    t.keys.add({QStringLiteral("3304557"), QStringLiteral("RIO DE JANEIRO"), kKeyA});
    return t;
}

// Every build uses this one instant, three hours behind UTC, so keys and element texts can be
// compared literally.
const QDateTime kWhen(QDate(2026, 12, 16), QTime(10, 0), QTimeZone(-3 * 3600));

// The texts of every element with that local name, in document order.
QStringList texts(const QByteArray& xml, const QString& name) {
    QStringList found;
    QXmlStreamReader reader(xml);
    // A parse error ends the loop, because atEnd() is then true. What was found up to that point
    // is returned.
    while (!reader.atEnd()) {
        reader.readNext();
        // reader.name() is the local name, so prefixed elements match too. readElementText reads
        // up to the element's end tag.
        if (reader.isStartElement() && reader.name() == name) found.append(reader.readElementText());
    }
    return found;
}

QString schemaFolder() { return kq::test::sharedFile(QStringLiteral("fiscal/schemas/mdfe/PL_MDFe_300a")); }

}  // namespace

class TestMdfeBuild : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<kq::test::TestPki> pki_;
    Certificate cert_;

    // Writes the signed XML to a file and runs xmlsec1 on it against the test CA. It returns false
    // without running anything if the file cannot be written, and then output is left as it was.
    bool xmlsecVerifies(const QByteArray& signedXml, QString* output) {
        const QString path = dir_.filePath(QStringLiteral("mdfe.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        file.write(signedXml);
        file.close();
        QProcess xmlsec;
        // stdout and stderr are merged, so the failure message shows everything the tool printed.
        xmlsec.setProcessChannelMode(QProcess::MergedChannels);
        // --id-attr:Id tells xmlsec1 that the Id attribute on infMDFe is an identifier, so the
        // signature's reference to it can resolve.
        xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"),
                                                 pki_->caCertificatePem(), QStringLiteral("--id-attr:Id"),
                                                 QStringLiteral("infMDFe"), path});
        xmlsec.waitForFinished(30000);
        *output = QString::fromLocal8Bit(xmlsec.readAll());
        // Only a normal exit with code 0 counts as verified.
        return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        // Pins the default locale to C, so number text that follows the default locale does not
        // depend on the machine running the test.
        QLocale::setDefault(QLocale::c());
        pki_ = std::make_unique<kq::test::TestPki>(dir_.path());
        kq::test::TestPki::Client client;
        client.fileName = QStringLiteral("a1.pfx");
        client.companyName = QStringLiteral("EMPRESA TESTE LTDA");
        client.cnpj = QStringLiteral("12345678000195");
        // The signing certificate is read from a PKI-issued file once for the whole case.
        cert_ = Certificate::fromPkcs12File(pki_->makeClient(client), client.password);
    }

    void accessKey_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("key");
        QTest::newRow("manifest 7") << 7 << QStringLiteral("12345678000195")
                                    << QStringLiteral("31261212345678000195580010000000071000000014");
        QTest::newRow("manifest 0, digit 3") << 0 << QStringLiteral("12345678000195")
                                             << QStringLiteral("31261212345678000195580010000000001000000013");
        QTest::newRow("short CNPJ padded") << 7 << QStringLiteral("2345678000195")
                                           << QStringLiteral("31261202345678000195580010000000071000000014");
    }
    void accessKey() {
        QFETCH(int, number);
        QFETCH(QString, cnpj);
        QFETCH(QString, key);
        // Every row uses the same arguments except the CNPJ and the number.
        const QString built = mdfeAccessKey(31, QDate(2026, 12, 16), cnpj, 1, number, 1, 1);
        // The first 43 characters are always compared. The whole key is compared only for
        // 14-character CNPJs, so the padded row does not check the last character.
        QCOMPARE(built.left(43), key.left(43));
        if (cnpj.size() == 14) QCOMPARE(built, key);
    }

    void routeSplit_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("three") << QStringLiteral("MG,SP,RJ") << QStringList{"MG", "SP", "RJ"};
        QTest::newRow("two") << QStringLiteral("MG,SP") << QStringList{"MG", "SP"};
        // Pieces are kept in place even when empty. Only a trailing comma drops its empty piece,
        // as "MG,SP," shows against ",SP".
        QTest::newRow("empty piece kept") << QStringLiteral("MG,,SP") << QStringList{"MG", "", "SP"};
        QTest::newRow("trailing comma") << QStringLiteral("MG,SP,") << QStringList{"MG", "SP"};
        // An empty route gives no states at all, not one empty state.
        QTest::newRow("empty route") << QString() << QStringList{};
        QTest::newRow("leading comma") << QStringLiteral(",SP") << QStringList{"", "SP"};
    }
    void routeSplit() {
        QFETCH(QString, route);
        QFETCH(QStringList, states);
        QCOMPARE(routeStates(route), states);
    }

    // Rows typed as "CODE:KEY"; a row "@n" selects grid row n before the next key.
    void keyTable_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("cities");
        QTest::addColumn<int>("refused");
        QTest::newRow("two cities, reverse order") << QStringList{"1:" + kKeyA, "2:" + kKeyB}
                                                   << QStringList{kKeyB, kKeyA} << QStringList{"2", "1"} << 0;
        // Keys are compared without case, so the second key is refused and the first spelling is
        // kept.
        QTest::newRow("same key in other case") << QStringList{"1:ab" + kKeyA, "1:AB" + kKeyA}
                                                << QStringList{"ab" + kKeyA} << QStringList{"1"} << 1;
        // A city that reappears is listed only once, and the cities keep the order "2", "1".
        QTest::newRow("one city twice is listed once") << QStringList{"1:" + kKeyA, "2:" + kKeyB, "1:" + kKeyC}
                                                       << QStringList{kKeyC, kKeyB, kKeyA} << QStringList{"2", "1"} << 0;
        QTest::newRow("inserted ahead of the selected row")
            << QStringList{"1:" + kKeyA, "2:" + kKeyB, "@1", "3:" + kKeyC} << QStringList{kKeyB, kKeyC, kKeyA}
            << QStringList{"3", "2", "1"} << 0;
    }
    void keyTable() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, cities);
        QFETCH(int, refused);
        MdfeKeyTable table;
        int refusals = 0;
        for (const QString& entry : typed) {
            if (entry.startsWith(QLatin1Char('@'))) {
                table.setCurrentRow(entry.mid(1).toInt());
                continue;
            }
            const QString code = entry.section(QLatin1Char(':'), 0, 0);
            // add() returns false when it refuses a row, and each refusal is counted against the
            // row's expected number.
            if (!table.add({code, QStringLiteral("CIDADE ") + code, entry.section(QLatin1Char(':'), 1)})) ++refusals;
        }
        QStringList gotKeys, gotCities;
        for (const auto& row : table.keys()) gotKeys.append(row.key);
        for (const auto& city : table.cities()) gotCities.append(city.cityCode);
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotCities, cities);
        QCOMPARE(refusals, refused);
    }

    // What the trip's fields give in the manifest. Each row is built and signed; then it is valid against the
    // schemas and verified by xmlsec1, or the schema check stops it naming the field the row gives.
    void builtManifest_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("refusedField");
        QTest::newRow("route MG,SP") << "route" << "MG,SP" << "UFPer" << QStringList{"MG", "SP"} << QString();
        QTest::newRow("empty route") << "route" << "" << "UFPer" << QStringList{} << QString();
        // A number that is not numeric is written as 0, and the schema check then rejects nMDF.
        QTest::newRow("number abc is 0, refused") << "number" << "abc" << "nMDF" << QStringList{"0"} << "nMDF";
        QTest::newRow("empty route piece refused") << "route" << "MG,,SP" << "UFPer" << QStringList{"MG", "", "SP"}
                                                   << "UFPer";
        QTest::newRow("CPF with its mask, refused in the road modal")
            << "cpf" << "123.456.789-09" << "CPF" << QStringList{"123.456.789-09"} << "CPF";
        // xNome occurs for both the issuer and the driver, in that order.
        QTest::newRow("driver name") << "driver" << "" << "xNome" << QStringList{"EMPRESA TESTE LTDA", "JOSE DA SILVA"} << QString();
        QTest::newRow("driver CPF") << "driver" << "" << "CPF" << QStringList{"12345678909"} << QString();
        // The added city comes before the demo city's 3304557, and qNFe counts the two keys.
        QTest::newRow("two cities, second first") << "second city" << "3550308" << "cMunDescarga"
                                                  << QStringList{"3550308", "3304557"} << QString();
        QTest::newRow("two cities count") << "second city" << "3550308" << "qNFe" << QStringList{"2"} << QString();
        // A second key for the same city still gives a single unloading element.
        QTest::newRow("same city one unloading") << "second city" << "3304557" << "cMunDescarga"
                                                 << QStringList{"3304557"} << QString();
        // A postal code with punctuation is written as eight zeros rather than refused.
        QTest::newRow("postal code not a number") << "cep" << "30.110-000" << "CEP" << QStringList{"00000000"} << QString();
        // tpCar is two digits wide: -1 gives "00" and 5 gives "05".
        QTest::newRow("no body type") << "body" << "-1" << "tpCar" << QStringList{"00"} << QString();
        QTest::newRow("sider") << "body" << "5" << "tpCar" << QStringList{"05"} << QString();
        QTest::newRow("cargo totals") << "cargo" << "" << "vCarga" << QStringList{"1500.50"} << QString();
        // The weight "2.5" is written with four decimals, as "2.5000".
        QTest::newRow("cargo weight") << "cargo" << "" << "qCarga" << QStringList{"2.5000"} << QString();
    }
    void builtManifest() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, element);
        QFETCH(QStringList, expected);
        QFETCH(QString, refusedField);
        MdfeIssuer issuer = demoIssuer();
        MdfeTripEntry trip = demoTrip();
        if (field == "route") trip.route = value;
        if (field == "number") trip.number = value;
        // The key is added beside the demo trip's own city, so the trip then has two unloading
        // entries.
        if (field == "second city") trip.keys.add({value, QStringLiteral("OUTRA"), kKeyB});
        if (field == "cep") issuer.postalCode = value;
        if (field == "body") trip.bodyType = value.toInt();
        if (field == "cpf") trip.driverCpf = value;
        const MdfeDocument doc = buildMdfe(issuer, trip, Environment::Homologation, kWhen);
        QCOMPARE(texts(doc.xml, element), expected);

        // The text is checked before signing, so schema and xmlsec1 failures come only after the
        // element checks pass.
        const QByteArray signedXml = signEnveloped(doc.xml, doc.id, cert_);
        const QString folder = schemaFolder();
        // An empty folder path means the schemas were not found beside the project. The schema and
        // signature checks are then skipped.
        if (folder.isEmpty()) QSKIP("the published schemas are not beside the project");
        try {
            validateMdfe(folder, doc, signedXml);
            // A row that names a refused field fails if validation lets the manifest through.
            QVERIFY2(refusedField.isEmpty(), "the schema check let the manifest through");
        } catch (const kq::Error& e) {
            // The error must name the refused field as "campo <element>".
            QVERIFY2(!refusedField.isEmpty() && e.message().contains(QStringLiteral("campo ") + refusedField),
                     qPrintable(e.message()));
            // A refused manifest is not sent to xmlsec1.
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty()) QSKIP("xmlsec1 is not installed");
        QString output;
        QVERIFY2(xmlsecVerifies(signedXml, &output), qPrintable(output));
    }

    void keyAndQrCode() {
        const MdfeDocument doc = buildMdfe(demoIssuer(), demoTrip(), Environment::Production, kWhen);
        // The same key as the "manifest 7" row of accessKey. The production environment does not
        // change it.
        QCOMPARE(doc.key, QStringLiteral("31261212345678000195580010000000071000000014"));
        QCOMPARE(doc.id, QStringLiteral("MDFe") + doc.key);
        // cDV matches the key's last character, and cMDF is the code written in the key, padded to
        // eight digits.
        QCOMPARE(texts(doc.xml, QStringLiteral("cDV")), QStringList{"4"});
        QCOMPARE(texts(doc.xml, QStringLiteral("cMDF")), QStringList{"00000001"});
        // The QR code address carries the key and tpAmb=1 for production.
        QCOMPARE(texts(doc.xml, QStringLiteral("qrCodMDFe")),
                 QStringList{"https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + doc.key + "&tpAmb=1"});
    }

    // A number that does not convert stops the build, naming the caption and the text.
    void conversionError_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("tare") << "tare" << "TARA VEICULO.:";
        QTest::newRow("loading city") << "load" << "CID. CARGA";
        QTest::newRow("issuer city") << "issuer city" << "Código da cidade";
        QTest::newRow("unloading city") << "unload" << "COD. CIDADE.:";
        QTest::newRow("cargo value") << "value" << "VLR. TOTAL CARGA";
        QTest::newRow("cargo weight") << "weight" << "PESO TOTAL CARGA";
    }
    void conversionError() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        MdfeIssuer issuer = demoIssuer();
        MdfeTripEntry trip = demoTrip();
        // "x1" is not a number, so one bad field is enough to stop the build.
        const QString bad = QStringLiteral("x1");
        if (field == "tare") trip.tare = bad;
        if (field == "load") trip.loadCityCode = bad;
        if (field == "issuer city") issuer.cityCode = bad;
        // The bad city code goes into a second unloading entry, next to the valid demo city.
        if (field == "unload") trip.keys.add({bad, QStringLiteral("OUTRA"), kKeyB});
        if (field == "value") trip.cargoValue = bad;
        if (field == "weight") trip.cargoWeight = bad;
        try {
            buildMdfe(issuer, trip, Environment::Homologation, kWhen);
            QFAIL("the build went on");
        } catch (const kq::Error& e) {
            // The message must show both the screen caption of the field and the text that failed
            // to convert.
            QVERIFY2(e.message().contains(caption) && e.message().contains(bad), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMdfeBuild)
#include "tst_mdfe_build.moc"
