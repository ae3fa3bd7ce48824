/*
 * Tests the contribution-file validator against files known to be right and against one-place
 * corruptions of a small file built with ContribWriter. validFile writes the fixture into memory.
 * findingsOf runs validateContrib over a read-only buffer and turns each Finding into its text, so
 * cases match plain strings. Each findings row gives a byte sequence, its replacement and a text
 * that must appear among the findings. An empty expected text instead requires that no finding
 * mentions C100. The authority samples are found through sharedFile and skipped when the shared
 * folder is absent.
 */
#include "TestPaths.h"
#include "sped/ContribValidator.h"
#include "sped/ContribWriter.h"

#include <QBuffer>
#include <QTest>

using namespace kq::sped;

namespace {

// A small valid file: company, one participant, one NFC-e with its analytic line.
QByteArray validFile() {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ContribWriter writer(out);
    // The period runs through March 2024, and the first field 006 is the layout code the "layout
    // code of another period" case swaps for 005.
    writer.writeOpening({"006", "0", "", "", "01032024", "31032024", "EMPRESA", "11222333000181", "SP", "3550308", "", "00", "9"});
    // The fixture's lines are 0000, 0001, 0110, 0140 and 0150, then A001 and A990 written for the
    // skipped block A, then C001, C010, C100 and C175. This makes C100 the eleventh line and C175
    // the twelfth, as the expected texts cite.
    writer.openBlock('0', true);
    writer.write("0110", {"1", "1", "1", ""});
    writer.write("0140", {"001", "EMPRESA", "11222333000181", "SP", "", "3550308", "", ""});
    // The CNPJ right after 1058 is the field the "participant without CNPJ or CPF" case blanks.
    writer.write("0150", {"P1", "CLIENTE", "1058", "11222333000181", "", "", "", "", "", "", "", ""});
    writer.openBlock('C', true);
    writer.write("C010", {"11222333000181", "2"});
    // Model 65 is kept, so the NFC-e-only C175 below is legal and the participant may be blanked.
    // The 28 values are what the "cancelled document" case rebuilds: the first seven kept, the
    // other 21 emptied.
    writer.write("C100", {"1", "0", "P1", "65", "00", "1", "123", "", "01032024", "01032024", "100,00", "0", "0,00",
                          "0", "100,00", "9", "0", "0", "0", "0", "0", "0", "0", "0", "1,65", "7,60", "0", "0"});
    writer.write("C175", {"5102", "100,00", "0", "01", "100,00", "1,6500", "", "", "1,65", "01", "100,00", "7,6000",
                          "", "", "7,60", "", ""});
    // finish() adds the empty blocks D to P and 1, plus block 9 with its counts. So "|D001|1|",
    // "|C990|5|" and "|9900|C175|1|" exist for the cases to replace. C990 is 5 because C001, C010,
    // C100, C175 and C990 are counted.
    writer.finish();
    return bytes;
}

// QBuffer needs a non-const array, so the caller's bytes are copied rather than handed over.
QStringList findingsOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    QStringList texts;
    for (const Finding& finding : validateContrib(in)) texts.append(finding.toString());
    return texts;
}

}  // namespace

class TestContribValidator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tax authority's own example files are right by definition.
    void authorityExamples_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("direct") << "contrib_receita_exemplo_apropriacao_direta.txt";
        QTest::newRow("apportionment") << "contrib_receita_exemplo_rateio_receita_bruta.txt";
        QTest::newRow("several establishments") << "contrib_receita_exemplo_multi_estabelecimento.txt";
    }
    // Every finding's text is joined into the failure message so a failing sample shows all its
    // problems at once.
    void authorityExamples() {
        QFETCH(QString, name);
        const QString path = kq::test::sharedFile("sped/samples/" + name);
        // sharedFile answers an empty path when the samples folder is not available, which skips
        // this row instead of failing.
        if (path.isEmpty()) QSKIP("shared SPED samples absent");
        QStringList texts;
        for (const Finding& finding : validateContribFile(path)) texts.append(finding.toString());
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char(10))));
    }

    void validFixture() { QCOMPARE(findingsOf(validFile()), QStringList()); }

    // Beyond the limit the findings are only counted.
    void findingLimit() {
        // The A001 line is followed by four empty lines: three inserted plus the original line
        // end. That gives more findings than the limit of 2.
        QByteArray bytes = validFile().replace("|A001|1|", "|A001|1|\r\n\r\n\r\n\r\n");
        QBuffer in(&bytes);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QList<Finding> findings = validateContrib(in, 2);
        // The two listed findings plus one summary entry; the rest are only counted, in that third
        // entry.
        QCOMPARE(findings.size(), 3);
        QCOMPARE(findings[0].text, QStringLiteral("linha em branco"));
        QVERIFY2(findings[2].toString().startsWith(QStringLiteral("Arquivo: mais ")), qPrintable(findings[2].toString()));
    }

    // Each case changes the valid file in one place; the expected text must appear among the findings.
    void findings_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C175 under model 55") << QByteArray("|P1|65|") << QByteArray("|P1|55|")
                                             << "Linha 12, registro C175: C175 é o registro analítico do modelo 65";
        QTest::newRow("impossible date") << QByteArray("|123||01032024|") << QByteArray("|123||30022024|")
                                         << "Linha 11, registro C100, campo DT_DOC: data inválida";
        QTest::newRow("layout code of another period") << QByteArray("|0000|006|") << QByteArray("|0000|005|")
                                                       << "campo COD_VER: o código 005 não vale para o período; use 006";
        QTest::newRow("participant without CNPJ or CPF") << QByteArray("|1058|11222333000181|") << QByteArray("|1058||")
                                                         << "participante do Brasil sem CNPJ nem CPF";
        QTest::newRow("too many decimals") << QByteArray("|01032024|100,00|") << QByteArray("|01032024|100,001|")
                                           << "campo VL_DOC: mais de 2 casas decimais";
        QTest::newRow("letters in a number") << QByteArray("|100,00|0|0,00|") << QByteArray("|1O0,00|0|0,00|")
                                             << "campo VL_DOC: número inválido";
        QTest::newRow("two commas in a number") << QByteArray("|100,00|0|0,00|") << QByteArray("|1,00,00|0|0,00|")
                                                << "campo VL_DOC: número inválido";
        QTest::newRow("number without its whole part") << QByteArray("|100,00|0|0,00|") << QByteArray("|,50|0|0,00|")
                                                       << "campo VL_DOC: número inválido";
        QTest::newRow("number without decimals after its comma") << QByteArray("|100,00|0|0,00|")
                                                                 << QByteArray("|100,|0|0,00|")
                                                                 << "campo VL_DOC: número inválido";
        // C990 really covers 5 lines, so claiming 6 must yield exactly this sentence with both
        // numbers.
        QTest::newRow("wrong block count") << QByteArray("|C990|5|") << QByteArray("|C990|6|")
                                           << "registro C990: informa 6 linhas, mas o arquivo tem 5";
        QTest::newRow("wrong 9900 count") << QByteArray("|9900|C175|1|") << QByteArray("|9900|C175|2|")
                                          << "o registro C175 tem 1 linhas no arquivo, e não 2";
        // Deleting the whole 9900 line for C175, terminator included, leaves the register with no
        // count line at all.
        QTest::newRow("missing 9900 line") << QByteArray("|9900|C175|1|\r\n") << QByteArray()
                                           << "falta a linha 9900 do registro C175";
        // Dropping C010 also changes the C990 and the 9900 counts, but the row only checks that
        // the 9999 total is reported.
        QTest::newRow("line dropped") << QByteArray("|C010|11222333000181|2|\r\n") << QByteArray()
                                      << "registro 9999: informa";
        QTest::newRow("field missing") << QByteArray("|0110|1|1|1||") << QByteArray("|0110|1|1|1|")
                                       << "registro 0110: tem 4 campos; o leiaute pede 5";
        QTest::newRow("required field empty") << QByteArray("|C010|11222333000181|") << QByteArray("|C010||")
                                              << "campo CNPJ: campo obrigatório vazio";
        QTest::newRow("exact size") << QByteArray("|SP|3550308|") << QByteArray("|SP|355030|")
                                    << "campo COD_MUN: deve ter exatamente 7 dígitos";
        QTest::newRow("text too long") << QByteArray("|P1|CLIENTE|") << QByteArray("|P1|" + QByteArray(101, 'X') + "|")
                                       << "campo NOME: mais de 100 caracteres";
        // A C175 is slipped in between C010 and C100, so it appears before any C100 parent.
        QTest::newRow("out of hierarchy") << QByteArray("|C010|11222333000181|2|\r\n|C100|")
                                          << QByteArray("|C010|11222333000181|2|\r\n|C175|5102|1|\r\n|C100|")
                                          << "deve estar sob um registro C100";
        QTest::newRow("blank line") << QByteArray("|A001|1|\r\n") << QByteArray("|A001|1|\r\n\r\n") << "linha em branco";
        QTest::newRow("LF only") << QByteArray("|A001|1|\r\n") << QByteArray("|A001|1|\n") << "sem CR";
        // A single non-ASCII byte replaces the last letter of the company name.
        QTest::newRow("accented company name") << QByteArray("|EMPRESA|1122") << QByteArray("|EMPRES\xC3|1122")
                                               << "campo NOME: não pode ter acentos";
        QTest::newRow("empty block said to have data") << QByteArray("|A001|1|") << QByteArray("|A001|0|")
                                                       << "o bloco A declara IND_MOV 0";
        QTest::newRow("data in a block without data") << QByteArray("|C001|0|") << QByteArray("|C001|1|")
                                                      << "o bloco C declara IND_MOV 1";
        // Removing the leading bar of A990 breaks the rule that a line begins and ends with the
        // separator.
        QTest::newRow("no framing") << QByteArray("|A990|2|") << QByteArray("A990|2|") << "começar e terminar";
        QTest::newRow("block missing") << QByteArray("|D001|1|\r\n|D990|2|\r\n") << QByteArray()
                                       << "o bloco D não está no arquivo";
        // Everything from A001 up to C001 collapses to C001, so block A vanishes and block C
        // follows block 0 directly.
        QTest::newRow("blocks out of order") << QByteArray("|A001|1|\r\n|A990|2|\r\n|C001|0|")
                                             << QByteArray("|C001|0|") << "o bloco A não está no arquivo";
        // Blanking COD_PART under model 65 must raise nothing about C100; the next row shows model
        // 55 does require it.
        QTest::newRow("NFC-e without participant") << QByteArray("|1|0|P1|65|") << QByteArray("|1|0||65|") << "";
        QTest::newRow("NF-e without participant") << QByteArray("|1|0|P1|65|") << QByteArray("|1|0||55|")
                                                  << "campo COD_PART: campo obrigatório vazio";
        // Status 02 with the first seven fields kept. The 21 bars keep C100 at its full field
        // count with every later field empty, and no C100 finding may result.
        QTest::newRow("cancelled document with identifying fields only")
            << QByteArray("|1|0|P1|65|00|1|123||01032024|01032024|100,00|0|0,00|0|100,00|9|0|0|0|0|0|0|0|0|1,65|7,60|0|0|")
            << QByteArray("|1|0||65|02|1|123|" + QByteArray(21, '|'))
            << "";
    }
    void findings() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, expected);
        QByteArray bytes = validFile();
        // Guards against a fixture change silently turning a row into a no-op that passes because
        // nothing changed.
        QVERIFY2(bytes.contains(from), from.constData());
        bytes.replace(from, to);
        const QStringList texts = findingsOf(bytes);
        if (expected.isEmpty()) {
            // QStringList::filter matches substrings, so any finding text containing C100 fails
            // the empty-expectation rows.
            QVERIFY2(texts.filter("C100").isEmpty(), qPrintable(texts.join(QLatin1Char(10))));
            return;
        }
        QVERIFY2(!texts.filter(expected).isEmpty(), qPrintable(texts.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestContribValidator)
#include "tst_contribvalidator.moc"
