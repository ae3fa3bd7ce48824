/*
 * Checks the fast NF-e scanner (scanPlainNfeXml) against the libxml2-based reader (readNfeXmlTree)
 * by building an NfeTree both ways and comparing their outline() strings. The scanner may decline
 * a text, but any text it accepts must also be accepted by libxml2 and give the same outline.
 * Three sources of input are used: a table of handmade cases that also fixes which inputs the
 * scanner takes, 3000 randomly damaged copies of one document, and every sample file in the shared
 * folder when it is present.
 */
#include "base/Error.h"
#include "dfe/NfeXmlLoader.h"
#include "dfe/NfeXmlScanner.h"
#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace kq::dfe;

namespace {

// The tree libxml2 reads, or nothing when it finds the text not well-formed.
std::optional<std::string> libxmlOutline(const QByteArray& xml) {
    // Any kq::Error thrown by readNfeXmlTree counts as a rejection; the same fixed name is passed
    // for every case.
    NfeTree tree;
    try {
        readNfeXmlTree(xml, QStringLiteral("case.xml"), tree);
    } catch (const kq::Error&) {
        return std::nullopt;
    }
    return tree.outline();
}

// The view is built from the explicit size, so any byte of the array is scanned, not only those
// before a NUL.
std::optional<std::string> scannerOutline(const QByteArray& xml) {
    NfeTree tree;
    if (!scanPlainNfeXml(std::string_view(xml.constData(), size_t(xml.size())), tree)) return std::nullopt;
    return tree.outline();
}

// The fast scanner either reads a text exactly as libxml2 does or leaves it to libxml2; it never accepts
// a text libxml2 rejects.
void checkAgainstLibxml(const QByteArray& xml, bool expectScanned) {
    const auto reference = libxmlOutline(xml);
    const auto scanned = scannerOutline(xml);
    // The expected flag fixes exactly which inputs the scanner takes, so a change in what it
    // covers fails here even when both readers would still agree.
    QCOMPARE(scanned.has_value(), expectScanned);
    if (scanned) {
        QVERIFY2(reference.has_value(), "the scanner accepted a text that is not well-formed");
        // Both outlines are turned into QString, a type QCOMPARE can print, so a mismatch shows
        // both trees.
        QCOMPARE(QString::fromStdString(*scanned), QString::fromStdString(*reference));
    }
}

// Begins with a space so it can be placed straight after an element name, as in "<NFe" + kNs +
// ">".
const QByteArray kNs = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

}  // namespace

class TestNfeXmlScanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows before the "Left to libxml2" comment must be scanned and match libxml2; rows after it
    // must be declined by the scanner, whatever libxml2 then makes of them.
    void sameTreeAsLibxml_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("scanned");
        const QByteArray inf = "<infNFe Id=\"NFe1\" versao=\"4.00\"><ide><cUF>35</cUF><nNF>7</nNF></ide></infNFe>";
        QTest::newRow("plain") << "<NFe" + kNs + ">" + inf + "</NFe>" << true;
        // Starts with the UTF-8 byte order mark and ends with a newline after the root.
        QTest::newRow("declaration and BOM") << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFe>" + inf + "</NFe>\n" << true;
        QTest::newRow("declaration in single quotes, standalone")
            << QByteArray("<?xml version='1.0' encoding='utf-8' standalone='yes'?><NFe>") + inf + "</NFe>" << true;
        // Line ends are normalised by XML parsing, so CR LF and the lone CR inside xNome must come
        // out the same in both outlines.
        QTest::newRow("pretty-printed with CR LF")
            << QByteArray("<NFe>\r\n  <infNFe Id=\"NFe1\">\r\n    <ide>\r\n      <xNome>LOJA\r\nCENTRO\rSUL</xNome>\r\n    </ide>\r\n  </infNFe>\r\n</NFe>\r\n")
            << true;
        // Decimal and hexadecimal character references, including one for CR, which XML keeps as
        // written rather than normalising.
        QTest::newRow("references in text") << QByteArray("<NFe><x>A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos; &#233;&#xE9;&#13;</x></NFe>") << true;
        // XML turns literal tab, CR LF and newline in an attribute into spaces, while the &#10;
        // reference stays a line feed; the scanner has to match that.
        QTest::newRow("references and blanks in an attribute")
            << QByteArray("<NFe><x a=\"1 &amp; 2&#10;\tlinha\r\nnova\" b='&lt;&#x41;'/></NFe>") << true;
        // Each reference is decoded once, so the value holds the literal text "&#38;&amp;", not an
        // ampersand.
        QTest::newRow("escaped reference in an attribute") << QByteArray("<NFe><x a=\"&amp;#38;&amp;amp;\"/></NFe>") << true;
        QTest::newRow("UTF-8 text") << QByteArray("<NFe><x>S\xC3\xA3o Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80</x></NFe>") << true;
        QTest::newRow("CDATA") << QByteArray("<NFe><x><![CDATA[a < b & c\r\nd]]></x></NFe>") << true;
        QTest::newRow("comments and instructions") << QByteArray("<!-- a --><?pi x?><NFe><!-- b --><?pi y?><x>1</x></NFe><!-- c -->")
                                                   << true;
        // The Signature element and its children sit in the xmldsig namespace; the scanner must
        // still give libxml2's outline.
        QTest::newRow("signature left out")
            << QByteArray("<NFe>") + inf + "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><x>1</x></SignedInfo>"
               "<SignatureValue>abc</SignatureValue></Signature></NFe>"
            << true;
        // Prefixes declared on the element that uses them or on an ancestor.
        QTest::newRow("namespace prefixes") << QByteArray("<n:NFe xmlns:n=\"urn:x\"><n:x>1</n:x><y xmlns:m=\"urn:m\"><m:z/></y></n:NFe>") << true;
        QTest::newRow("prefixed signature left out")
            << QByteArray("<NFe>") + inf + "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo/>"
               "<ds:SignatureValue>abc</ds:SignatureValue></ds:Signature></NFe>"
            << true;
        QTest::newRow("text around a child") << QByteArray("<NFe><x>a<y/>b<z></z>c</x></NFe>") << true;
        QTest::newRow("blanks inside tags") << QByteArray("<NFe ><x  a = \"1\"\tb='2' /><y></y  ></NFe >") << true;

        // Left to libxml2: it reads them, or rejects them with its message.
        QTest::newRow("Latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe><x>\xC0</x></NFe>") << false;
        // Prefix cases the scanner does not resolve: no declaration, a declaration out of scope,
        // and the predeclared xml prefix on an attribute.
        QTest::newRow("undeclared prefix") << QByteArray("<NFe><n:x>1</n:x></NFe>") << false;
        QTest::newRow("prefix used outside its declaration") << QByteArray("<NFe><a xmlns:n=\"urn:x\"/><n:x>1</n:x></NFe>") << false;
        QTest::newRow("prefixed attribute") << QByteArray("<NFe><x xml:lang=\"pt\">1</x></NFe>") << false;
        QTest::newRow("document type") << QByteArray("<!DOCTYPE NFe><NFe><x>1</x></NFe>") << false;
        QTest::newRow("version 1.1") << QByteArray("<?xml version=\"1.1\"?><NFe/>") << false;
        QTest::newRow("undefined entity") << QByteArray("<NFe><x>&nbsp;</x></NFe>") << false;
        // Character references must name a character XML allows, and NUL is not one.
        QTest::newRow("reference to NUL") << QByteArray("<NFe><x>&#0;</x></NFe>") << false;
        QTest::newRow("mismatched end tag") << QByteArray("<NFe><x>1</y></NFe>") << false;
        QTest::newRow("root never closed") << QByteArray("<NFe><x>1</x>") << false;
        QTest::newRow("two roots") << QByteArray("<NFe/><NFe/>") << false;
        QTest::newRow("text after the root") << QByteArray("<NFe/>x") << false;
        QTest::newRow("text before the root") << QByteArray("x<NFe/>") << false;
        QTest::newRow("duplicate attribute") << QByteArray("<NFe a=\"1\" a=\"2\"/>") << false;
        QTest::newRow("unquoted attribute") << QByteArray("<NFe a=1/>") << false;
        QTest::newRow("attributes not separated") << QByteArray("<NFe a=\"1\"b=\"2\"/>") << false;
        QTest::newRow("< in an attribute") << QByteArray("<NFe a=\"<\"/>") << false;
        QTest::newRow("double hyphen in a comment") << QByteArray("<NFe><!-- a -- b --></NFe>") << false;
        // The sequence ]]> is not allowed in character data outside a CDATA section.
        QTest::newRow("]]> in text") << QByteArray("<NFe><x>a]]>b</x></NFe>") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("<NFe><x>\xC3\x28</x></NFe>") << false;
        // UTF-8 forbids overlong forms, so this pair of bytes is invalid.
        QTest::newRow("overlong UTF-8") << QByteArray("<NFe><x>\xC0\xAF</x></NFe>") << false;
        QTest::newRow("control character") << QByteArray("<NFe><x>a\x01</x></NFe>") << false;
        // An instruction named xml is allowed only as the declaration at the very start.
        QTest::newRow("xml instruction inside") << QByteArray("<NFe><?xml version=\"1.0\"?></NFe>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    // Runs once per table row.
    void sameTreeAsLibxml() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, scanned);
        checkAgainstLibxml(xml, scanned);
    }

    // Damaged copies of a small document: a byte replaced, removed or doubled at random places.
    void damagedDocuments() {
        // One document that holds a declaration, a default namespace, an entity reference, CDATA
        // with UTF-8, a comment and a prefixed signature, so random damage lands near each kind of
        // construct.
        const QByteArray original =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc" + kNs + " versao=\"4.00\"><NFe><infNFe Id=\"NFe35\" versao=\"4.00\">"
            "<ide><natOp>VENDA &amp; TROCA</natOp><dhEmi>2024-01-02T10:00:00-03:00</dhEmi></ide><det nItem=\"1\"><prod>"
            "<xProd><![CDATA[P\xC3\x83O <KG>]]></xProd></prod></det><!-- fim --></infNFe><ds:Signature xmlns:ds=\"urn:s\">"
            "<ds:X/></ds:Signature></NFe><protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>\n";
        // Markup characters, CR, LF, a control character and single UTF-8 lead and continuation
        // bytes; subtracting one from sizeof leaves out the terminating NUL.
        const char replacements[] = "<>/&;=\"' :!-[]?x\r\n\x01\xC3\x80";
        quint32 seed = 12345;
        // Linear congruential generator on unsigned 32-bit values, which wrap mod 2^32; the fixed
        // seed gives the same 3000 cases on every run.
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int round = 0; round < 3000; ++round) {
            QByteArray xml = original;
            // Always in [0, size), so each operation has a byte to act on.
            const int at = int(next() % quint32(xml.size()));
            switch (next() % 3) {
            case 0: xml[at] = replacements[next() % (sizeof replacements - 1)]; break;
            case 1: xml.remove(at, 1); break;
            // Inserts a copy of the byte at that position, doubling it.
            default: xml.insert(at, xml[at]); break;
            }
            const auto reference = libxmlOutline(xml);
            const auto scanned = scannerOutline(xml);
            // A decline is always allowed; only texts the scanner accepts are checked.
            if (!scanned) continue;
            // The damaged text itself is the failure message, so a failing case can be copied into
            // the table.
            QVERIFY2(reference.has_value(), xml.constData());
            QVERIFY2(*scanned == *reference, xml.constData());
        }
    }

    // Every sample document of the published layouts reads alike both ways.
    void sharedSamples() {
        // sharedFile gives an empty string when the shared folder is missing, and the whole test
        // is then skipped.
        const QString folder = kq::test::sharedFile(QStringLiteral("fiscal/samples"));
        if (folder.isEmpty()) QSKIP("the shared samples are absent");
        // Both spellings of the extension are listed, and subfolders are searched too.
        QDirIterator it(folder, {QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray xml = file.readAll();
            const auto reference = libxmlOutline(xml);
            const auto scanned = scannerOutline(xml);
            // Declined samples are only logged, so the log shows how much the scanner covers
            // without failing the test.
            if (!scanned) qInfo("left to libxml2: %s", qPrintable(path));
            if (scanned) {
                QVERIFY2(reference.has_value(), qPrintable(path));
                QVERIFY2(*scanned == *reference, qPrintable(path));
            }
        }
    }
};

// Creates a QCoreApplication without a GUI; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestNfeXmlScanner)
#include "tst_nfe_xmlscanner.moc"
