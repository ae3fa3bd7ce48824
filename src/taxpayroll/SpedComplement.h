#pragma once

#include <QString>

namespace kq::settings {
class IniFile;
}

namespace kq::taxpayroll {

// The complementary data of an EFD-Contribuições generation, kept in the program settings file. The list
// choices hold positions in their lists, as the screen shows them.
struct SpedComplement {
    QString suframa;
    QString previousReceipt;  // receipt of the file a rectifying one replaces
    int specialSituation = 0;     // 0 abertura ... 4 encerramento, 5 none
    int taxIncidence = 0;         // 0 non-cumulative, 1 cumulative, 2 both
    int creditAppropriation = 0;  // 0 direct, 1 proportional apportionment
    int contributionType = 0;     // 0 basic rate, 1 specific rates
    struct Accountant {
        QString name, cpf, crc, cnpj, cep, address, number, complement, district, phone, email, cityCode;
    } accountant;
    int bookkeeping = 0;  // 0 consolidated, 1 individualized
    QString account;      // account code of C175 and 0500

    static SpedComplement load(const settings::IniFile& ini);
    void save(settings::IniFile& ini) const;
};

}  // namespace kq::taxpayroll
