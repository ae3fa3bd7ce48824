#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kq::taxpayroll {

// The working tables filled from an EFD ICMS/IPI file: text columns cut to their sizes, in source order.
struct CompanyRow {  // 0000, completed by 0005
    QString name, cnpj, cpf, uf, ie, cityCode, im, activity;
    QString tradeName, cep, address, number, complement, district, phone, fax, email;
};
struct ParticipantRow {  // 0150
    QString code, name, country, cnpj, cpf, ie, cityCode, suframa, address, number, complement, district;
};
struct UnitRow {  // 0190
    QString unit, description;
};
struct ItemRow {  // 0200
    QString code, description, barcode, previousCode, unit, type, ncm, exIpi, genre, serviceCode, icmsRate, cest;
};
struct NatureRow {  // 0400
    QString code, description;
};
struct DocumentRow {  // C100
    QString operation, issuer, participant, model, situation, series, number, key, issueDate, entryDate, total,
        payment, discount, rebate, goods, freightBy, freight, insurance, otherCosts, icmsBase, icms, stBase, st,
        ipi, pis, cofins, pisSt, cofinsSt;
};
struct AnalyticRow {  // C190, with the NUM_DOC of its document
    QString documentNumber, cstIcms, cfop, icmsRate, operationValue, icmsBase, icms, stBase, st, reducedBase, ipi,
        observationCode;
};

// The registers of block 0. The operation natures are in the reverse of their order in the file.
struct BlockZeroTables {
    std::optional<CompanyRow> company;
    QList<ParticipantRow> participants;
    QList<UnitRow> units;
    QList<ItemRow> items;
    QList<NatureRow> natures;
};

// Reads the block 0 registers of the file (it stops at 0990). Throws kq::Error when the file cannot be read.
BlockZeroTables loadBlockZero(const QString& path);

}  // namespace kq::taxpayroll
