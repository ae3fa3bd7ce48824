/*
 * Reads and writes the EFD-Contribuições complementary data in three settings sections: BL_0 for
 * the header texts and block 0 choices, BL_0-CONT for the accountant, and BL_C for the block C
 * choice and the account. The two visitor templates pair each key with its member once. load and
 * save walk the same pairs, so they cannot fall out of step.
 */
#include "taxpayroll/SpedComplement.h"

#include "settings/IniFile.h"

namespace kq::taxpayroll {

namespace {

const QString kBlock0 = QStringLiteral("BL_0");
const QString kAccountant = QStringLiteral("BL_0-CONT");
const QString kBlockC = QStringLiteral("BL_C");

// The accountant's keys beside the member each one fills.
template <typename Visit>
void forEachAccountantKey(SpedComplement::Accountant& a, Visit visit) {
    visit(QStringLiteral("NOME"), a.name);
    visit(QStringLiteral("CPF"), a.cpf);
    // The stored key stays "CRT" while the member is crc; renaming the key would make existing
    // settings files lose this value.
    visit(QStringLiteral("CRT"), a.crc);
    visit(QStringLiteral("CNPJ"), a.cnpj);
    visit(QStringLiteral("CEP"), a.cep);
    visit(QStringLiteral("ENDERECO"), a.address);
    visit(QStringLiteral("NUMERO"), a.number);
    visit(QStringLiteral("COMPL"), a.complement);
    visit(QStringLiteral("BAIRRO"), a.district);
    visit(QStringLiteral("FONE"), a.phone);
    visit(QStringLiteral("EMAIL"), a.email);
    visit(QStringLiteral("COD_CID"), a.cityCode);
}

// The list positions beside the member each one fills.
template <typename Self, typename Visit>
void forEachChoice(Self& self, Visit visit) {
    // Self is deduced const from save, so the same list passes values there and int& references in
    // load.
    visit(kBlock0, QStringLiteral("cbSituacao"), self.specialSituation);
    visit(kBlock0, QStringLiteral("cbIncidTrib"), self.taxIncidence);
    visit(kBlock0, QStringLiteral("cbIND_APRO_CRED"), self.creditAppropriation);
    visit(kBlock0, QStringLiteral("cbCodTipoCTA"), self.contributionType);
    visit(kBlockC, QStringLiteral("cbIndEscri"), self.bookkeeping);
}

}  // namespace

SpedComplement SpedComplement::load(const settings::IniFile& ini) {
    SpedComplement data;
    data.suframa = ini.readString(kBlock0, QStringLiteral("SUFRAMA"));
    data.previousReceipt = ini.readString(kBlock0, QStringLiteral("edRecAnterior"));
    forEachChoice(data, [&](const QString& section, const QString& key, int& value) {
        // A missing key gives position 0, the first entry of each list.
        value = ini.readInteger(section, key, 0);
    });
    forEachAccountantKey(data.accountant, [&](const QString& key, QString& value) {
        value = ini.readString(kAccountant, key);
    });
    // The account is stored in block C's section even though 0500 in block 0 uses it too.
    data.account = ini.readString(kBlockC, QStringLiteral("edCtaC175"));
    return data;
}

void SpedComplement::save(settings::IniFile& ini) const {
    ini.writeString(kBlock0, QStringLiteral("SUFRAMA"), suframa);
    ini.writeString(kBlock0, QStringLiteral("edRecAnterior"), previousReceipt);
    forEachChoice(*this, [&](const QString& section, const QString& key, int value) {
        ini.writeInteger(section, key, value);
    });
    // forEachAccountantKey takes a non-const Accountant, so save passes it a copy of the const
    // member.
    Accountant copy = accountant;
    forEachAccountantKey(copy, [&](const QString& key, QString& value) { ini.writeString(kAccountant, key, value); });
    ini.writeString(kBlockC, QStringLiteral("edCtaC175"), account);
}

}  // namespace kq::taxpayroll
