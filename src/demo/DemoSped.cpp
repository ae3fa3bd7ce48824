/*
 * Builds a fixed EFD text file in memory and writes it under KQ/SPED in the root on every run.
 * fileText puts the 0000 line first and frames each block with its X001 and X990 lines. It ends
 * with block 9, which gives a 9900 line for every register code and the file's totals.
 * writeDemoSped then adds an accountant section to the settings file, but only when a settings
 * file is named and the section is not there yet.
 */
#include "demo/DemoSped.h"

#include "base/Error.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

namespace kq::demo {

namespace {

// The letter forms the block's framing codes, for example 'C' gives C001 and C990.
struct Block {
    char letter;
    QList<QByteArray> lines;  // between X001 and X990; none for a block without data
};

// Block 0 after 0000, in ISO-8859-1.
QList<QByteArray> blockZero() {
    return {"|0005|MERCADO DEMO|01001000|RUA DAS FLORES|100||CENTRO|1133334444||contato@mercadodemo.com.br|",
            "|0150|C001|CONSUMIDOR JO\xC3O DA SILVA|1058||12345678909||3550308||RUA B|15||JARDIM|",
            "|0150|F001|DISTRIBUIDORA EXEMPLO LTDA|1058|11444777000161|||3304557||AV. BRASIL|2000||CENTRO|",
            "|0190|UN|UNIDADE|",
            "|0190|KG|QUILOGRAMA|",
            "|0200|0001|ARROZ TIPO 1 5KG|7891234567895||UN|00|10063021||10||7,00||",
            "|0200|0002|CAF\xC9 TORRADO 500G|7891234567802||UN|00|09012100||09||18,00||",
            "|0200|0003|QUEIJO MU\xC7\x41RELA|||KG|00|04061010||04||||",
            "|0400|5102|VENDA DE MERCADORIA|",
            "|0400|5405|VENDA COM SUBSTITUI\xC7\xC3O TRIBUT\xC1RIA|"};
}

QList<QByteArray> blockC() {
    const QByteArray key1 = "35240111222333000181650010000001011000001018";
    const QByteArray key2 = "35240111222333000181650010000001021000001023";
    const QByteArray key3 = "35240111222333000181650010000001031000001039";
    // Each of the first two C100 lines is followed by its C190 lines, and the second also has a
    // C195 and a C197. The third C100 has no C190 lines and leaves its value fields blank.
    return {"|C100|1|0||65|00|001|101|" + key1 + "|10012024|10012024|150,00|0|10,00|0|160,00|9|0|0|0|150,00|18,45|0|0|0|0|0|0|0|",
            "|C190|000|5102|7,00|100,00|100,00|7,00|0|0|0|0||",
            "|C190|000|5102|18,00|60,00|50,00|9,00|0|0|0|0||",
            "|C100|1|0||65|00|001|102|" + key2 + "|15012024|15012024|89,90|0|0|0|89,90|9|0|0|0|89,90|16,18|0|0|0|0|0|0|0|",
            "|C190|000|5102|18,00|89,90|89,90|16,18|0|0|0|0||",
            "|C195|OBS1|VENDA COM DESCONTO PROMOCIONAL|",
            "|C197|SP10090001|AJUSTE DEMONSTRATIVO|0003||0|0|0|",
            "|C100|1|0||65|02|001|103|" + key3 + "|||||||||||||||||||||"};
}

QByteArray joined(const QList<QByteArray>& lines) {
    QByteArray text;
    // Every line ends with CR LF, the last one included.
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

// The code is the four bytes after the leading pipe: "|C190|..." gives "C190".
QByteArray registerCode(const QByteArray& line) { return line.mid(1, 4); }

// The whole file: 0000, the blocks with their X001/X990, and block 9 counting every register.
QByteArray fileText() {
    const QList<Block> blocks = {{'0', blockZero()}, {'B', {}}, {'C', blockC()}, {'D', {}}, {'E', {}},
                                 {'G', {}},          {'H', {}}, {'K', {}},       {'1', {}}};
    QList<QByteArray> lines = {"|0000|017|0|01012024|31012024|MERCADO DEMO LTDA|11222333000181||SP|123456789|3550308|||A|1|"};
    for (const Block& block : blocks) {
        const QByteArray letter(1, block.letter);
        // Block 0 counts from index 0, so its 0990 total includes the 0000 line; every other block
        // counts from its own X001 line.
        const qsizetype start = block.letter == '0' ? 0 : lines.size();
        // The X001 flag is "1" for a block without lines and "0" for a block with them.
        lines << "|" + letter + "001|" + (block.lines.isEmpty() ? "1" : "0") + "|";
        lines << block.lines;
        // The count covers the lines since start plus the X990 line itself. An empty block gives
        // 2, and block 0 gives 1 + 1 + 10 + 1 = 13.
        lines << "|" + letter + "990|" + QByteArray::number(lines.size() - start + 1) + "|";
    }
    QMap<QByteArray, int> counts;
    // Codes are counted over everything written before block 9; QMap keeps them sorted, so the
    // 9900 lines come out in byte order of the code.
    for (const QByteArray& line : lines) ++counts[registerCode(line)];
    // Block 9's single registers are not in lines yet, so each is set to one here.
    counts[QByteArrayLiteral("9001")] = counts[QByteArrayLiteral("9990")] = counts[QByteArrayLiteral("9999")] = 1;
    counts[QByteArrayLiteral("9900")] = int(counts.size()) + 1;  // counts "9900" itself once it is a key
    QList<QByteArray> closing = {"|9001|0|"};
    // One 9900 line per key; their number equals the 9900 count set just above.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        closing << "|9900|" + it.key() + "|" + QByteArray::number(it.value()) + "|";
    }
    // closing now holds the 9001 line and the 9900 lines; adding 2 covers the 9990 and 9999 lines
    // themselves.
    closing << "|9990|" + QByteArray::number(closing.size() + 2) + "|";
    // The file total is every line before block 9, plus block 9 so far (9990 included), plus the
    // 9999 line.
    closing << "|9999|" + QByteArray::number(lines.size() + closing.size() + 1) + "|";
    return joined(lines + closing);
}

}  // namespace

QString demoSpedFile(const QString& driveRoot) {
    return QDir(driveRoot).filePath(QStringLiteral("KQ/SPED/EFD_ICMS_IPI_DEMO.TXT"));
}

void writeDemoSpedFile(const QString& driveRoot) {
    const QString path = demoSpedFile(driveRoot);
    // A folder that cannot be made shows up as a failure at open or commit.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only when commit succeeds, so a failed run leaves any earlier
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fileText()) < 0 || !file.commit()) {
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(path, file.errorString()));
    }
}

void writeDemoSped(const QString& driveRoot, const QString& settingsFile) {
    writeDemoSpedFile(driveRoot);
    if (settingsFile.isEmpty()) return;
    const QString section = QStringLiteral("BL_0-CONT");
    settings::IniFile ini(settingsFile);
    // An existing section is kept whole, even when it lacks some of these keys.
    if (ini.sectionExists(section)) return;
    const std::pair<const char*, const char*> accountant[] = {
        {"NOME", "CONTADOR DEMO"}, {"CPF", "12345678909"}, {"CRT", "SP123456"}, {"CEP", "01001000"},
        {"ENDERECO", "RUA DO CONTADOR"}, {"NUMERO", "10"}, {"FONE", "1133335555"},
        {"EMAIL", "contador@demo.com.br"}, {"COD_CID", "3550308"}};
    for (const auto& [key, value] : accountant) ini.writeString(section, QString::fromLatin1(key), QString::fromLatin1(value));
}

}  // namespace kq::demo
