/*
 * Checks two helpers the correction-letter window relies on, without building a window.
 * eventFolderOf picks where registered events go from the component's folders and a program
 * folder. correctionLetterPrintData fills the print data from a signed event, its result, a loaded
 * NF-e and a fallback company name. The NF-e is written to a temporary file as minimal XML and
 * loaded with loadNfeFile, so the print data works on a parsed file.
 */
#include "dfe/DfeComponent.h"
#include "dfe/NfeFileLoader.h"
#include "fiscal/CorrectionLetterPrint.h"
#include "fiscal/EventWindowRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq;

namespace {

// Two different access keys: the first is the corrected NF-e's, the second another NF-e's.
const QString kKey = QStringLiteral("35180803102452000172550010000476051695511860");
const QString kOtherKey = QStringLiteral("35180803102452000172550010000476061695511865");

// Builds a minimal processed NF-e whose infNFe Id is "NFe" plus the key, carrying just the issuer
// and recipient fields the print data reads.
QByteArray nfe(const QString& key) {
    return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + key.toUtf8() +
           "\" versao=\"4.00\"><emit><CNPJ>03102452000172</CNPJ><xNome>LOJA EMITENTE LTDA</xNome></emit><dest><CPF>"
           "12345678909</CPF><xNome>CLIENTE DA SILVA</xNome></dest></infNFe></NFe></nfeProc>";
}

}  // namespace

// What the correction-letter window derives from its settings and the loaded NF-e, without a window.
class TestEventWindowRun : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // Where registered events are kept: the event folder, else the working folder, else the program's.
    void eventFolder_data() {
        QTest::addColumn<QString>("eventFolder");
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<QString>("expected");
        // A folder of spaces only counts as empty and falls through to the working folder. With
        // both empty, the result is the program folder plus "/Eventos".
        QTest::newRow("event folder") << "/dados/eventos" << "/dados/logs" << "/dados/eventos";
        QTest::newRow("working folder") << "  " << "/dados/logs" << "/dados/logs";
        QTest::newRow("program folder") << "" << "" << "/programa/Eventos";
    }
    void eventFolder() {
        QFETCH(QString, eventFolder);
        QFETCH(QString, saveFolder);
        QFETCH(QString, expected);
        dfe::DfeComponent component(dfe::DfeModel::NFe);
        component.Configuracoes().Arquivos.PathEvento = eventFolder;
        component.Configuracoes().Arquivos.PathSalvar = saveFolder;
        QCOMPARE(fiscal::eventFolderOf(component, QStringLiteral("/programa")), expected);
    }

    // The print names the NF-e's issuer and recipient only when the loaded NF-e is the one corrected.
    void printParties_data() {
        QTest::addColumn<QString>("loadedKey");
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("recipientDocument");
        QTest::newRow("corrected NF-e loaded") << kKey << "LOJA EMITENTE LTDA" << "CLIENTE DA SILVA" << "12345678909";
        QTest::newRow("another NF-e loaded") << kOtherKey << "EMPRESA DAS CONFIGURAÇÕES" << "" << "";
        QTest::newRow("none loaded") << "" << "EMPRESA DAS CONFIGURAÇÕES" << "" << "";
    }
    void printParties() {
        QFETCH(QString, loadedKey);
        QFETCH(QString, issuer);
        QFETCH(QString, recipient);
        QFETCH(QString, recipientDocument);
        // A default NfeFile is used when no key is given, as in the "none loaded" row.
        dfe::NfeFile loaded;
        if (!loadedKey.isEmpty()) {
            const QString path = dir_.filePath(loadedKey + QStringLiteral("-nfe.xml"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(nfe(loadedKey));
            file.close();
            loaded = dfe::loadNfeFile(path);
        }
        dfe::SignedEvent event;
        event.entry.key = kKey;
        event.entry.sequence = 2;
        event.entry.authorCnpj = QStringLiteral("03102452000172");
        event.entry.environment = dfe::Environment::Production;
        event.entry.text = QStringLiteral("Endereço do destinatário corrigido");
        dfe::EventResult result;
        result.nProt = QStringLiteral("135180000000007");
        result.dhRegEvento = QStringLiteral("2026-12-16T10:05:30-03:00");

        const reports::EventPrintData d =
            fiscal::correctionLetterPrintData(event, result, loaded, QStringLiteral("EMPRESA DAS CONFIGURAÇÕES"));
        QCOMPARE(d.issuerName, issuer);
        QCOMPARE(d.issuerCnpj, QStringLiteral("03102452000172"));
        QCOMPARE(d.recipientName, recipient);
        QCOMPARE(d.recipientDocument, recipientDocument);
        QCOMPARE(d.protocol, result.nProt);
        // The registration time is reformatted to start with day/month/year.
        QVERIFY2(d.registeredAt.startsWith(QStringLiteral("16/12/2026")), qPrintable(d.registeredAt));
        // A production environment means the print is not marked as homologation.
        QVERIFY(!d.homologation);
        // The file name is the key, "-CCe-" and the sequence in two digits, so sequence 2 gives
        // "02".
        QCOMPARE(reports::eventPrintFileName(d.key, d.sequence), kKey + QStringLiteral("-CCe-02.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestEventWindowRun)
#include "tst_event_window_run.moc"
