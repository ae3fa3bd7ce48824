/*
 * Tests IniFile against files written byte by byte. Lookups ignore the case of sections and keys,
 * and the first match wins. Writes change only the bytes they own and keep line endings, encoding
 * and the BOM. Text that would break the line structure is refused, and integers and booleans are
 * parsed leniently. init removes kq.ini from the shared temporary folder, so each test starts with
 * no file.
 */
#include "TestFiles.h"
#include "base/Error.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kq::settings::IniFile;
using kq::test::writeFile;

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The sample has a comment line, an indented key with blanks around '=', a duplicate key differing
// only in case (HOST), a commented-out key, and a second section whose name differs only in case.
const QByteArray kSample =
    "; settings of the workstation\r\n"
    "[CaminhoDBF]\r\n"
    "cam=C:\\KQ\\ESTOQUE\r\n"
    "\r\n"
    "[CaminhoFDB]\r\n"
    "  cam = C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB  \r\n"
    "host=LOCALHOST\r\n"
    "lista=a,b, c\r\n"
    "aspas=\"entre aspas\"\r\n"
    "igual=x=1;y=2\r\n"
    "vazio=\r\n"
    ";comentado=sim\r\n"
    "HOST=segundo\r\n"
    "\r\n"
    "[caminhofdb]\r\n"
    "user=de outra seção\r\n";

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("kq.ini"));
        QFile::remove(path_);
    }

    void readsRawValues_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "CaminhoDBF" << "cam" << "C:\\KQ\\ESTOQUE";
        QTest::newRow("blanks around trimmed") << "CaminhoFDB" << "cam" << "C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB";
        QTest::newRow("commas kept") << "CaminhoFDB" << "lista" << "a,b, c";
        QTest::newRow("quotes kept") << "CaminhoFDB" << "aspas" << "\"entre aspas\"";
        QTest::newRow("equals and semicolons kept") << "CaminhoFDB" << "igual" << "x=1;y=2";
        QTest::newRow("present but empty") << "CaminhoFDB" << "vazio" << "";
        QTest::newRow("section case") << "CAMINHOdbf" << "cam" << "C:\\KQ\\ESTOQUE";
        // "Host" matches "host" first; the later "HOST=segundo" is never reached.
        QTest::newRow("key case, first wins") << "CaminhoFDB" << "Host" << "LOCALHOST";
        // "user" exists only in the second, lower-case "caminhofdb" section, and lookups search
        // only the first matching section, so the default comes back.
        QTest::newRow("only first section searched") << "CaminhoFDB" << "user" << "<default>";
        QTest::newRow("comment is no key") << "CaminhoFDB" << "comentado" << "<default>";
        QTest::newRow("missing key") << "CaminhoDBF" << "nada" << "<default>";
        QTest::newRow("missing section") << "Outra" << "cam" << "<default>";
    }
    void readsRawValues() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QVERIFY(writeFile(path_, kSample));
        // Each row parses the file afresh through a new IniFile.
        QCOMPARE(IniFile(path_).readString(section, key, QStringLiteral("<default>")), expected);
    }

    // Another program may change the file between two reads; a change of the same size must be seen too.
    void seesChangesMadeByOthers() {
        // Going from 12 to 13 keeps the file's size, so noticing the change cannot rest on size
        // alone. A write through a second IniFile must also show up in the first.
        QVERIFY(writeFile(path_, "[SQL_DBF]\r\nSEQ=12\r\n"));
        const IniFile ini(path_);
        QCOMPARE(ini.readInteger(QStringLiteral("SQL_DBF"), QStringLiteral("SEQ"), 0), 12);
        QVERIFY(writeFile(path_, "[SQL_DBF]\r\nSEQ=13\r\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("SQL_DBF"), QStringLiteral("SEQ"), 0), 13);
        IniFile other(path_);
        other.writeInteger(QStringLiteral("SQL_DBF"), QStringLiteral("SEQ"), 14);
        QCOMPARE(ini.readInteger(QStringLiteral("SQL_DBF"), QStringLiteral("SEQ"), 0), 14);
    }

    void listsSectionsAndKeys() {
        QVERIFY(writeFile(path_, kSample));
        const IniFile ini(path_);
        // Sections whose names differ only in case are listed once under the first spelling. Keys
        // come from the first matching section only, without the commented line or the later HOST
        // duplicate.
        QCOMPARE(ini.sections(), QStringList({"CaminhoDBF", "CaminhoFDB"}));
        QCOMPARE(ini.keys(QStringLiteral("caminhofdb")),
                 QStringList({"cam", "host", "lista", "aspas", "igual", "vazio"}));
        QVERIFY(ini.sectionExists(QStringLiteral("CAMINHODBF")));
        QVERIFY(ini.valueExists(QStringLiteral("CaminhoFDB"), QStringLiteral("vazio")));
        QVERIFY(!ini.valueExists(QStringLiteral("CaminhoFDB"), QStringLiteral("comentado")));
    }

    void missingFileIsCreatedOnFirstWrite() {
        // The folders a/b do not exist. Reads give their defaults and deleting does nothing, and
        // only the first write creates folders and file, using CRLF line ends.
        const QString path = dir_.filePath(QStringLiteral("a/b/novo.ini"));
        IniFile ini(path);
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
        QVERIFY(ini.sections().isEmpty());
        ini.deleteKey(QStringLiteral("S"), QStringLiteral("K"));
        QVERIFY2(!ini.exists(), "deleting from a missing file must not create it");
        ini.writeString(QStringLiteral("CaminhoDBF"), QStringLiteral("cam"), QStringLiteral("C:\\KQ\\ESTOQUE"));
        QCOMPARE(readBytes(path), QByteArray("[CaminhoDBF]\r\ncam=C:\\KQ\\ESTOQUE\r\n"));
    }

    // Every write keeps all the bytes it does not own.
    void writeKeepsTheRest_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The key keeps the spelling it has in the file ("host"), not the spelling passed in
        // ("HOST").
        QTest::newRow("replace in place, key spelling of the file")
            << kSample << "caminhofdb" << "HOST" << "servidor/3050"
            << QByteArray(kSample).replace("host=LOCALHOST", "host=servidor/3050");
        // A replaced indented line is rewritten as plain key=value, without its leading and
        // trailing blanks.
        QTest::newRow("replace an indented line")
            << kSample << "CaminhoFDB" << "cam" << "D:\\BD.FDB"
            << QByteArray(kSample).replace("  cam = C:\\KQ\\ESTOQUE\\NFCE\\BD\\NFCE.FDB  ", "cam=D:\\BD.FDB");
        // A new key goes after the section's last key, so the blank line before the next section
        // stays in place.
        QTest::newRow("new key at end of section, before the blank line")
            << kSample << "CaminhoDBF" << "codepage" << "850"
            << QByteArray(kSample).replace("cam=C:\\KQ\\ESTOQUE\r\n", "cam=C:\\KQ\\ESTOQUE\r\ncodepage=850\r\n");
        QTest::newRow("new section at the end")
            << kSample << "Unidades" << "C" << "/srv/kq/c"
            << kSample + "[Unidades]\r\nC=/srv/kq/c\r\n";
        QTest::newRow("LF file stays LF")
            << QByteArray("[A]\nx=1\n") << "A" << "y" << "2" << QByteArray("[A]\nx=1\ny=2\n");
        // The new section lines are joined with CRLF, but the file still ends without a final line
        // end, as it did before.
        QTest::newRow("no final line end stays so")
            << QByteArray("[A]\r\nx=1") << "B" << "y" << "2" << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2");
        // Only the value of the changed line is replaced; each line keeps its own line end.
        QTest::newRow("mixed line ends untouched")
            << QByteArray("[A]\nx=1\r\n[B]\ny=1\n") << "A" << "x" << "9" << QByteArray("[A]\nx=9\r\n[B]\ny=1\n");
        // Section matching ignores case, so "a" finds [A]. The new key goes right after the
        // header, before the blank line.
        QTest::newRow("empty section gets its first key")
            << QByteArray("[A]\r\n\r\n[B]\r\n") << "a" << "k" << "v" << QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\n");
        QTest::newRow("value with equals, quotes and blanks inside")
            << QByteArray("[A]\r\n") << "A" << "k" << "a = \"b,c\"" << QByteArray("[A]\r\nk=a = \"b,c\"\r\n");
    }
    void writeKeepsTheRest() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QVERIFY(writeFile(path_, before));
        IniFile ini(path_);
        ini.writeString(section, key, value);
        QCOMPARE(readBytes(path_), after);
        // Reading trims blanks around a value, so the read-back is compared with the trimmed
        // input.
        QCOMPARE(ini.readString(section, key), value.trimmed());
    }

    void deletesKeysAndSections() {
        QVERIFY(writeFile(path_, kSample));
        IniFile ini(path_);
        // The deleted line goes together with its CRLF, and the key is matched without regard to
        // case.
        ini.deleteKey(QStringLiteral("caminhofdb"), QStringLiteral("LISTA"));
        QCOMPARE(readBytes(path_), QByteArray(kSample).replace("lista=a,b, c\r\n", ""));
        // Only the first matching section is erased. The lower-case section then becomes the first
        // match, and its "user" is found.
        ini.eraseSection(QStringLiteral("CaminhoFDB"));
        QCOMPARE(ini.sections(), QStringList({"CaminhoDBF", "caminhofdb"}));
        QCOMPARE(ini.readString(QStringLiteral("CaminhoFDB"), QStringLiteral("user")), QStringLiteral("de outra seção"));
    }

    // The file is read as Windows-1252. The new value is encoded in the same code page, and the
    // existing bytes, including the "byte" entry, are kept exactly.
    void windows1252FileRoundTrip() {
        QVERIFY(writeFile(path_, "[Empresa]\r\nNome=A\xC7\xC3O LTDA\r\nbyte=\x81\r\n"));
        IniFile ini(path_);
        QCOMPARE(ini.readString(QStringLiteral("Empresa"), QStringLiteral("Nome")), QStringLiteral("AÇÃO LTDA"));
        ini.writeString(QStringLiteral("Empresa"), QStringLiteral("Cidade"), QStringLiteral("SÃO JOSÉ"));
        QCOMPARE(readBytes(path_), QByteArray("[Empresa]\r\nNome=A\xC7\xC3O LTDA\r\nbyte=\x81\r\nCidade=S\xC3O JOS\xC9\r\n"));
        QCOMPARE(ini.readString(QStringLiteral("Empresa"), QStringLiteral("Cidade")), QStringLiteral("SÃO JOSÉ"));
    }

    // A character the file's encoding cannot hold makes the write throw. The message names the
    // code point, the key and the file, and the file is left unchanged.
    void windows1252FileRefusesWhatItCannotHold() {
        const QByteArray before("[Empresa]\r\nNome=A\xC7\xC3O\r\n");
        QVERIFY(writeFile(path_, before));
        IniFile ini(path_);
        try {
            ini.writeString(QStringLiteral("Empresa"), QStringLiteral("Nome"), QStringLiteral("Жук"));
            QFAIL("a character outside Windows-1252 was accepted");
        } catch (const kq::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("U+0416")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Nome")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("kq.ini")), qPrintable(e.message()));
        }
        QCOMPARE(readBytes(path_), before);
    }

    // The encoding depends on the file. A new or ASCII-only file gets Windows-1252 when the value
    // fits and UTF-8 when it does not, a file already in UTF-8 stays UTF-8, and a UTF-8 BOM is
    // kept.
    void encodingOfWrites_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file, Windows-1252") << QByteArray() << QStringLiteral("R$ 5 €") << QByteArray("[S]\r\nk=R$ 5 \x80\r\n");
        QTest::newRow("new file, needs UTF-8") << QByteArray() << QStringLiteral("Жук") << QByteArray("[S]\r\nk=\xD0\x96\xD1\x83\xD0\xBA\r\n");
        QTest::newRow("ASCII file, Windows-1252") << QByteArray("[S]\r\n") << QStringLiteral("É") << QByteArray("[S]\r\nk=\xC9\r\n");
        QTest::newRow("UTF-8 file stays UTF-8") << QByteArray("[S]\r\na=\xC3\x87\r\n") << QStringLiteral("É") << QByteArray("[S]\r\na=\xC3\x87\r\nk=\xC3\x89\r\n");
        QTest::newRow("UTF-8 BOM kept") << QByteArray("\xEF\xBB\xBF[S]\r\n") << QStringLiteral("É") << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\x89\r\n");
    }
    void encodingOfWrites() {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // An empty "before" means there is no file at all, not an empty file.
        if (!before.isEmpty()) QVERIFY(writeFile(path_, before));
        IniFile ini(path_);
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), value);
        QCOMPARE(readBytes(path_), after);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), value);
    }

    // Line breaks in a value, '=' in a key, ']' in a section name and an empty key would change
    // how the file is parsed. Each must throw before anything is written, so no file appears.
    void refusesTextThatBreaksTheLines_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << "SQL_DBF" << "SQL00000001" << "SELECT *\r\nFROM ITENS";
        QTest::newRow("injected key") << "S" << "k" << "x\n[Acesso]\nCodigo=1";
        QTest::newRow("equals in key") << "S" << "a=b" << "v";
        QTest::newRow("bracket in section") << "S]x" << "k" << "v";
        QTest::newRow("empty key") << "S" << "" << "v";
    }
    void refusesTextThatBreaksTheLines() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini(path_);
        QVERIFY_THROWS_EXCEPTION(kq::Error, ini.writeString(section, key, value));
        QVERIFY(!ini.exists());
    }

    // Integers take leading digits and fall back to the default 42 when there are none or the
    // number is out of int range. In these rows only "0" and "false" in any case give false, and
    // every other row gives true, which is also the default.
    void integersAndBooleans_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        // defaults: 42 and true
        QTest::newRow("number") << "15" << 15 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("negative") << "-3" << -3 << true;
        QTest::newRow("leading digits") << "12abc" << 12 << true;
        QTest::newRow("no digits") << "abc" << 42 << true;
        QTest::newRow("empty") << "" << 42 << true;
        QTest::newRow("True") << "True" << 42 << true;
        QTest::newRow("false any case") << "fAlSe" << 42 << false;
        // 99999999999 does not fit in an int, so the default is returned and the value is not
        // truncated.
        QTest::newRow("too large") << "99999999999" << 42 << true;
    }
    void integersAndBooleans() {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QVERIFY(writeFile(path_, "[S]\r\nk=" + value.toLatin1() + "\r\n"));
        const IniFile ini(path_);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 42), integer);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("k"), true), boolean);
    }

    void writesIntegersAndBooleans() {
        IniFile ini(path_);
        ini.writeInteger(QStringLiteral("SQL_FDB"), QStringLiteral("SEQ"), 12);
        ini.writeBool(QStringLiteral("Geral"), QStringLiteral("Salvar"), true);
        ini.writeBool(QStringLiteral("Geral"), QStringLiteral("Visual"), false);
        // Booleans are written as 1 and 0, and new sections are added in the order of the writes.
        QCOMPARE(readBytes(path_), QByteArray("[SQL_FDB]\r\nSEQ=12\r\n[Geral]\r\nSalvar=1\r\nVisual=0\r\n"));
    }

    void unreadableFileIsAnError() {
        QVERIFY(writeFile(path_, kSample));
        // With no permissions even reading fails, unless the process can read any file anyway; the
        // probe detects that case and the test skips.
        QFile::setPermissions(path_, QFileDevice::Permissions());
        QFile probe(path_);
        if (probe.open(QIODevice::ReadOnly)) QSKIP("running with rights that read any file");
        IniFile ini(path_);
        QVERIFY_THROWS_EXCEPTION(kq::Error, ini.readString(QStringLiteral("CaminhoDBF"), QStringLiteral("cam")));
        QVERIFY_THROWS_EXCEPTION(kq::Error, ini.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")));
        // Owner rights are restored so the content can be checked and the folder can be cleaned
        // up; neither failed call changed the file.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readBytes(path_), kSample);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
