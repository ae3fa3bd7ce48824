/*
 * Holds one table of settings keys shared by the three fiscal windows and derives each window's
 * view from it. dfeSettingKeys keeps the rows whose window bit matches and applies the manifest
 * overrides. The other functions answer by control name: list items, page titles and folder
 * buttons. dfeEmitenteKeys gives the issuer keys. Row order is the order keys are shown, so moving
 * a row moves its control on the page.
 */
#include "fiscal/DfeSettingsKeys.h"

#include "dfe/DfeLibraries.h"

#include <optional>

namespace kq::fiscal {

namespace {

using Type = DfeValueType;
using Rule = DfeDefaultRule;

// One bit per window, ORed in a row's windows member; an NC row appears in the correction-letter
// and CTe windows but not in the manifest window.
enum WindowMask { N = 1, M = 2, C = 4, NC = N | C, MC = M | C, NMC = N | M | C };

int maskOf(DfeVariant variant) {
    switch (variant) {
    case DfeVariant::CartaCorrecao: return N;
    case DfeVariant::Manifesto: return M;
    case DfeVariant::CTe: return C;
    }
    // A variant outside the enum gets 0, which matches no row and no folder button.
    return 0;
}

// One row of the table. A row whose control, page or default differs in the manifest window says so in the
// optional members; rows that differ in more than that are separate rows with their own window mask.
struct Row {
    // The WindowMask bits of the windows that use the row.
    int windows;
    DfePage page;
    // Section and key name the settings file entry; one key can sit in different sections per
    // window, e.g. PathSchemas under "Geral" for N and C and under "Arquivos" for M.
    const char* section;
    const char* key;
    // Several rows share a control name only across different windows, as edtLogoMarca in three
    // rows with the masks M, N and C, which keeps names unique within a window.
    const char* control;
    // The label is read as UTF-8 for its accents; section, key and control are read as Latin-1 and
    // hold only ASCII.
    const char* label;
    Type type;
    // Built from each row's literal, so 0 becomes an int, true a bool and QString() a string; the
    // literal's kind must match type.
    QVariant defaultValue;
    // Only the N and C rows of PathSalvar and PathSchemas use another rule, and their default
    // value stays empty.
    Rule defaultRule = Rule::Fixed;
    // Replaces control in the manifest window only. FormaEmissao is the combo box "cbFormaEmissao"
    // elsewhere but the radio group "rgFormaEmissao" there, since the name decides the widget.
    const char* manifestControl = nullptr;
    // Replaces defaultValue in the manifest window only; VersaoDF defaults to position 1 ("3.00")
    // there and to 0 elsewhere.
    std::optional<QVariant> manifestDefault = {};
};

const QString kAlertFormat = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

using P = DfePage;

// Rows fill Row's members in order, and rule, manifest control and manifest default may be left
// off from the right, so a manifest control needs an explicit Rule::Fixed before it. Rows are
// grouped by page in the enum's order, which dfeSettingKeys keeps.
const Row kRows[] = {
    {NMC, P::Certificado, "Certificado", "SSLLib", "cbSSLLib", "SSL Lib", Type::ListPosition, 0},
    {NMC, P::Certificado, "Certificado", "CryptLib", "cbCryptLib", "Crypt Lib", Type::ListPosition, 0},
    {NMC, P::Certificado, "Certificado", "HttpLib", "cbHttpLib", "Http Lib", Type::ListPosition, 0},
    {NMC, P::Certificado, "Certificado", "XmlSignLib", "cbXmlSignLib", "XmlSign Lib", Type::ListPosition, 0},
    {NMC, P::Certificado, "WebService", "SSLType", "cbSSLType", "SSL Type", Type::ListPosition, 0},
    {NMC, P::Certificado, "Certificado", "Caminho", "edtCaminho", "Caminho do arquivo PFX", Type::Text, QString()},
    {NMC, P::Certificado, "Certificado", "Senha", "edtSenha", "Senha", Type::Secret, QString()},
    {NMC, P::Certificado, "Certificado", "NumSerie", "edtNumSerie", "Número de série", Type::Text, QString()},

    {NC, P::Geral, "Geral", "AtualizarXML", "cbxAtualizarXML", "Atualizar XML", Type::Boolean, true},
    {NC, P::Geral, "Geral", "ExibirErroSchema", "cbxExibirErroSchema", "Exibir erro de schema", Type::Boolean,
     true},
    {NC, P::Geral, "Geral", "FormatoAlerta", "edtFormatoAlerta", "Formato do alerta", Type::Text, kAlertFormat},
    {NMC, P::Geral, "Geral", "FormaEmissao", "cbFormaEmissao", "Forma de emissão", Type::ListPosition, 0,
     Rule::Fixed, "rgFormaEmissao"},
    {NC, P::Geral, "Geral", "ModeloDF", "cbModeloDF", "Modelo do documento", Type::ListPosition, 0},
    {NMC, P::Geral, "Geral", "VersaoDF", "cbVersaoDF", "Versão do documento", Type::ListPosition, 0, Rule::Fixed,
     "rgVersaoDF", 1},
    {N, P::Geral, "Geral", "IdToken", "edtIdToken", "Id do token (CSC)", Type::Text, QString()},
    {N, P::Geral, "Geral", "Token", "edtToken", "Token (CSC)", Type::Secret, QString()},
    {NC, P::Geral, "Geral", "RetirarAcentos", "cbxRetirarAcentos", "Retirar acentos", Type::Boolean, true},
    {NMC, P::Geral, "Geral", "Salvar", "ckSalvar", "Salvar arquivos de envio e resposta", Type::Boolean, true},
    {NC, P::Geral, "Geral", "PathSalvar", "edtPathLogs", "Pasta dos logs", Type::Text, QString(),
     Rule::LogsFolder},
    {M, P::Geral, "Geral", "PathSalvar", "edtPathLogs", "Pasta dos arquivos", Type::Text, QString()},
    {NC, P::Geral, "Geral", "PathSchemas", "edtPathSchemas", "Pasta dos schemas", Type::Text, QString(),
     Rule::SchemaFolder},
    {M, P::Geral, "Arquivos", "PathSchemas", "edtPathSchemas", "Pasta dos schemas", Type::Text, QString()},

    {NMC, P::WebService, "WebService", "UF", "cbUF", "UF", Type::ListText, QStringLiteral("SP")},
    {NMC, P::WebService, "WebService", "Ambiente", "rgTipoAmb", "Ambiente", Type::ListPosition, 0},
    {NMC, P::WebService, "WebService", "Visualizar", "cbxVisualizar", "Visualizar mensagem", Type::Boolean, false,
     Rule::Fixed, "ckVisualizar"},
    {NC, P::WebService, "WebService", "SalvarSOAP", "cbxSalvarSOAP", "Salvar envelope SOAP", Type::Boolean, false},
    {NC, P::WebService, "WebService", "AjustarAut", "cbxAjustarAut", "Ajustar automaticamente a espera",
     Type::Boolean, false},
    {NC, P::WebService, "WebService", "Aguardar", "edtAguardar", "Aguardar", Type::Text, QStringLiteral("0")},
    {NC, P::WebService, "WebService", "Tentativas", "edtTentativas", "Tentativas", Type::Text, QStringLiteral("5")},
    {NC, P::WebService, "WebService", "Intervalo", "edtIntervalo", "Intervalo", Type::Text, QStringLiteral("0")},
    {NC, P::WebService, "WebService", "TimeOut", "seTimeOut", "TimeOut", Type::Number, 5000},

    {NMC, P::Proxy, "Proxy", "Host", "edtProxyHost", "Host", Type::Text, QString()},
    {NMC, P::Proxy, "Proxy", "Porta", "edtProxyPorta", "Porta", Type::Text, QString()},
    {NMC, P::Proxy, "Proxy", "User", "edtProxyUser", "Usuário", Type::Text, QString()},
    {NMC, P::Proxy, "Proxy", "Pass", "edtProxySenha", "Senha", Type::Secret, QString()},

    {NMC, P::Emitente, "Emitente", "CNPJ", "edtEmitCNPJ", "CNPJ", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "IE", "edtEmitIE", "Inscrição estadual", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "RazaoSocial", "edtEmitRazao", "Razão social", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Fantasia", "edtEmitFantasia", "Fantasia", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Fone", "edtEmitFone", "Fone", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "CEP", "edtEmitCEP", "CEP", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Logradouro", "edtEmitLogradouro", "Logradouro", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Numero", "edtEmitNumero", "Número", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Complemento", "edtEmitComp", "Complemento", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Bairro", "edtEmitBairro", "Bairro", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "CodCidade", "edtEmitCodCidade", "Código da cidade", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "Cidade", "edtEmitCidade", "Cidade", Type::Text, QString()},
    {NMC, P::Emitente, "Emitente", "UF", "edtEmitUF", "UF", Type::Text, QString()},

    {NC, P::Arquivos, "Arquivos", "Salvar", "cbxSalvarArqs", "Salvar arquivos", Type::Boolean, false},
    {NC, P::Arquivos, "Arquivos", "PastaMensal", "cbxPastaMensal", "Pasta mensal", Type::Boolean, false},
    {NC, P::Arquivos, "Arquivos", "AddLiteral", "cbxAdicionaLiteral", "Adicionar literal", Type::Boolean, false},
    {N, P::Arquivos, "Arquivos", "EmissaoPathNFe", "cbxEmissaoPathNFe", "Pasta pela data de emissão",
     Type::Boolean, false},
    {C, P::Arquivos, "Arquivos", "EmissaoPathCTe", "cbxEmissaoPathCTe", "Pasta pela data de emissão",
     Type::Boolean, false},
    {NC, P::Arquivos, "Arquivos", "SalvarPathEvento", "cbxSalvaPathEvento", "Salvar eventos", Type::Boolean,
     false},
    {NC, P::Arquivos, "Arquivos", "SepararPorCNPJ", "cbxSepararPorCNPJ", "Separar por CNPJ", Type::Boolean, false},
    {NC, P::Arquivos, "Arquivos", "SepararPorModelo", "cbxSepararPorModelo", "Separar por modelo", Type::Boolean,
     false},
    {N, P::Arquivos, "Arquivos", "PathNFe", "edtPathNFe", "Pasta das NF-e", Type::Text, QString()},
    {C, P::Arquivos, "Arquivos", "PathCTe", "edtPathCTe", "Pasta dos CT-e", Type::Text, QString()},
    {N, P::Arquivos, "Arquivos", "PathCan", "edtPathCan", "Pasta dos cancelamentos", Type::Text, QString()},
    {NC, P::Arquivos, "Arquivos", "PathInu", "edtPathInu", "Pasta das inutilizações", Type::Text, QString()},
    {N, P::Arquivos, "Arquivos", "PathDPEC", "edtPathDPEC", "Pasta das DPEC", Type::Text, QString()},
    {N, P::Arquivos, "Arquivos", "PathCCe", "edtPathCCe", "Pasta das cartas de correção", Type::Text, QString()},
    {NC, P::Arquivos, "Arquivos", "PathEvento", "edtPathEvento", "Pasta dos eventos", Type::Text, QString()},

    {M, P::Impressao, "Geral", "DAMDFe", "rgTipoDAMDFE", "DAMDFE", Type::ListPosition, 0},
    {M, P::Impressao, "Geral", "LogoMarca", "edtLogoMarca", "Logomarca", Type::Text, QString()},
    {N, P::Impressao, "DANFE", "Tipo", "rgTipoDanfe", "DANFE", Type::ListPosition, 0},
    {N, P::Impressao, "DANFE", "LogoMarca", "edtLogoMarca", "Logomarca", Type::Text, QString()},
    {C, P::Impressao, "DACTE", "Tipo", "rgTipoDACTE", "DACTE", Type::ListPosition, 0},
    {C, P::Impressao, "DACTE", "LogoMarca", "edtLogoMarca", "Logomarca", Type::Text, QString()},

    {MC, P::Email, "Email", "Host", "edtSmtpHost", "Servidor SMTP", Type::Text, QString()},
    {MC, P::Email, "Email", "Port", "edtSmtpPort", "Porta", Type::Text, QString()},
    {MC, P::Email, "Email", "User", "edtSmtpUser", "Usuário", Type::Text, QString()},
    {MC, P::Email, "Email", "Pass", "edtSmtpPass", "Senha", Type::Secret, QString()},
    {MC, P::Email, "Email", "Assunto", "edtEmailAssunto", "Assunto", Type::Text, QString()},
    {MC, P::Email, "Email", "SSL", "cbEmailSSL", "SSL", Type::Boolean, false},
    {MC, P::Email, "Email", "Mensagem", "mmEmailMsg", "Mensagem", Type::MessageLines, QStringList()},
};

// The cbUF items; UF is stored as text, so reordering these changes positions but not stored
// values.
QStringList states() {
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
            QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
            QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
            QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
            QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
            QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
}

// Shared by the three printing radio groups; position 0 is "Retrato" and 1 "Paisagem".
QStringList portraitLandscape() { return {QStringLiteral("Retrato"), QStringLiteral("Paisagem")}; }

}  // namespace

// For Manifesto the mask is 2. NC rows are skipped and rows with the M bit kept. VersaoDF then
// gets control "rgVersaoDF" and default 1. The other windows take every row member as written.
QList<DfeSettingKey> dfeSettingKeys(DfeVariant variant) {
    const int mask = maskOf(variant);
    const bool manifest = variant == DfeVariant::Manifesto;
    QList<DfeSettingKey> keys;
    for (const Row& row : kRows) {
        // A row without this window's bit is skipped.
        if (!(row.windows & mask))
            continue;
        // Braced members follow DfeSettingKey's declaration order, so reordering the struct's
        // members would misplace these values.
        DfeSettingKey key{row.page,
                          QString::fromLatin1(row.section),
                          QString::fromLatin1(row.key),
                          QString::fromLatin1(manifest && row.manifestControl ? row.manifestControl : row.control),
                          QString::fromUtf8(row.label),
                          row.type,
                          manifest && row.manifestDefault ? *row.manifestDefault : row.defaultValue,
                          row.defaultRule};
        keys.append(key);
    }
    return keys;
}

// Returns a pointer into keys, valid only while that list lives unchanged; the first match is
// returned.
const DfeSettingKey* findDfeSettingKey(const QList<DfeSettingKey>& keys, const QString& control) {
    for (const DfeSettingKey& key : keys)
        if (key.control == control)
            return &key;
    return nullptr;
}

// Matches the exact control name; the variant only changes the model and version lists.
QStringList dfeListItems(DfeVariant variant, const QString& control) {
    const bool ncte = variant == DfeVariant::CTe;
    if (control == QLatin1String("cbSSLLib")) return dfe::sslLibNames();
    if (control == QLatin1String("cbCryptLib")) return dfe::cryptLibNames();
    if (control == QLatin1String("cbHttpLib")) return dfe::httpLibNames();
    if (control == QLatin1String("cbXmlSignLib")) return dfe::xmlSignLibNames();
    if (control == QLatin1String("cbSSLType")) return dfe::sslTypeNames();
    if (control == QLatin1String("cbUF")) return states();
    // Ambiente is stored as position, 0 for production and 1 for homologation.
    if (control == QLatin1String("rgTipoAmb")) return {QStringLiteral("Produção"), QStringLiteral("Homologação")};
    if (control == QLatin1String("rgTipoDAMDFE") || control == QLatin1String("rgTipoDanfe") ||
        control == QLatin1String("rgTipoDACTE"))
        return portraitLandscape();
    // rgFormaEmissao and rgVersaoDF are reached only through manifest overrides, so only the
    // manifest window asks for these.
    if (control == QLatin1String("rgFormaEmissao")) return {QStringLiteral("1 = Normal"), QStringLiteral("2 = Contingência")};
    if (control == QLatin1String("rgVersaoDF")) return {QStringLiteral("1.00"), QStringLiteral("3.00")};
    // The nine emission forms, stored as the position in this order.
    if (control == QLatin1String("cbFormaEmissao"))
        return {QStringLiteral("teNormal"), QStringLiteral("teContingencia"), QStringLiteral("teSCAN"),
                QStringLiteral("teDPEC"),   QStringLiteral("teFSDA"),         QStringLiteral("teSVCAN"),
                QStringLiteral("teSVCRS"),  QStringLiteral("teSVCSP"),        QStringLiteral("teOffLine")};
    // CTe has its own models; the other windows share the NF-e ones, so position 1 is "moCTeOS" in
    // one window and "moNFCe" in another.
    if (control == QLatin1String("cbModeloDF"))
        return ncte ? QStringList{QStringLiteral("moCTe"), QStringLiteral("moCTeOS"), QStringLiteral("moGTVe")}
                    : QStringList{QStringLiteral("moNFe"), QStringLiteral("moNFCe")};
    // Likewise CTe offers two versions, the others four; position 2 exists only outside CTe.
    if (control == QLatin1String("cbVersaoDF"))
        return ncte ? QStringList{QStringLiteral("ve200"), QStringLiteral("ve300")}
                    : QStringList{QStringLiteral("ve200"), QStringLiteral("ve300"), QStringLiteral("ve310"),
                                  QStringLiteral("ve400")};
    // Edits, check boxes and unknown names get an empty list.
    return {};
}

// Only the printing page's title depends on the window; the others are fixed.
QString dfePageTitle(DfeVariant variant, DfePage page) {
    switch (page) {
    case DfePage::Certificado: return QStringLiteral("Certificado");
    case DfePage::Geral: return QStringLiteral("Geral");
    case DfePage::WebService: return QStringLiteral("WebService");
    case DfePage::Proxy: return QStringLiteral("Proxy");
    case DfePage::Emitente: return QStringLiteral("Emitente");
    case DfePage::Arquivos: return QStringLiteral("Arquivos");
    case DfePage::Impressao:
        switch (variant) {
        case DfeVariant::CartaCorrecao: return QStringLiteral("DANFE");
        case DfeVariant::Manifesto: return QStringLiteral("DAMDFE");
        case DfeVariant::CTe: return QStringLiteral("DACTE");
        }
        // A variant outside the enum falls through to the empty title.
        break;
    case DfePage::Email: return QStringLiteral("Email");
    }
    return {};
}

// Only the listed edits have a folder button. edtPathLogs and edtPathSchemas have one in all three
// windows, and the others only where their mask allows.
QString dfeFolderButton(DfeVariant variant, const QString& edit) {
    struct Button {
        int windows;
        const char* edit;
        const char* button;
    };
    static const Button buttons[] = {
        {N, "edtPathNFe", "sbPathNFe"},         {N, "edtPathCan", "sbPathCan"},
        {N, "edtPathCCe", "sbPathCCe"},         {NC, "edtPathInu", "sbPathInu"},
        {N, "edtPathDPEC", "sbPathDPEC"},       {NC, "edtPathEvento", "sbPathEvento"},
        {C, "edtPathCTe", "sbPathCTe"},         {NMC, "edtPathLogs", "sbtnPathSalvar"},
        {NMC, "edtPathSchemas", "spPathSchemas"},
    };
    // The first entry that has the window's bit and the edit's name wins.
    for (const Button& b : buttons)
        if ((b.windows & maskOf(variant)) && edit == QLatin1String(b.edit))
            return QString::fromLatin1(b.button);
    return {};
}

// Taken from the correction-letter window's keys. Every Emitente row has all three bits, so any
// window would give the same list: CNPJ first and UF last.
QStringList dfeEmitenteKeys() {
    QStringList keys;
    for (const DfeSettingKey& key : dfeSettingKeys(DfeVariant::CartaCorrecao))
        if (key.page == DfePage::Emitente)
            keys.append(key.key);
    return keys;
}

}  // namespace kq::fiscal
