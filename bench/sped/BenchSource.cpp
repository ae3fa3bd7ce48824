/*
 * Writes a synthetic EFD ICMS/IPI text file of a requested size. writeBlockZero emits fixed
 * opening records with 500 participant and 2000 item records. writeIcmsSource then appends
 * document() blocks, buffered and flushed past 1 MiB, until the target is reached, and closes with
 * fixed closing records. document(n) refers to participant n % 500 and items (n + item) % 2000, so
 * each reference points at a record written in block zero.
 */
#include "BenchSource.h"

#include "base/Error.h"

#include <QFile>

namespace kq::bench {

namespace {

void writeBlockZero(QFile& file) {
    file.write("|0000|017|0|01032024|31032024|EMPRESA DE TESTE LTDA|11222333000181||SP|123456789|3550308|||A|0|\r\n"
               "|0001|0|\r\n|0005|TESTE|01001000|RUA A|10||CENTRO|1133334444||teste@example.com|\r\n");
    for (int i = 0; i < 500; ++i) {
        file.write(QStringLiteral("|0150|P%1|CLIENTE %1|1058|11222333000181|||3550308||RUA B|%1||CENTRO|\r\n").arg(i).toLatin1());
    }
    file.write("|0190|UN|UNIDADE|\r\n");
    for (int i = 0; i < 2000; ++i) {
        file.write(QStringLiteral("|0200|I%1|PRODUTO %1|789%1||UN|00|22030000||22||18,00||\r\n").arg(i).toLatin1());
    }
    file.write("|0400|5102|VENDA|\r\n|0400|5405|VENDA ST|\r\n|0990|2508|\r\n|C001|0|\r\n");
}

// Each call yields one C100, five C170 and two C190 lines, each ending in CRLF. The document
// number also appears left-padded with zeros to 18 digits inside the key field.
QByteArray document(qint64 n) {
    const QByteArray number = QByteArray::number(n);
    QByteArray text = "|C100|1|0|P" + QByteArray::number(n % 500) + "|55|00|1|" + number + "|" +
                      QByteArray("35240311222333000181550010").append(number.rightJustified(18, '0')) +
                      "|05032024|05032024|150,00|0|0|0|150,00|9|0|0|0|150,00|27,00|0|0|0|0|0|0|0|\r\n";
    for (int item = 1; item <= 5; ++item) {
        text += "|C170|" + QByteArray::number(item) + "|I" + QByteArray::number((n + item) % 2000) +
                "|PRODUTO DE TESTE COM DESCRICAO|1|UN|30,00|0|0|000|5102|5102|30,00|18,00|5,40|0|0|0|0||||0|0|0|"
                "01|30,00|1,65|||0,50|01|30,00|7,60|||2,28||\r\n";
    }
    text += "|C190|000|5102|18,00|100,00|100,00|18,00|0|0|0|0||\r\n"
            "|C190|060|5405|0|50,00|0|0|0|0|0|0||\r\n";
    return text;
}

}  // namespace

qint64 writeIcmsSource(const QString& path, qint64 megabytes) {
    const qint64 target = megabytes * 1024 * 1024;
    QFile file(path);
    // An existing file is kept when its size lies in [target, target + 2 MiB). For 100 MB that is
    // 104857600 up to 106954751 bytes. This works on the path before any open.
    if (file.size() >= target && file.size() < target + (1 << 21)) return -1;  // written by an earlier run
    if (!file.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("Não foi possível gravar %1").arg(path));
    writeBlockZero(file);
    qint64 documents = 0;
    QByteArray chunk;
    // The test counts the unwritten chunk as well, so the file passes the target by at most one
    // document plus the closing records.
    while (file.size() + chunk.size() < target) {
        chunk += document(++documents);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.write("|C990|0|\r\n|9001|0|\r\n|9990|0|\r\n|9999|0|\r\n");
    return documents;
}

}  // namespace kq::bench
