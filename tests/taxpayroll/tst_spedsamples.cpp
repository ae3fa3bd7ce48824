#include "Block9Arithmetic.h"
#include "SpedFixture.h"
#include "TestPaths.h"
#include "taxpayroll/SpedContribGeneration.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kq::taxpayroll;

// The generation over the public EFD ICMS/IPI samples: the counts of the written file are redone here line by
// line, and the validator's findings are those the samples' own contents call for.
class TestSpedSamples : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // Both samples hold a C100 with an empty value, which stops block C with a message naming it; the
    // samples' NF-e documents (model 55) get C175 lines, which the validator lists.
    void generation_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("expectedErrors");
        QTest::newRow("complete file") << QStringList{"icms_ipi_pyspedfiscal_arquivo_teste.txt"}
            << QStringList{"Erro ao Gerar Bloco C: '' não é um número válido (VL_MERC do documento 1)",
                           "Linha 25, registro C175: C175 é o registro analítico do modelo 65"};
        QTest::newRow("block 0 and block C fragments")
            << QStringList{"icms_ipi_coffeepot_Bloco0.txt", "icms_ipi_coffeepot_BlocoCTest.txt"}
            << QStringList{"Erro ao Gerar Bloco C: '' não é um número válido (VL_DOC do documento 1)",
                           "Linha 6, registro 0150, campo COD_MUN: deve ter exatamente 7 dígitos (\"55\")",
                           "Linha 12, registro 0200, campo COD_NCM: mais de 8 caracteres"};
    }
    void generation() {
        QFETCH(QStringList, parts);
        QFETCH(QStringList, expectedErrors);
        QByteArray source;
        for (const QString& part : parts) {
            const QString path = kq::test::sharedFile("sped/samples/" + part);
            if (path.isEmpty()) QSKIP("shared SPED samples absent");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            source += file.readAll();
        }
        ContribRequest request;
        request.sourcePath = dir_.filePath("source.txt");
        request.outputPath = dir_.filePath("contrib.txt");
        QVERIFY(kq::test::writeFile(request.sourcePath, source));
        request.periodStart = QDate(2022, 7, 1);
        request.periodEnd = QDate(2022, 7, 31);
        request.today = QDate(2022, 8, 5);
        request.complement.accountant.name = "CONTADOR";
        request.complement.accountant.cpf = "12345678909";
        request.complement.accountant.crc = "SP123";
        const ContribOutcome outcome = SpedContribGeneration(request).run();
        QCOMPARE(outcome.messages, QStringList{kBlockCFailed});
        QCOMPARE(kq::test::block9Mismatches(request.outputPath), QStringList());
        for (const QString& expected : expectedErrors) {
            QVERIFY2(!outcome.errors.filter(expected).isEmpty(), qPrintable(outcome.errors.join(QLatin1Char(10))));
        }
        QCOMPARE(outcome.errors.filter("informa"), QStringList());
        QCOMPARE(outcome.errors.filter("9900"), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSpedSamples)
#include "tst_spedsamples.moc"
