/*
 * Tests NfeReader by writing XML built from NfeFixture into a temporary folder and reading it with
 * pLeituraXML. Each test then checks what the reader produced: the summary, the item rows
 * (cdsItens), the payment rows (cdsPag) and the display tree of TreeNode roots. Helpers in the
 * anonymous namespace find tree children by their text and item values by field name. The tests
 * pin the reader's conventions: numbers come back with a comma and no trailing zeros ("8.50"
 * becomes "8,5"), text fields are cut to their widths, and a failed read keeps what the reader
 * already held. Tree roots and item rows pile up across files read by one reader, while the
 * summary always belongs to the last file.
 */
#include "NfeFixture.h"
#include "xml/NfeReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kq::xml;
using kq::test::FixtureItem;
using kq::test::NfeFixture;

// Lets FixtureItem be used as a QTest data column in items_data.
Q_DECLARE_METATYPE(kq::test::FixtureItem)

namespace {

// Returns the first direct child whose text matches exactly, or nullptr. Callers that dereference
// the result without QVERIFY crash instead of failing when the node is missing.
const TreeNode* childNode(const TreeNode& node, const QString& text) {
    for (const auto& child : node.children)
        if (child.text == text) return &child;
    return nullptr;
}

// Texts of the direct children, in order; the tests compare these lists by order.
QStringList childTexts(const TreeNode& node) {
    QStringList texts;
    for (const auto& child : node.children) texts << child.text;
    return texts;
}

// The default fixture without the protocol part.
NfeFixture unprotocolled() {
    NfeFixture fixture;
    fixture.withProtocol = false;
    return fixture;
}

// Looks the field up by name in ItemRow::fields(). An unknown name ends the whole run through
// qFatal, so a misspelt entry in an expected list stops every test.
QString itemValue(const ItemRow& row, const QString& field) {
    for (size_t i = 0; i < ItemRow::fields().size(); ++i)
        if (QStringView(ItemRow::fields()[i].name) == field) return row.value(i);
    qFatal("no item field %s", qPrintable(field));
}

}  // namespace

// Each test uses a fresh NfeReader. Several tests read a valid fixture first, so they can check
// what a later read keeps or adds.
class TestNfeReader : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the written files doc1.xml, doc2.xml and so on, so paths never repeat within the
    // run.
    int files_ = 0;

    // Also ends the program when fewer bytes are written than given. The suffix lets a test write
    // a non-XML file, as the external-entity test does.
    QString write(const QByteArray& content, const QString& suffix = QStringLiteral(".xml")) {
        const QString path = dir_.filePath(QStringLiteral("doc%1%2").arg(++files_).arg(suffix));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write fixture");
        return path;
    }

    QString write(const NfeFixture& fixture) { return write(fixture.xml()); }

private Q_SLOTS:
    // What is not a regular file is refused at once, by name: a FIFO named like a document would block an
    // open for ever, a folder or a device has nothing to read. The reader keeps what it held.
    void specialFilesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    // Each row makes a path that is not a regular file. mkfifo and /dev/zero need a POSIX system,
    // hence sys/stat.h.
    void specialFilesAreRefused() {
        QFETCH(QString, kind);
        QString path = dir_.filePath(kind + QStringLiteral(".xml"));
        if (kind == u"fifo") QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        if (kind == u"folder") QVERIFY(QDir().mkpath(path));
        if (kind == u"device") path = QStringLiteral("/dev/zero");
        NfeReader reader;
        // A valid file is read first; a tree size of 1 at the end shows the refused path added
        // nothing.
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        QVERIFY(!reader.pLeituraXML(path));
        QVERIFY2(reader.lastError().contains(path) && reader.lastError().contains(u"não é um arquivo comum"),
                 qPrintable(reader.lastError()));
        QCOMPARE(reader.tree().size(), size_t(1));
    }

    // The default fixture's values as the reader gives them: dates as dd/MM/yyyy with the time,
    // numbers with a comma and no trailing zeros ("8.50" becomes "8,5", "9.00" becomes "9").
    void authorisedNfceSummary() {
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        const DocumentSummary& s = reader.summary();
        QCOMPARE(s.vChave, "35240112345678000195650010000012341123456780");
        QCOMPARE(s.vRecibo, "15/01/2024 10:31:02");
        QCOMPARE(s.vProto, "135240000012345");
        QCOMPARE(s.vStatus, "100");
        QCOMPARE(s.vModelo, "65");
        QCOMPARE(s.vSerie, "1");
        QCOMPARE(s.vNF, "1234");
        QCOMPARE(s.vDtEmis, "15/01/2024 10:30:00");
        QCOMPARE(s.vHrSaiEnt, "30/12/1899");
        QCOMPARE(s.vCNPJDest, "12345678909");
        QCOMPARE(s.vCodMunDest, "3550308");
        QCOMPARE(s.vTotBc, "9");
        QCOMPARE(s.vTotIcms, "1,62");
        QCOMPARE(s.vTotProd, "9");
        QCOMPARE(s.vTotDesc, "0,5");
        QCOMPARE(s.vTotPis, "0,15");
        QCOMPARE(s.vTotCofins, "0,68");
        QCOMPARE(s.vTotNF, "8,5");
        QCOMPARE(reader.cdsItens().size(), size_t(1));
        QCOMPARE(reader.cdsPag().size(), size_t(1));
        QCOMPARE(reader.cdsPag()[0][PaymentField::COD], "01");
        QCOMPARE(reader.cdsPag()[0][PaymentField::VALOR], "9");
        QCOMPARE(reader.tree().size(), size_t(1));
    }

    void withoutProtocol_data() {
        QTest::addColumn<bool>("withNamespace");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expectedKey");
        // Both rows use the same Id and key; only the namespace differs.
        QTest::newRow("namespace") << true << "35240112345678000195650010000012341123456780"
                                   << "35240112345678000195650010000012341123456780";
        QTest::newRow("no namespace") << false << "35240112345678000195650010000012341123456780"
                                      << "35240112345678000195650010000012341123456780";
    }
    void withoutProtocol() {
        QFETCH(bool, withNamespace);
        QFETCH(QString, id);
        QFETCH(QString, expectedKey);
        NfeFixture fixture;
        fixture.withProtocol = false;
        fixture.withNamespace = withNamespace;
        fixture.key = id;
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(fixture)));
        // Without a protocol the status is "0", the protocol is empty and the receipt date is
        // 30/12/1899.
        QCOMPARE(reader.summary().vStatus, "0");
        QCOMPARE(reader.summary().vProto, "");
        QCOMPARE(reader.summary().vRecibo, "30/12/1899");
        QCOMPARE(reader.summary().vChave, expectedKey);
        // The procNFe node is still built, with each line empty except the placeholder date and
        // status. These lines use "= " with a space as the separator.
        const TreeNode* protocol = childNode(reader.tree()[0], "procNFe");
        QVERIFY(protocol);
        QCOMPARE(childTexts(*protocol), (QStringList{"tpAmb= ", "verAplic= ", "chNFe= ", "dhRecbto= 30/12/1899", "nProt= ",
                                                     "digVal= ", "cStat= 0", "xMotivo= "}));
    }

    // An Id written without its "NFe" prefix is the key itself; cutting three characters off would lose
    // part of it.
    void idWithoutPrefixIsTheKey() {
        QByteArray xml = unprotocolled().xml();
        // Removes the prefix, so the whole Id must be taken as the key.
        xml.replace("Id=\"NFe", "Id=\"");
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(xml)));
        QCOMPARE(reader.summary().vChave, "35240112345678000195650010000012341123456780");
    }

    void items_data() {
        // Each expected list checks only the fields it names, as FIELD=value; the other fields of
        // the row are not compared.
        QTest::addColumn<FixtureItem>("item");
        QTest::addColumn<QStringList>("expected");  // FIELD=value
        FixtureItem normal;
        normal.icms = "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet></ICMS60>";
        // In the normal regime CSOSN is "0", and VBC, pICMS and vICMS are "0" when the block has
        // no such values.
        QTest::newRow("normal regime") << normal << QStringList{"CST=60", "CSOSN=0", "ORIG=0", "VBC=0", "pICMS=0", "vICMS=0"};
        FixtureItem taxed;
        QTest::newRow("taxed ICMS and PIS 01")
            << taxed << QStringList{"SEQ=1", "CODPROD=101", "CEAN=SEM GTIN", "XPROD=REFRIGERANTE LATA 350ML", "NCM=22021000",
                                    "CFOP=5102", "UNCOM=UN", "QCOM=2", "VUNCOM=4,5", "VPROD=9", "vDesc=0", "CST=00",
                                    "CSOSN=0", "ORIG=0", "VBC=9", "pICMS=18", "vICMS=1,62", "PIS_CST=01", "PIS_BC=9",
                                    "PIS_ALIQ=1,65", "PIS_VALOR=0,15", "COF_CST=01", "COF_BC=9", "COF_AKIQ=7,6",
                                    "COF_VALOR=0,68"};
        FixtureItem simples;
        simples.icms = "<ICMSSN102><orig>2</orig><CSOSN>102</CSOSN></ICMSSN102>";
        // For Simples Nacional CST is empty, and CSOSN and ORIG come from the block.
        QTest::newRow("Simples Nacional") << simples << QStringList{"CST=", "CSOSN=102", "ORIG=2", "VBC=0"};
        FixtureItem quantity;
        quantity.pis = "<PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1200</vAliqProd><vPIS>0.24</vPIS></PISQtde>";
        quantity.cofins = "<COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5500</vAliqProd>"
                          "<vCOFINS>1.10</vCOFINS></COFINSQtde>";
        QTest::newRow("PIS CST 03") << quantity << QStringList{"PIS_CST=03", "PIS_BC=2", "PIS_ALIQ=0,12", "PIS_VALOR=0,24",
                                                               "COF_CST=03", "COF_BC=2", "COF_AKIQ=0,55", "COF_VALOR=1,1"};
        FixtureItem untaxed;
        untaxed.pis = "<PISNT><CST>07</CST></PISNT>";
        untaxed.cofins = "<COFINSNT><CST>07</CST></COFINSNT>";
        // A PISNT or COFINSNT block gives its CST and leaves base, rate and value empty, not "0".
        QTest::newRow("PIS CST 07") << untaxed << QStringList{"PIS_CST=07", "PIS_BC=", "PIS_ALIQ=", "PIS_VALOR=",
                                                              "COF_CST=07", "COF_BC=", "COF_AKIQ=", "COF_VALOR="};
        FixtureItem other;
        other.pis = "<PISOutr><CST>99</CST><vBC>9.00</vBC><pPIS>0.65</pPIS><vPIS>0.06</vPIS></PISOutr>";
        other.cofins = "<COFINSOutr><CST>49</CST><vBC>9.00</vBC><pCOFINS>3.00</pCOFINS><vCOFINS>0.27</vCOFINS></COFINSOutr>";
        // PISOutr keeps its values, while the COFINSOutr block with CST 49 gives empty base, rate
        // and value.
        QTest::newRow("PIS 99, COFINS 49") << other << QStringList{"PIS_BC=9", "PIS_ALIQ=0,65", "PIS_VALOR=0,06",
                                                                   "COF_CST=49", "COF_BC=", "COF_AKIQ=", "COF_VALOR="};
        FixtureItem longText;
        longText.description = QString(100, 'A') + QString(20, 'B');
        longText.unit = "CAIXAS";
        longText.code = QString(25, '7');
        longText.discount = "0.50";
        // Cut to widths: a 120-character description to 100, a 25-character code to 20, "CAIXAS"
        // to "CAI". The discount "0.50" becomes "0,5".
        QTest::newRow("widths cut") << longText << QStringList{"XPROD=" + QString(100, 'A'), "UNCOM=CAI",
                                                               "CODPROD=" + QString(20, '7'), "vDesc=0,5"};
        FixtureItem longEan;
        longEan.ean = "17891234567895";
        // A 14-digit EAN is kept whole.
        QTest::newRow("14-digit EAN kept") << longEan << QStringList{"CEAN=17891234567895"};
    }
    void items() {
        QFETCH(FixtureItem, item);
        QFETCH(QStringList, expected);
        NfeFixture fixture;
        fixture.items = {item};
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(write(fixture)), qPrintable(reader.lastError()));
        QCOMPARE(reader.cdsItens().size(), size_t(1));
        for (const QString& pair : expected) {
            // section takes the text before the first '='. The whole pair is compared, so a
            // failure shows both field and value.
            const QString field = pair.section('=', 0, 0);
            QCOMPARE(field + '=' + itemValue(reader.cdsItens()[0], field), pair);
        }
    }

    void issqnItemLeavesIcmsEmpty() {
        NfeFixture fixture;
        FixtureItem service;
        // With icms cleared the fixture writes an empty <ICMS></ICMS>, which the next line
        // replaces with the ISSQN block.
        service.icms.clear();
        fixture.items = {service};
        QByteArray xml = fixture.xml();
        xml.replace("<ICMS></ICMS>", "<ISSQN><vBC>9.00</vBC><vAliq>5.00</vAliq><vISSQN>0.45</vISSQN><cMunFG>3550308</cMunFG>"
                                     "<cListServ>108</cListServ><cSitTrib>N</cSitTrib></ISSQN>");
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(write(xml)), qPrintable(reader.lastError()));
        const ItemRow& row = reader.cdsItens()[0];
        // Here the ICMS fields are empty, unlike the "0" of the normal-regime row.
        QCOMPARE(row[ItemField::VBC], "");
        QCOMPARE(row[ItemField::pICMS], "");
        QCOMPARE(row[ItemField::vICMS], "");
        const TreeNode* imposto = childNode(*childNode(reader.tree()[0], "Produto001"), "Imposto");
        // ISSQN replaces ICMS as the first node under Imposto. Its node lists five values and
        // shows no cSitTrib.
        QCOMPARE(childTexts(*imposto), (QStringList{"ISSQN", "PIS", "COFINS"}));
        QCOMPARE(childTexts(imposto->children[0]),
                 (QStringList{"vBC=9", "vAliq=5", "vISSQN=0,45", "cMunFG=3550308", "cListServ=108"}));
    }

    void threePayments() {
        NfeFixture fixture;
        // Three payments, whose file order must be kept in the rows and the tree.
        fixture.payments = {{"03", "5.00"}, {"01", "2.50"}, {"99", "1.00"}};
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(fixture)));
        QCOMPARE(reader.cdsPag().size(), size_t(3));
        QCOMPARE(reader.cdsPag()[0][PaymentField::COD], "03");
        QCOMPARE(reader.cdsPag()[1][PaymentField::VALOR], "2,5");
        QCOMPARE(reader.cdsPag()[2][PaymentField::COD], "99");
        const TreeNode* pag = childNode(reader.tree()[0], "Pag");
        QVERIFY(pag);
        // Payment nodes are numbered with three digits from 001.
        QCOMPARE(childTexts(*pag), (QStringList{"pag001", "pag002", "pag003"}));
        QCOMPARE(childTexts(pag->children[1]), (QStringList{"tPag=01", "vPag=2,5"}));
    }

    void repeatedPagOfLayout310() {
        QByteArray xml = NfeFixture{}.xml();
        // Turns one pag holding detPag into two pag elements that hold tPag and vPag directly;
        // each must become its own payment row.
        xml.replace("<pag><detPag><tPag>01</tPag><vPag>9.00</vPag></detPag></pag>",
                    "<pag><tPag>01</tPag><vPag>5.00</vPag></pag><pag><tPag>04</tPag><vPag>4.00</vPag></pag>");
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(xml)));
        QCOMPARE(reader.cdsPag().size(), size_t(2));
        QCOMPARE(reader.cdsPag()[1][PaymentField::COD], "04");
        QCOMPARE(reader.cdsPag()[1][PaymentField::VALOR], "4");
    }

    void midnightEmission() {
        NfeFixture fixture;
        // At midnight the date is given without a time: "15/01/2024" instead of "15/01/2024
        // 10:30:00".
        fixture.emitted = "2024-01-15T00:00:00-03:00";
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(fixture)));
        QCOMPARE(reader.summary().vDtEmis, "15/01/2024");
        const TreeNode* ide = childNode(reader.tree()[0], "Ide");
        QVERIFY(childTexts(*ide).contains("dEmi= 15/01/2024"));
        QVERIFY(childTexts(*ide).contains("hSaiEnt= 30/12/1899"));
    }

    void treeLayout() {
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        const TreeNode& root = reader.tree()[0];
        // The root's text is "NFe" followed by the key.
        QCOMPARE(root.text, "NFe35240112345678000195650010000012341123456780");
        QCOMPARE(childTexts(root), (QStringList{"ID= NFe35240112345678000195650010000012341123456780", "procNFe", "Ide", "Emit",
                                                "Dest", "Produto001", "Total", "Transp", "Pag", "Cobr", "InfAdic"}));
        const TreeNode* emit = childNode(root, "Emit");
        QCOMPARE(childTexts(*emit), (QStringList{"CNPJCPF= 12345678000195", "IE=111111111111", "xNome=MERCADO TESTE LTDA",
                                                 "xFant=", "IEST=", "IM=", "CNAE=", "CRT=3", "EnderEmit"}));
        QCOMPARE(childTexts(emit->children.back()),
                 (QStringList{"Fone=", "CEP=1001000", "xLgr=AV B", "nro=100", "xCpl=", "xBairro=CENTRO", "cMun=3550308",
                              "xMun=SAO PAULO", "UFSP", "cPais=1058", "xPais=BRASIL"}));
        const TreeNode* ide = childNode(root, "Ide");
        QCOMPARE(childTexts(*ide).mid(0, 9), (QStringList{"cNF= 12345678", "natOp= VENDA", "indPag= ", "modelo= 65", "serie= 1",
                                                          "nNF= 1234", "dEmi= 15/01/2024", "dSaiEnt= 30/12/1899",
                                                          "hSaiEnt= 30/12/1899"}));
        const TreeNode* product = childNode(root, "Produto001");
        QCOMPARE(product->children.front().text, "nItem=1");
        QCOMPARE(product->children.back().text, "Imposto");
        QCOMPARE(childTexts(product->children.back()), (QStringList{"ICMS", "ICMSUFDest", "PIS", "COFINS"}));
        // Index 2 under Imposto is PIS, after ICMS and ICMSUFDest.
        const TreeNode& pis = product->children.back().children[2];
        QCOMPARE(childTexts(pis), (QStringList{"CST=01", "vBC=9", "pPIS=1,65", "vPIS=0,15"}));
        const TreeNode* total = childNode(root, "Total");
        QCOMPARE(childTexts(*total), (QStringList{"ICMSTot", "retTrib"}));
        // Index 13 of ICMSTot is vNF.
        QCOMPARE(total->children[0].children[13].text, "vNF=8,5");
    }

    void untaxedPisShowsItsCstOnly() {
        NfeFixture fixture;
        fixture.items[0].pis = "<PISNT><CST>07</CST></PISNT>";
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(fixture)));
        const TreeNode& imposto = childNode(reader.tree()[0], "Produto001")->children.back();
        // An untaxed PIS shows only its CST line in the tree.
        QCOMPARE(childTexts(*childNode(imposto, "PIS")), QStringList{"CST=07"});
    }

    void referencesAndSealsChain() {
        NfeFixture fixture;
        // Four references: one NF-e key, one ECF, one refNF, then a second NF-e key.
        fixture.ideExtra = "<NFref><refNFe>35240112345678000195550010000000011000000010</refNFe></NFref>"
                           "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"
                           "<NFref><refNF><cUF>35</cUF><AAMM>2401</AAMM><CNPJ>12345678000195</CNPJ><mod>01</mod>"
                           "<serie>0</serie><nNF>7</nNF></refNF></NFref>"
                           "<NFref><refNFe>35240112345678000195550010000000021000000020</refNFe></NFref>";
        // Two volumes, the first with two seals and the second with one.
        fixture.transpExtra = "<vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>1.500</pesoL><pesoB>1.750</pesoB>"
                              "<lacres><nLacre>A1</nLacre></lacres><lacres><nLacre>A2</nLacre></lacres></vol>"
                              "<vol><qVol>1</qVol><lacres><nLacre>B1</nLacre></lacres></vol>";
        NfeReader reader;
        QVERIFY2(reader.pLeituraXML(write(fixture)), qPrintable(reader.lastError()));
        const TreeNode& root = reader.tree()[0];
        const TreeNode* first = childNode(*childNode(root, "Ide"), "NFRef001");
        QVERIFY(first);
        QCOMPARE(first->children[0].text, "refNFe= 35240112345678000195550010000000011000000010");
        const TreeNode* ecf = childNode(*first, "refECF002");
        QVERIFY(ecf);
        // Leading zeros are dropped: "001" becomes "1", "000123" becomes "123".
        QCOMPARE(childTexts(*ecf).mid(0, 3), (QStringList{"mod= 2D", "nECF= 1", "nCOO= 123"}));
        // the third entry (refNF alone) makes no node; the fourth hangs under the ECF reference
        QVERIFY(childNode(*ecf, "NFRef004"));
        QCOMPARE(childTexts(*ecf).size(), 4);

        const TreeNode* transp = childNode(root, "Transp");
        QCOMPARE(childTexts(*transp), (QStringList{"Transporta", "retTransp", "veicTransp", "Volume001", "Volume002"}));
        const TreeNode* volume = childNode(*transp, "Volume001");
        QCOMPARE(childTexts(*volume), (QStringList{"qVol=2", "esp=CAIXA", "marca=", "nVol=", "pesoL=1,5", "pesoB1,75",
                                                   "Lacre001001"}));
        const TreeNode* seal = childNode(*volume, "Lacre001001");
        // A seal's node is named by volume and seal number, three digits each, and each further
        // seal hangs under the one before it.
        QCOMPARE(childTexts(*seal), (QStringList{"nLacre=A1", "Lacre001002"}));
        QCOMPARE(childTexts(*childNode(*transp, "Volume002")).last(), "Lacre002001");
    }

    void verificationVariant_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("expectedNumber");
        // In the verification variant, model 65 takes its number from cNF and model 55 from nNF.
        QTest::newRow("NFC-e numbered by its code") << "65" << "12345678";
        QTest::newRow("NF-e numbered by nNF") << "55" << "1234";
    }
    void verificationVariant() {
        QFETCH(QString, model);
        QFETCH(QString, expectedNumber);
        NfeFixture fixture;
        fixture.model = model;
        NfeReader reader(ReaderVariant::Verification);
        QVERIFY(reader.pLeituraXML(write(fixture)));
        QCOMPARE(reader.summary().vNF, expectedNumber);
        QCOMPARE(reader.summary().vTotNF, "8,5");
        // This variant builds no item or payment rows, and from index 4 on the tree has no product
        // or payment nodes.
        QVERIFY(reader.cdsItens().empty());
        QVERIFY(reader.cdsPag().empty());
        QCOMPARE(childTexts(reader.tree()[0]).mid(4), (QStringList{"Dest", "Total", "Transp", "Cobr", "InfAdic"}));
    }

    void unreadableFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("not XML") << QByteArray("this is not a document") << "not an NF-e";
        QTest::newRow("empty file") << QByteArray() << "not an NF-e";
        QTest::newRow("CT-e") << QByteArray("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe/></cteProc>")
                              << "<cteProc>";
        QTest::newRow("NFe without infNFe") << QByteArray("<NFe><x/></NFe>") << "infNFe";
        // The first 900 bytes of a valid fixture, cut in mid-document.
        QTest::newRow("truncated") << NfeFixture{}.xml().left(900) << "not an NF-e";
        QByteArray badTotal = NfeFixture{}.xml();
        badTotal.replace("<vNF>8.50</vNF>", "<vNF>8,50</vNF>");
        // A comma in vNF is refused, and the message quotes the value.
        QTest::newRow("total with a comma") << badTotal << "<vNF> contém \"8,50\"";
    }
    void unreadableFileChangesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        NfeReader reader;
        // A valid file is read first so the checks after the failure can show that its results
        // survived.
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        const QString key = reader.summary().vChave;
        const QString path = write(content);
        QVERIFY(!reader.pLeituraXML(path));
        QVERIFY2(reader.lastError().contains(path), qPrintable(reader.lastError()));
        QVERIFY2(reader.lastError().contains(why), qPrintable(reader.lastError()));
        QCOMPARE(reader.summary().vChave, key);
        QCOMPARE(reader.summary().vTotNF, "8,5");
        QCOMPARE(reader.tree().size(), size_t(1));
        QCOMPARE(reader.cdsItens().size(), size_t(1));
        QCOMPARE(reader.cdsPag().size(), size_t(1));
        // Without a path, the message is the bare text.
        QCOMPARE(NfeReader::invalidFileMessage(), QString::fromUtf8("Arquivo NFe Inválido"));
    }

    void missingFileAndEmptyPath() {
        NfeReader reader;
        // An empty path fails like a missing file; only the missing file's message is checked for
        // the name.
        QVERIFY(!reader.pLeituraXML(QString()));
        QVERIFY(!reader.pLeituraXML(dir_.filePath("absent.xml")));
        QVERIFY(reader.lastError().contains("absent.xml"));
    }

    void twoFilesTwoRoots() {
        NfeFixture second;
        second.key = "35240112345678000195650010000012351123456781";
        second.number = "1235";
        NfeReader reader;
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        QVERIFY(reader.pLeituraXML(write(second)));
        QCOMPARE(reader.tree().size(), size_t(2));
        QCOMPARE(reader.tree()[1].text, "NFe35240112345678000195650010000012351123456781");
        QCOMPARE(reader.summary().vNF, "1235");
        QCOMPARE(reader.cdsItens().size(), size_t(2));  // the caller empties the tables between files
    }

    void treeCanBeSkipped() {
        NfeReader reader;
        // With tree building off, the tree stays empty while the summary is still read.
        reader.setBuildsTree(false);
        QVERIFY(reader.pLeituraXML(write(NfeFixture{})));
        QVERIFY(reader.tree().empty());
        QCOMPARE(reader.summary().vNF, "1234");
    }

    // The parser must not read files named by an external entity.
    void externalEntityIsNotLoaded() {
        // A .txt file whose text must never reach the tree.
        const QString secret = write("SECRET-TEXT", ".txt");
        QByteArray xml = unprotocolled().xml();
        xml.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                    QByteArray(QByteArray("<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://") + secret.toUtf8() + "\">]>"));
        xml.replace("<natOp>VENDA</natOp>", "<natOp>&x;</natOp>");
        NfeReader reader;
        // The result is ignored: refusing the file or reading it without the entity both pass.
        // Only the check on every tree line counts.
        reader.pLeituraXML(write(xml));
        for (const auto& root : reader.tree())
            for (const QString& line : indentedLines({root})) QVERIFY(!line.contains("SECRET-TEXT"));
    }
};

QTEST_GUILESS_MAIN(TestNfeReader)
#include "tst_nfereader.moc"
