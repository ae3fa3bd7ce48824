/*
 * Fills the block 0 working tables from an EFD ICMS/IPI file. loadBlockZero reads lines until 0990
 * and passes each line whose code starts with '0' to addLine. addLine picks the builder for 0000,
 * 0005, 0150, 0190, 0200 or 0400, and each builder reads the SourceLine's numbered columns, each
 * cut to its size. 0005 only completes a company that 0000 already made; any other code is
 * ignored.
 */
#include "taxpayroll/SpedSourceTables.h"

#include "base/Error.h"
#include "sped/LineReader.h"
#include "sped/SpedLine.h"
#include "taxpayroll/SourceLine.h"

#include <QFile>

namespace kq::taxpayroll {

namespace {

CompanyRow companyOf(const SourceLine& l) {
    CompanyRow row;
    // Company columns start at 6; 2 to 5 and 13 to 14 are not taken.
    row.name = l.column(6, 100);
    row.cnpj = l.column(7, 14);
    row.cpf = l.column(8, 11);
    row.uf = l.column(9, 2);
    row.ie = l.column(10, 14);
    row.cityCode = l.column(11, 7);
    row.im = l.column(12, 20);
    row.activity = l.column(15, 10);
    return row;
}

void completeCompany(CompanyRow& row, const SourceLine& l) {
    row.tradeName = l.column(2, 60);
    row.cep = l.column(3, 8);
    row.address = l.column(4, 60);
    row.number = l.column(5, 10);
    row.complement = l.column(6, 60);
    row.district = l.column(7, 60);
    row.phone = l.column(8, 11);
    row.fax = l.column(9, 11);
    row.email = l.column(10, 150);
}

ParticipantRow participantOf(const SourceLine& l) {
    return {l.column(2, 60), l.column(3, 100), l.column(4, 10), l.column(5, 14), l.column(6, 11), l.column(7, 14),
            l.column(8, 14), l.column(9, 9), l.column(10, 60), l.column(11, 10), l.column(12, 60), l.column(13, 60)};
}

ItemRow itemOf(const SourceLine& l) {
    return {l.column(2, 60), l.column(3, 300), l.column(4, 40), l.column(5, 60), l.column(6, 6), l.column(7, 3),
            l.column(8, 12), l.column(9, 3), l.column(10, 3), l.column(11, 5), l.column(12, 8), l.column(13, 14)};
}

void addLine(BlockZeroTables& tables, QByteArrayView code, const SourceLine& l) {
    if (code == "0000") {
        // Only the first 0000 is kept; a later one is ignored.
        if (!tables.company) tables.company = companyOf(l);
    } else if (code == "0005") {
        // A 0005 seen before any 0000 is dropped, and each later 0005 overwrites the previous
        // one's fields.
        if (tables.company) completeCompany(*tables.company, l);
    } else if (code == "0150") {
        tables.participants.append(participantOf(l));
    } else if (code == "0190") {
        tables.units.append({l.column(2, 6), l.column(3, 100)});
    } else if (code == "0200") {
        tables.items.append(itemOf(l));
    } else if (code == "0400") {
        // Prepending is what makes the natures come out in reverse file order.
        tables.natures.prepend({l.column(2, 10), l.column(3, 100)});
    }
}

}  // namespace

BlockZeroTables loadBlockZero(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString()));
    }
    BlockZeroTables tables;
    sped::LineReader reader(file);
    QByteArrayView line;
    while (reader.next(line)) {
        const QByteArrayView code = sped::registerCode(line);
        // Reading stops at 0990, so later blocks are never read. A file without 0990 is read to
        // its end.
        if (code == "0990") break;
        if (!code.isEmpty() && code.front() == '0') addLine(tables, code, SourceLine(line));
    }
    return tables;
}

}  // namespace kq::taxpayroll
