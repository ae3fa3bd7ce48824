/*
 * Copies the settings window's values, a map keyed by control object name, onto the DFe
 * component's configuration for the correction-letter, CT-e and manifest variants.
 * configureDfeComponent keeps a fixed order: certificate, then libraries and connection type, then
 * model/version/schemas, general, web service, proxy and files. The fixed settings come last; they
 * overwrite some earlier values and derive the save folder from a document folder set just before.
 * List choices are stored as positions and applied only when they index the variant's list, and
 * refused library choices become lines in the outcome. Several helpers also write back into the
 * values so the window shows what the component kept.
 */
#include "fiscal/DfeConfigure.h"

#include "base/Error.h"
#include "base/PathMap.h"
#include "dfe/DfeComponent.h"
#include "dfe/WsTiming.h"
#include "fiscal/DfeSettingsKeys.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace kq::fiscal {

namespace {

using dfe::DfeComponent;
using dfe::DfeConfiguracoes;

// Control names of the library lists. refusal and chooseLibrary tell the lists apart by comparing
// against these strings.
const QString kSSLLib = QStringLiteral("cbSSLLib");
const QString kCryptLib = QStringLiteral("cbCryptLib");
const QString kHttpLib = QStringLiteral("cbHttpLib");
const QString kXmlSignLib = QStringLiteral("cbXmlSignLib");
const QString kSSLType = QStringLiteral("cbSSLType");

// The list position stored under `control`, when it names an item of the window's list.
std::optional<int> positionIn(DfeVariant variant, const DfeSettingsValues& values, const QString& control) {
    // A missing value reads as -1 and is rejected, as is a position past the list's end: position
    // 3 in a three-item list gives nothing.
    const int position = values.value(control, -1).toInt();
    if (position < 0 || position >= dfeListItems(variant, control).size())
        return std::nullopt;
    return position;
}

QString text(const DfeSettingsValues& values, const QString& control) { return values.value(control).toString(); }
bool flag(const DfeSettingsValues& values, const QString& control) { return values.value(control).toBool(); }

QString unavailableLine(const QString& what, const QString& chosen, const QString& kept) {
    return QStringLiteral("%1 %2 não está disponível nesta instalação; continua em uso %3.").arg(what, chosen, kept);
}

// A library choice the component refused. The "none" choices are not a library and keep silently.
QString refusal(const QString& control, int position, const DfeComponent& component) {
    // Position 0 of a library list produces no refusal line. This exemption does not apply to the
    // connection-type list, so a refusal there is always reported.
    if (position == 0 && control != kSSLType)
        return {};
    // Item texts come from the correction-letter lists whatever the window. The kept item is found
    // by using the component's current value as a position; a value outside the list gives empty
    // text.
    const QStringList items = dfeListItems(DfeVariant::CartaCorrecao, control);
    QString kept;
    if (control == kSSLLib) kept = items.value(int(component.SSLLib()));
    else if (control == kCryptLib) kept = items.value(int(component.SSLCryptLib()));
    else if (control == kHttpLib) kept = items.value(int(component.SSLHttpLib()));
    else if (control == kXmlSignLib) kept = items.value(int(component.SSLXmlSignLib()));
    else kept = items.value(int(component.SSLType()));
    const QString what = control == kSSLType ? QStringLiteral("O tipo de conexão segura")
                                             : QStringLiteral("A biblioteca");
    return unavailableLine(what, items.value(position), kept);
}

// An empty or unreadable edit keeps the component's time and shows it; otherwise the typed time is taken.
void applyWait(DfeSettingsValues& values, const QString& control, int& componentMs) {
    // typedWaitMilliseconds decides what counts as a typed time. When it answers nothing, the
    // component's time is written back as text so the edit shows it.
    if (const std::optional<int> ms = dfe::typedWaitMilliseconds(text(values, control)))
        componentMs = *ms;
    else
        values.insert(control, QString::number(componentMs));
}

void applyCount(DfeSettingsValues& values, const QString& control, int& componentCount) {
    bool ok = false;
    // Negative or non-numeric text, e.g. "-1" or "abc", keeps the component's count and writes
    // that count into the values; "0" is accepted.
    const int count = text(values, control).trimmed().toInt(&ok);
    if (ok && count >= 0)
        componentCount = count;
    else
        values.insert(control, QString::number(componentCount));
}

int emissionTypeCode(DfeVariant variant, int position) {
    // Both lists run in the order of the emission type codes, from 1 (normal).
    Q_UNUSED(variant);
    // Position 0 gives code 1, and position 2 gives code 3.
    return position + 1;
}

int modelCode(DfeVariant variant, int position) {
    static const QList<int> nfe = {55, 65};
    static const QList<int> cte = {57, 67, 64};
    // QList::value answers 0 for a position outside the list. Position 1 gives 65 for NF-e and 67
    // for CT-e.
    return (variant == DfeVariant::CTe ? cte : nfe).value(position);
}

QString layoutVersion(DfeVariant variant, int position) {
    // For the manifest, the version is the item text itself. Other variants map the position onto
    // the fixed list, so position 2 gives "3.10".
    if (variant == DfeVariant::Manifesto)
        return dfeListItems(variant, QStringLiteral("rgVersaoDF")).value(position);
    static const QList<QString> versions = {QStringLiteral("2.00"), QStringLiteral("3.00"), QStringLiteral("3.10"),
                                            QStringLiteral("4.00")};
    return versions.value(position);
}

void applyLibraries(DfeVariant variant, DfeSettingsValues& values, DfeComponent& component,
                    DfeConfigureOutcome& outcome) {
    component.DescarregarCertificado();
    // Each of the four library lists is tried in turn. A list without a valid position is skipped
    // and keeps the component's choice.
    for (const QString& control : {kSSLLib, kCryptLib, kHttpLib, kXmlSignLib}) {
        if (const std::optional<int> position = positionIn(variant, values, control)) {
            const QString line = chooseLibrary(control, *position, component);
            if (!line.isEmpty())
                outcome.unavailableChoices.append(line);
        }
    }
    // Writes every library position back from the component, so a refused choice shows the library
    // actually kept.
    refreshLibraryValues(values, component);
}

void applyModelVersionSchemas(DfeVariant variant, const DfeSettingsValues& values, DfeConfiguracoes& c) {
    // The manifest has no model list, so its model stays as the component has it.
    if (variant != DfeVariant::Manifesto) {
        if (const std::optional<int> model = positionIn(variant, values, QStringLiteral("cbModeloDF")))
            c.Geral.ModeloDF = modelCode(variant, *model);
    }
    const QString versionList = variant == DfeVariant::Manifesto ? QStringLiteral("rgVersaoDF")
                                                                 : QStringLiteral("cbVersaoDF");
    if (const std::optional<int> version = positionIn(variant, values, versionList))
        c.Geral.VersaoDF = layoutVersion(variant, *version);
    const QString schemas = text(values, QStringLiteral("edtPathSchemas"));
    // Only the manifest trims the schema folder; the other windows pass the text as typed.
    c.Arquivos.PathSchemas = variant == DfeVariant::Manifesto ? schemas.trimmed() : schemas;
}

void applyGeneral(DfeVariant variant, DfeSettingsValues& values, DfeConfiguracoes& c) {
    const bool manifest = variant == DfeVariant::Manifesto;
    if (!manifest) {
        if (variant == DfeVariant::CartaCorrecao)
            c.Geral.AtualizarXMLCancelado = flag(values, QStringLiteral("cbxAtualizarXML"));
        c.Geral.ExibirErroSchema = flag(values, QStringLiteral("cbxExibirErroSchema"));
        c.Geral.FormatoAlerta = text(values, QStringLiteral("edtFormatoAlerta"));
        c.Geral.RetirarAcentos = flag(values, QStringLiteral("cbxRetirarAcentos"));
    }
    const QString emissionList = manifest ? QStringLiteral("rgFormaEmissao") : QStringLiteral("cbFormaEmissao");
    if (const std::optional<int> emission = positionIn(variant, values, emissionList))
        c.Geral.FormaEmissao = emissionTypeCode(variant, *emission);
    if (variant == DfeVariant::CartaCorrecao) {
        c.Geral.IdCSC = text(values, QStringLiteral("edtIdToken"));
        c.Geral.CSC = text(values, QStringLiteral("edtToken"));
    }
    c.Geral.Salvar = flag(values, QStringLiteral("ckSalvar"));
    const QString logs = text(values, QStringLiteral("edtPathLogs"));
    // The logs edit feeds a different folder per variant: PathSalvar for the correction letter,
    // PathMDFe (trimmed) for the manifest, and nothing for the others.
    if (variant == DfeVariant::CartaCorrecao)
        c.Arquivos.PathSalvar = logs;
    else if (manifest)
        c.Arquivos.PathMDFe = logs.trimmed();
}

void applyWebService(DfeVariant variant, DfeSettingsValues& values, DfeConfiguracoes& c) {
    const QString state = text(values, QStringLiteral("cbUF"));
    // The stored text must match a list item exactly. Anything else, including empty text, clears
    // UF rather than keeping the component's value.
    c.WebServices.UF = dfeListItems(variant, QStringLiteral("cbUF")).contains(state) ? state : QString();
    if (const std::optional<int> environment = positionIn(variant, values, QStringLiteral("rgTipoAmb")))
        c.WebServices.Ambiente = *environment == 0 ? dfe::Environment::Production : dfe::Environment::Homologation;
    const bool manifest = variant == DfeVariant::Manifesto;
    c.WebServices.Visualizar = flag(values, manifest ? QStringLiteral("ckVisualizar") : QStringLiteral("cbxVisualizar"));
    // The manifest stops here; its save, retry and wait values are set later by
    // applyFixedSettings.
    if (manifest)
        return;
    c.WebServices.Salvar = flag(values, QStringLiteral("cbxSalvarSOAP"));
    c.WebServices.AjustaAguardaConsultaRet = flag(values, QStringLiteral("cbxAjustarAut"));
    applyWait(values, QStringLiteral("edtAguardar"), c.WebServices.AguardarConsultaRet);
    applyCount(values, QStringLiteral("edtTentativas"), c.WebServices.Tentativas);
    applyWait(values, QStringLiteral("edtIntervalo"), c.WebServices.IntervaloTentativas);
    // A missing timeout reads as 5000, and non-numeric text reads as 0. The result is clamped: 0
    // or 500 becomes 1000, and 1500000 becomes 999999.
    c.WebServices.TimeOut = std::clamp(values.value(QStringLiteral("seTimeOut"), 5000).toInt(), 1000, 999999);
}

void applyProxy(const DfeSettingsValues& values, DfeConfiguracoes& c) {
    c.WebServices.ProxyHost = text(values, QStringLiteral("edtProxyHost"));
    c.WebServices.ProxyPort = text(values, QStringLiteral("edtProxyPorta"));
    c.WebServices.ProxyUser = text(values, QStringLiteral("edtProxyUser"));
    c.WebServices.ProxyPass = text(values, QStringLiteral("edtProxySenha"));
}

void applyFiles(DfeVariant variant, const DfeSettingsValues& values, DfeConfiguracoes& c) {
    // The manifest reads none of these controls; its file flags come from applyFixedSettings.
    if (variant == DfeVariant::Manifesto)
        return;
    const bool nfe = variant == DfeVariant::CartaCorrecao;
    c.Arquivos.Salvar = flag(values, QStringLiteral("cbxSalvarArqs"));
    c.Arquivos.SepararPorMes = flag(values, QStringLiteral("cbxPastaMensal"));
    c.Arquivos.AdicionarLiteral = flag(values, QStringLiteral("cbxAdicionaLiteral"));
    if (nfe) {
        c.Arquivos.EmissaoPathNFe = flag(values, QStringLiteral("cbxEmissaoPathNFe"));
        c.Arquivos.SalvarEvento = flag(values, QStringLiteral("cbxSalvaPathEvento"));
        c.Arquivos.PathNFe = text(values, QStringLiteral("edtPathNFe"));
    } else {
        c.Arquivos.EmissaoPathCTe = flag(values, QStringLiteral("cbxEmissaoPathCTe"));
        c.Arquivos.PathCTe = text(values, QStringLiteral("edtPathCTe"));
    }
    c.Arquivos.SepararPorCNPJ = flag(values, QStringLiteral("cbxSepararPorCNPJ"));
    c.Arquivos.SepararPorModelo = flag(values, QStringLiteral("cbxSepararPorModelo"));
    c.Arquivos.PathInu = text(values, QStringLiteral("edtPathInu"));
    c.Arquivos.PathEvento = text(values, QStringLiteral("edtPathEvento"));
}

// Runs last, so these values win over anything the window fed; for the manifest, Tentativas is 5
// whatever was typed.
void applyFixedSettings(DfeVariant variant, DfeConfiguracoes& c, const QDate& today) {
    if (variant == DfeVariant::Manifesto) {
        c.Certificados.VerificarValidade = false;
        c.Arquivos.AdicionarLiteral = true;
        c.Arquivos.EmissaoPathMDFe = true;
        c.Arquivos.SepararPorMes = true;
        c.Arquivos.Salvar = true;
        c.WebServices.AguardarConsultaRet = 0;
        c.WebServices.AjustaAguardaConsultaRet = false;
        c.WebServices.IntervaloTentativas = 0;
        c.WebServices.Tentativas = 5;
        c.WebServices.Salvar = true;
        // Relies on applyGeneral having set PathMDFe. A blank PathMDFe gives an empty PathSalvar.
        c.Arquivos.PathSalvar = monthFolder(c.Arquivos.PathMDFe, today);
    } else if (variant == DfeVariant::CTe) {
        // Relies on applyFiles having set PathCTe just before.
        c.Arquivos.PathSalvar = monthFolder(c.Arquivos.PathCTe, today);
    }
}

}  // namespace

DfeConfigureOutcome configureDfeComponent(DfeVariant variant, DfeSettingsValues& values, DfeComponent& component,
                                          const QDate& today) {
    DfeConfigureOutcome outcome;
    applyCertificate(values, component);
    applyLibraries(variant, values, component, outcome);
    // The connection type is applied after all four libraries. refreshLibraryValues does not write
    // its position back.
    if (const std::optional<int> type = positionIn(variant, values, kSSLType)) {
        const QString line = chooseLibrary(kSSLType, *type, component);
        if (!line.isEmpty())
            outcome.unavailableChoices.append(line);
    }

    DfeConfiguracoes& c = component.Configuracoes();
    // For CT-e, a kq::Error from these steps is swallowed and the remaining settings still apply.
    // Other variants let it propagate, so nothing after it is applied.
    if (variant == DfeVariant::CTe) {
        // The CT-e window goes on with the other settings when the model, version or schema folder fail.
        try {
            applyModelVersionSchemas(variant, values, c);
        } catch (const kq::Error&) {
        }
    } else {
        applyModelVersionSchemas(variant, values, c);
    }
    applyGeneral(variant, values, c);
    applyWebService(variant, values, c);
    applyProxy(values, c);
    applyFiles(variant, values, c);
    applyFixedSettings(variant, c, today);
    return outcome;
}

void applyCertificate(const DfeSettingsValues& values, DfeComponent& component) {
    DfeConfiguracoes& c = component.Configuracoes();
    c.Certificados.ArquivoPFX = text(values, QStringLiteral("edtCaminho"));
    c.Certificados.Senha = text(values, QStringLiteral("edtSenha"));
    c.Certificados.NumeroSerie = text(values, QStringLiteral("edtNumSerie"));
}

void refreshLibraryValues(DfeSettingsValues& values, const DfeComponent& component) {
    // Enum values are stored as list positions. chooseLibrary casts positions back to the same
    // enums, so each list must run in its enum's order.
    values.insert(kSSLLib, int(component.SSLLib()));
    values.insert(kCryptLib, int(component.SSLCryptLib()));
    values.insert(kHttpLib, int(component.SSLHttpLib()));
    values.insert(kXmlSignLib, int(component.SSLXmlSignLib()));
}

bool sslTypeSelectable(const DfeComponent& component) { return dfe::httpLibTakesSslType(component.SSLHttpLib()); }

QString chooseLibrary(const QString& control, int position, DfeComponent& component) {
    bool taken = false;
    // The list position is cast straight to the library enum. The setter's answer says whether
    // this build has that library.
    if (control == kSSLLib) taken = component.setSSLLib(dfe::SslLib(position));
    else if (control == kCryptLib) taken = component.setSSLCryptLib(dfe::CryptLib(position));
    else if (control == kHttpLib) taken = component.setSSLHttpLib(dfe::HttpLib(position));
    else if (control == kXmlSignLib) taken = component.setSSLXmlSignLib(dfe::XmlSignLib(position));
    else if (control == kSSLType) taken = component.setSSLType(dfe::SslType(position));
    else throw kq::Error(QStringLiteral("Lista de bibliotecas desconhecida: %1.").arg(control));
    return taken ? QString() : refusal(control, position, component);
}

void applyOpeningSettings(DfeVariant variant, DfeComponent& component, const QString& programFolder) {
    // Only the correction-letter window gets these. The schema folder is placed under the program
    // folder as Schemas\NFe.
    if (variant != DfeVariant::CartaCorrecao)
        return;
    DfeConfiguracoes& c = component.Configuracoes();
    c.WebServices.Salvar = true;
    c.Arquivos.PathSchemas = paths::joinUnder(programFolder, QStringLiteral("Schemas\\NFe"));
}

QString monthFolder(const QString& folder, const QDate& date) {
    // A blank folder gives an empty path instead of a bare month name. Otherwise the subfolder is
    // named by the four-digit year followed by the two-digit month.
    if (folder.trimmed().isEmpty())
        return {};
    return paths::joinUnder(folder.trimmed(), date.toString(QStringLiteral("yyyyMM")));
}

DfeMailSettings dfeMailSettings(const DfeSettingsValues& values) {
    DfeMailSettings mail;
    mail.host = text(values, QStringLiteral("edtSmtpHost"));
    mail.port = text(values, QStringLiteral("edtSmtpPort"));
    mail.user = text(values, QStringLiteral("edtSmtpUser"));
    mail.password = text(values, QStringLiteral("edtSmtpPass"));
    // The sender address is the SMTP user, and automatic TLS follows the SSL flag. Reading
    // confirmation and threaded sending keep their false defaults.
    mail.from = mail.user;
    mail.fromName = text(values, QStringLiteral("edtEmitFantasia"));
    mail.fullSsl = flag(values, QStringLiteral("cbEmailSSL"));
    mail.autoTls = mail.fullSsl;
    return mail;
}

}  // namespace kq::fiscal
