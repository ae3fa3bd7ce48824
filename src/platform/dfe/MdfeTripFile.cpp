/*
 * Builds a trip entry and an issuer from INI files. readMdfeTripFile reads the [Viagem] fields
 * through tripFieldsByControl and parses the body type. It then feeds the [Chaves] lines into the
 * MdfeKeyTable in numeric order of their names, so the table ends up as if the keys were typed one
 * by one. Both readers open the file through openIni, which throws when the path cannot be read.
 */
#include "dfe/MdfeTripFile.h"

#include "base/Error.h"
#include "settings/IniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace kq::dfe {

namespace {

settings::IniFile openIni(const QString& path) {
    // The readability check turns an absent or unreadable file into an error with its path.
    if (!QFileInfo(path).isReadable()) throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(path));
    return settings::IniFile(path);
}

void readKeys(const settings::IniFile& ini, MdfeTripEntry& trip, QStringList* refused) {
    const QString section = QStringLiteral("Chaves");
    QStringList lines = ini.keys(section);
    // Line names are ordered as numbers, so "10" comes after "2". Names that are not numbers all
    // count as 0, and the stable sort keeps their relative order.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& line : lines) {
        const QString value = ini.readString(section, line);
        // A city name or key containing ';' gives more than three parts, and the line is refused
        // with an error.
        const QStringList parts = value.split(QLatin1Char(';'));
        if (parts.size() != 3)
            throw Error(QStringLiteral("Linha %1 de [Chaves] deve ser CODCID;CIDADE;CHAVE: \"%2\".").arg(line, value));
        // A repeated key is dropped by add. It is reported only when a refused list was given;
        // otherwise it is skipped silently.
        if (!trip.keys.add({parts[0], parts[1], parts[2]}) && refused)
            refused->append(QStringLiteral("CHAVE JA REGISTRADA! %1").arg(parts[2]));
    }
}

}  // namespace

// Each field is fetched by its control name and stored as text, with no check or conversion here.
MdfeTripEntry tripFieldsByControl(const std::function<QString(const char* control)>& text) {
    MdfeTripEntry t;
    t.number = text("edNumManif");
    t.endState = text("edUfDest");
    t.startState = text("edUFIni");
    t.plate = text("edVeiPlaca");
    t.tare = text("edVeiTara");
    t.capacityKg = text("edVeiCapKG");
    t.capacityM3 = text("edVeiCapM3");
    t.vehicleState = text("edVeiUF");
    t.driverName = text("edConduto");
    t.driverCpf = text("edCpfCondutor");
    t.loadCityCode = text("Edit1");
    t.loadCityName = text("Edit2");
    t.route = text("edRota");
    t.cargoValue = text("edVlrCarga");
    t.cargoWeight = text("edPesoCarga");
    return t;
}

MdfeTripEntry readMdfeTripFile(const QString& path, QStringList* refused) {
    const auto ini = openIni(path);
    const auto text = [&](const char* control) { return ini.readString(QStringLiteral("Viagem"), QLatin1String(control)); };
    MdfeTripEntry t = tripFieldsByControl(text);
    bool chosen = false;
    // The ok flag separates "no body chosen" (empty or non-numeric, stored as -1) from a real list
    // position 0.
    const int body = text("cbCarroceria").toInt(&chosen);
    t.bodyType = chosen ? body : -1;
    readKeys(ini, t, refused);
    return t;
}

MdfeIssuer readMdfeIssuer(const QString& settingsPath) {
    const auto ini = openIni(settingsPath);
    const auto text = [&](const char* key) { return ini.readString(QStringLiteral("Emitente"), QLatin1String(key)); };
    MdfeIssuer i;
    i.cnpj = text("CNPJ");
    i.stateRegistration = text("IE");
    i.name = text("RazaoSocial");
    i.tradeName = text("Fantasia");
    i.phone = text("Fone");
    i.postalCode = text("CEP");
    i.street = text("Logradouro");
    i.number = text("Numero");
    i.complement = text("Complemento");
    i.district = text("Bairro");
    i.cityCode = text("CodCidade");
    i.cityName = text("Cidade");
    i.state = text("UF");
    return i;
}

}  // namespace kq::dfe
