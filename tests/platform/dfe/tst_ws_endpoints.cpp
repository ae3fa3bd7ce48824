/*
 * Checks the table that maps a document kind, service, state and environment to an authority, a
 * URL and a SOAP action. The tests cover the table built into the program, its lookup errors, a
 * replacement file in a given folder, malformed files, and the built-in addresses against a
 * published reference list. Every test calls EndpointTable::load, either with an empty folder for
 * the built-in table or with a temporary folder holding a file named EndpointTable::kFileName.
 * Environment 1 stands for production and 2 for homologation, as the reference-list mapping and
 * the Homologation lookup of the small table show.
 */
#include "TestFiles.h"
#include "TestPaths.h"
#include "base/Error.h"
#include "dfe/EndpointTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq::dfe;
using kq::test::writeFile;

namespace {
// A minimal table file with one revision, state, operation and address row. %1 takes the revision.
// Its one address, for the NFe status service in SP under environment 2, is what
// fileBesideTheProgram looks for to tell whether the file won.
const QByteArray kSmallTable =
    "revision;%1\n"
    "state;SP;35;SP;SP;SP;SVRS\n"
    "operation;NFe;NFeStatusServico4;http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4;nfeStatusServicoNF\n"
    "address;NFe;NFeStatusServico4;SP;2;https://novo.exemplo.gov.br/status\n";
}  // namespace

class TestWsEndpoints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInTable_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("env");
        QTest::addColumn<QString>("authority");
        QTest::addColumn<QString>("urlStart");
        QTest::addColumn<QString>("action");
        // In each row the expected action is the WSDL namespace, a slash and the operation name.
        QTest::newRow("NF-e status SP") << DocKind::NFe << "NFeStatusServico4" << "SP" << 1 << "SP" << "https://nfe.fazenda.sp.gov.br/"
                                        << "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
        // Only the scheme is checked for this address, so any HTTPS URL the table gives for SVAN
        // passes.
        QTest::newRow("NF-e event MA via SVAN") << DocKind::NFe << "NFeRecepcaoEvento4" << "MA" << 2 << "SVAN" << "https://"
                                                << "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento";
        // The state is given in lower case here, so the lookup must accept "ap" for AP. The CT-e
        // event for AP is expected at SVSP, whose URL starts like SP's own.
        QTest::newRow("CT-e event AP via SVSP") << DocKind::CTe << "CTeRecepcaoEventoV4" << "ap" << 1 << "SVSP" << "https://nfe.fazenda.sp.gov.br/"
                                                << "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4/cteRecepcaoEvento";
        QTest::newRow("MDF-e sync SP via SVRS") << DocKind::MDFe << "MDFeRecepcaoSinc" << "SP" << 2 << "SVRS" << "https://mdfe-homologacao.svrs.rs.gov.br/"
                                                << "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc/mdfeRecepcao";
    }
    void builtInTable() {
        QFETCH(DocKind, doc);
        QFETCH(QString, service);
        QFETCH(QString, state);
        QFETCH(int, env);
        QFETCH(QString, authority);
        QFETCH(QString, urlStart);
        QFETCH(QString, action);
        // An empty folder gives the built-in table, which the origin string confirms.
        const EndpointTable table = EndpointTable::load(QString());
        QCOMPARE(table.origin(), QStringLiteral("embutida no programa"));
        // The int column goes through static_cast, so the rows rely on 1 and 2 being the
        // Environment values they stand for.
        const Endpoint e = table.find(doc, service, state, static_cast<Environment>(env));
        QCOMPARE(e.authority, authority);
        QVERIFY2(e.url.startsWith(urlStart), qPrintable(e.url));
        QCOMPARE(e.soapAction(), action);
    }

    void lookupErrors_data() {
        QTest::addColumn<DocKind>("doc");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        // XX is no state code, and the error must quote it.
        QTest::newRow("unknown state") << DocKind::NFe << "NFeStatusServico4" << "XX" << "\"XX\" não é a sigla de uma unidade da federação";
        // SP's MDF-e authority is SVRS, and asking it for an NF-e service must name the service,
        // the kind and that authority in the error.
        QTest::newRow("service the authority lacks") << DocKind::MDFe << "NFeStatusServico4" << "SP" << "não tem o serviço NFeStatusServico4 de MDFe do autorizador SVRS";
    }
    void lookupErrors() {
        QFETCH(DocKind, doc);
        QFETCH(QString, service);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        try {
            // A lookup that returns instead of throwing fails the row at QFAIL; an exception other
            // than kq::Error escapes the try.
            EndpointTable::load(QString()).find(doc, service, state, Environment::Production);
            QFAIL("found");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // A file beside the program replaces the built-in table when its revision is the same or newer.
    void fileBesideTheProgram_data() {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("fileWins");
        QTest::newRow("newer") << "2099-01-01" << true;
        // With an equal revision the file is still expected to win, so a tie goes to the file.
        QTest::newRow("same") << EndpointTable::load(QString()).revision() << true;
        QTest::newRow("older") << "2001-01-01" << false;
    }
    void fileBesideTheProgram() {
        QFETCH(QString, revision);
        QFETCH(bool, fileWins);
        QTemporaryDir dir;
        // The file is written under the name the table looks for, with the row's revision put into
        // the small table.
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(EndpointTable::kFileName)),
                          QString::fromLatin1(kSmallTable).arg(revision).toUtf8()));
        const EndpointTable table = EndpointTable::load(dir.path());
        const Endpoint e = table.find(DocKind::NFe, QStringLiteral("NFeStatusServico4"), QStringLiteral("SP"), Environment::Homologation);
        // Only the file has this address, so matching it shows which source answered.
        QCOMPARE(e.url == QLatin1String("https://novo.exemplo.gov.br/status"), fileWins);
        // The reported revision comes from whichever source won; when the older file loses, it is
        // the built-in one.
        QCOMPARE(table.revision(), fileWins ? revision : EndpointTable::load(QString()).revision());
    }

    void malformedFileIsAnError_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain http address") << QByteArray("revision;2099-01-01\naddress;NFe;NFeStatusServico4;SP;1;http://x/\n") << "Linha 2";
        QTest::newRow("unknown row") << QByteArray("revision;2099-01-01\n\nfoo;bar\n") << "Linha 3";
        // A file whose only line is "# nothing" has no revision row and is refused for that.
        QTest::newRow("no revision") << QByteArray("# nothing\n") << "não tem a linha \"revision\"";
    }
    void malformedFileIsAnError() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(EndpointTable::kFileName)), text));
        try {
            EndpointTable::load(dir.path());
            QFAIL("loaded");
        } catch (const kq::Error& e) {
            // Besides the line or the reason, the message must also name the file.
            QVERIFY2(e.message().contains(expected) && e.message().contains(QString::fromLatin1(EndpointTable::kFileName)),
                     qPrintable(e.message()));
        }
    }

    // Every address of the built-in table is one the published reference table lists for that service.
    void addressesMatchPublishedTable() {
        const QString csvPath = kq::test::sharedFile(QStringLiteral("fiscal/endpoints.csv"));
        // The reference list is optional; an empty path from sharedFile means it was not found.
        if (csvPath.isEmpty()) QSKIP("the reference tables are not beside the project");
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QSet<QString> published;
        for (const QByteArray& line : csv.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(',');
            if (f.size() < 5) continue;
            // Trailing digits are stripped from the document name, so a name such as MDFe3 becomes
            // MDFe, as in the table rows.
            const QString doc = QString::fromUtf8(f[0]).remove(QRegularExpression(QStringLiteral("\\d+$")));
            // Any value other than producao in field 3 counts as environment 2.
            const QString env = f[3] == "producao" ? QStringLiteral("1") : QStringLiteral("2");
            // Each key is joined in the order of an address row after its prefix, so field 1 must
            // be the service, field 2 the state and field 4 the address. Lines with fewer than
            // five fields, such as blank ones, were skipped above.
            published << QStringList{doc, QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), env, QString::fromUtf8(f[4])}.join(QLatin1Char(';'));
        }
        // The built-in table is read straight from its Qt resource.
        QFile ours(QStringLiteral(":/dfe/dfe-enderecos.txt"));
        QVERIFY(ours.open(QIODevice::ReadOnly));
        int addresses = 0;
        for (const QString& line : QString::fromUtf8(ours.readAll()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("address;"))) continue;
            ++addresses;
            // mid(8) drops the eight characters of "address;" so that the rest can be compared
            // with a reference key.
            QVERIFY2(published.contains(line.mid(8)), qPrintable(line));
        }
        // Keeps an empty resource from passing with nothing checked.
        QVERIFY(addresses > 0);
    }
};

QTEST_GUILESS_MAIN(TestWsEndpoints)
#include "tst_ws_endpoints.moc"
