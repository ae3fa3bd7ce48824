/*
 * Tests that the status-service requests built for each document kind pass their published schema.
 * They also check that altered requests give one SchemaError per offending element, in document
 * order, and that formatSchemaError turns an error into the alert line. A truncated document must
 * give a single error, and a missing schema file must raise a kq::Error that names the file. Each
 * test gets its folder from folderFor and skips when that folder is empty, so the suite still runs
 * where the schemas are absent.
 */
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/SchemaValidator.h"
#include "dfe/StatusService.h"

#include <QtTest>

using namespace kq::dfe;

namespace {
// Alert layout as the errorsListed test checks it. For the first error, %TAGNIVEL% becomes the
// error path, %ID% becomes 1, %TAG% the element, %DESCRICAO% the schema file name and %MSG% the
// message, so the line ends with the literal period.
const QString kDefaultFormat = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
}

// Validation against the published schemas ("PathSchemas"), with the errors in the alert format.
class TestWsSchema : public QObject {
    Q_OBJECT

    QString folderFor(DocKind doc) {
        // Any kind other than CTe and MDFe falls through to the NF-e schema set.
        const QString sub = doc == DocKind::CTe    ? QStringLiteral("cte/PL_CTe_400")
                            : doc == DocKind::MDFe ? QStringLiteral("mdfe/PL_MDFe_300a")
                                                   : QStringLiteral("nfe/PL_009_V4");
        // The tests read an empty return as "schemas not present" and skip on it.
        return kq::test::sharedFile(QStringLiteral("fiscal/schemas/") + sub);
    }

private Q_SLOTS:
    void statusRequestsAreValid_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::newRow("NF-e") << DocKind::NFe;
        QTest::newRow("CT-e") << DocKind::CTe;
        QTest::newRow("MDF-e") << DocKind::MDFe;
    }
    void statusRequestsAreValid() {
        QFETCH(DocKind, doc);
        const QString folder = folderFor(doc);
        if (folder.isEmpty()) QSKIP("the published schemas are not beside the project");
        // Both environments are validated with state code 43, so a layout that differs by
        // environment is caught in either one.
        for (Environment env : {Environment::Production, Environment::Homologation}) {
            const auto errors = SchemaValidator(folder, statusSchemaFile(doc)).validate(statusRequest(doc, env, 43));
            // value(0) yields a default SchemaError on an empty list, so the failure text can be
            // built even when the check passes.
            QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).message));
        }
    }

    void errorsListed_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QStringList>("elements");
        // QByteArray::replace changes every occurrence, and the test first verifies that each
        // "from" is present so no row passes vacuously.
        QTest::newRow("wrong fixed value") << QByteArray("STATUS") << QByteArray("OUTRO") << QStringList{"xServ"};
        QTest::newRow("state code out of list") << QByteArray("<cUF>35</cUF>") << QByteArray("<cUF>99</cUF>") << QStringList{"cUF"};
        // Relies on tpAmb being immediately followed by cUF in the generated request; two
        // corrupted elements must yield two errors in that order.
        QTest::newRow("two errors") << QByteArray("<tpAmb>2</tpAmb><cUF>35</cUF>") << QByteArray("<tpAmb>3</tpAmb><cUF>AB</cUF>")
                                    << QStringList{"tpAmb", "cUF"};
        // Deleting tpAmb is expected to be reported on cUF, the element that then stands where
        // tpAmb was due.
        QTest::newRow("missing element") << QByteArray("<tpAmb>2</tpAmb>") << QByteArray() << QStringList{"cUF"};
        // With the namespace changed the root itself no longer matches, so the single error falls
        // on consStatServ.
        QTest::newRow("wrong namespace") << QByteArray("http://www.portalfiscal.inf.br/nfe") << QByteArray("urn:outro")
                                         << QStringList{"consStatServ"};
    }
    void errorsListed() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, elements);
        const QString folder = folderFor(DocKind::NFe);
        if (folder.isEmpty()) QSKIP("the published schemas are not beside the project");
        // Homologation with state 35 produces the <tpAmb>2</tpAmb><cUF>35</cUF> text the rows
        // search for.
        QByteArray xml = statusRequest(DocKind::NFe, Environment::Homologation, 35);
        QVERIFY(xml.contains(from));
        xml.replace(from, to);
        const auto errors = SchemaValidator(folder, QStringLiteral("consStatServ_v4.00.xsd")).validate(xml);
        QStringList seen;
        for (const SchemaError& e : errors) {
            seen << e.element;
            QVERIFY(!e.message.isEmpty());
            QVERIFY(e.line >= 1);
            // Every path must begin at the root element, which the formatted TAG: prefix below
            // depends on.
            QVERIFY(e.path.startsWith(QStringLiteral("consStatServ")));
        }
        // Compared as ordered lists, so an extra, missing or reordered error fails the row.
        QCOMPARE(seen, elements);
        const QString line = formatSchemaError(kDefaultFormat, errors.first(), QStringLiteral("consStatServ_v4.00.xsd"));
        QVERIFY2(line.startsWith(QStringLiteral("TAG:") + errors.first().path + QStringLiteral(" ID:1/") + elements.first() +
                                 QStringLiteral("(consStatServ_v4.00.xsd) - ")),
                 qPrintable(line));
        QVERIFY(line.endsWith(QLatin1Char('.')));
    }

    // A document cut off inside two open elements must collapse into one well-formedness error,
    // not one per unclosed tag.
    void notWellFormedIsOneError() {
        const QString folder = folderFor(DocKind::NFe);
        if (folder.isEmpty()) QSKIP("the published schemas are not beside the project");
        const auto errors = SchemaValidator(folder, QStringLiteral("consStatServ_v4.00.xsd")).validate("<consStatServ><tpAmb>");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().message.startsWith(QStringLiteral("XML mal formado")));
    }

    // Needs no schema folder, so it never skips; the thrown message must name both the file and
    // the folder phrase.
    void missingSchemaFileNamed() {
        try {
            SchemaValidator(QStringLiteral("/pasta/que/nao/existe"), QStringLiteral("consStatServ_v4.00.xsd")).validate("<a/>");
            QFAIL("validated without a schema");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("consStatServ_v4.00.xsd")) && e.message().contains(QStringLiteral("pasta de schemas")),
                     qPrintable(e.message()));
        }
    }
};

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is defined
// in this .cpp.
QTEST_GUILESS_MAIN(TestWsSchema)
#include "tst_ws_schema.moc"
