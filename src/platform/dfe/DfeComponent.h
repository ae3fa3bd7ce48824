#pragma once

#include "dfe/DfeLibraries.h"
#include "dfe/EndpointTable.h"
#include "dfe/WsSettings.h"
#include "dfe/WsStatus.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kq::dfe {

class WsClient;

// The fiscal document a component works with.
enum class DfeModel { NFe, MDFe, CTe };

// The settings of a fiscal-document component, grouped as the settings pages feed them.
struct DfeGeral {
    bool AtualizarXMLCancelado = true;
    bool ExibirErroSchema = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    int FormaEmissao = 1;              // the emission type code (tpEmis): 1 normal, 2 contingency ...
    int ModeloDF = 0;                  // the document model code (55, 65, 57, 58 ...); 0 = the component's own
    QString VersaoDF;                  // the layout version ("3.00", "4.00"); empty = the component's own
    QString IdCSC;
    QString CSC;                       // secret
    bool RetirarAcentos = true;
    bool Salvar = true;                // keep the component's log and working files
};

struct DfeCertificados {
    QString ArquivoPFX;
    QString Senha;                     // secret
    QString NumeroSerie;
    bool VerificarValidade = true;
};

struct DfeWebServices {
    QString UF = QStringLiteral("SP");
    Environment Ambiente = Environment::Production;
    bool Visualizar = false;
    bool Salvar = false;               // keep each request and response as files
    bool AjustaAguardaConsultaRet = false;
    int AguardarConsultaRet = 0;       // milliseconds
    int Tentativas = 5;
    int IntervaloTentativas = 0;       // milliseconds
    int TimeOut = 5000;                // milliseconds
    QString ProxyHost;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;                 // secret
};

struct DfeArquivos {
    bool Salvar = false;
    bool SepararPorMes = false;
    bool AdicionarLiteral = false;
    bool EmissaoPathNFe = false;
    bool EmissaoPathCTe = false;
    bool EmissaoPathMDFe = false;
    bool SalvarEvento = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    QString PathNFe;
    QString PathCTe;
    QString PathMDFe;
    QString PathInu;
    QString PathEvento;
    QString PathSalvar;
    QString PathSchemas;
};

struct DfeConfiguracoes {
    DfeGeral Geral;
    DfeCertificados Certificados;
    DfeWebServices WebServices;
    DfeArquivos Arquivos;
};

// Our fiscal-document component: holds the settings the windows give it and calls the authorities' web
// services through a WsClient made from them.
class DfeComponent {
public:
    explicit DfeComponent(DfeModel model);
    ~DfeComponent();
    DfeComponent(const DfeComponent&) = delete;
    DfeComponent& operator=(const DfeComponent&) = delete;

    DfeModel model() const { return model_; }

    // Changing the settings through this reference makes the next client() use them.
    DfeConfiguracoes& Configuracoes();
    const DfeConfiguracoes& Configuracoes() const { return configuracoes_; }

    // The libraries in use. Each setter takes a library this build has and answers true; for any other
    // choice (the "none" choices included) it keeps the current library and answers false.
    SslLib SSLLib() const { return sslLib_; }
    CryptLib SSLCryptLib() const { return cryptLib_; }
    HttpLib SSLHttpLib() const { return httpLib_; }
    XmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    SslType SSLType() const { return sslType_; }
    bool setSSLLib(SslLib lib);
    bool setSSLCryptLib(CryptLib lib);
    bool setSSLHttpLib(HttpLib lib);
    bool setSSLXmlSignLib(XmlSignLib lib);
    bool setSSLType(SslType type);

    // Forgets the certificate loaded so far; the next request loads it again from the settings.
    void DescarregarCertificado();

    // What a WsClient needs, from the current settings (paths made local). The roots that sign the
    // authorities' servers come from "dfe-ac-raiz.pem" in the program folder when that file is there (the
    // ICP-Brasil roots are not in the system's bundle); otherwise the system's bundle is used.
    WsSettings wsSettings() const;
    // Made from the current settings on first use, made again after they change. The web-service addresses
    // are the program's, or the newer table beside the program file.
    WsClient& client();

    // Receives the component's log lines; never given a secret.
    void setLog(WsLog log);
    void setStatusHandler(WsStatusHandler handler);

private:
    DfeModel model_;
    DfeConfiguracoes configuracoes_;
    SslLib sslLib_ = SslLib::libOpenSSL;
    CryptLib cryptLib_ = CryptLib::cryOpenSSL;
    HttpLib httpLib_ = HttpLib::httpOpenSSL;
    XmlSignLib xmlSignLib_ = XmlSignLib::xsXmlSec;
    SslType sslType_ = SslType::LT_all;
    WsLog log_;
    WsStatusHandler statusHandler_;
    std::optional<EndpointTable> endpoints_;
    std::unique_ptr<WsClient> client_;
};

}  // namespace kq::dfe
