/*
 * Posts one SOAP envelope over HTTPS with libcurl, presenting the A1 client certificate, and
 * records the request, response, HTTP status and elapsed time. post initialises libcurl once per
 * process and rejects non-https addresses. It then sets TLS, proxy and timeout options and
 * performs the request synchronously. last_ is filled from the start, so a failed call still shows
 * what was sent. Only HTTP 200, or a 500 that carries a SOAP envelope, comes back as a result.
 */
#include "dfe/WsTransport.h"

#include "base/Error.h"
#include "dfe/CertProviders.h"

#include <QElapsedTimer>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>

namespace kq::dfe {

namespace {

void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        ensureCryptoProviders();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// Appends each response chunk to the QByteArray given as write data. Returning the full size tells
// libcurl every byte was taken; a smaller value would abort the transfer.
size_t appendResponse(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Hands the A1 certificate and key to the TLS context libcurl made, and refuses anything below TLS 1.2.
CURLcode useClientCertificate(CURL*, void* sslContext, void* certificate) {
    // TLS 1.2 is the minimum even without a certificate. A null certificate just sends no client
    // certificate. A rejected certificate or key fails the setup with CURLE_SSL_CERTPROBLEM.
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    const auto* cert = static_cast<const Certificate*>(certificate);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (cert->isNull()) return CURLE_OK;
    if (SSL_CTX_use_certificate(ctx, cert->x509()) != 1 || SSL_CTX_use_PrivateKey(ctx, cert->privateKey()) != 1)
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

}  // namespace

// Removes any user name and password embedded in the address before it appears in logs and error
// messages.
QString urlForLog(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveUserInfo);
}

WsTransport::WsTransport(const WsSettings& settings, Certificate certificate, WsLog log)
    : settings_(settings), certificate_(std::move(certificate)), log_(std::move(log)) {}

WsExchange WsTransport::post(const QString& url, const QString& soapAction, const QByteArray& envelope) {
    ensureCurl();
    // Resetting the exchange before any check means lastExchange reflects this request even when
    // the URL is refused.
    last_ = WsExchange{url, soapAction, envelope, {}, 0, 0};
    const QString shownUrl = urlForLog(url);
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw Error(QStringLiteral("O endereço do web service %1 não é um endereço https://.").arg(shownUrl));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw Error(QStringLiteral("Não foi possível iniciar uma requisição HTTPS para %1.").arg(shownUrl));
    CURL* h = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray contentType =
        "Content-Type: application/soap+xml; charset=utf-8; action=\"" + soapAction.toUtf8() + "\"";
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, contentType.constData()), "Expect:"), curl_slist_free_all);

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendResponse);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &last_.response);
    // The timeout is at least 1 ms because libcurl reads 0 as no timeout. A setting of 0 or -5,
    // for example, becomes 1.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(qMax(1, settings_.timeoutMs)));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, useClientCertificate);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &certificate_);
    const QByteArray caBundle = settings_.caBundle.toLocal8Bit();
    if (!caBundle.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caBundle.constData());

    const QByteArray proxyHost = settings_.proxyHost.trimmed().toUtf8();
    const QByteArray proxyUser = settings_.proxyUser.toUtf8();
    const QByteArray proxyPassword = settings_.proxyPassword.toUtf8();
    QString via;
    if (!proxyHost.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.constData());
        bool portOk = false;
        const long port = settings_.proxyPort.trimmed().toLong(&portOk);
        // A port text that does not parse as a number is not passed to libcurl.
        if (portOk) curl_easy_setopt(h, CURLOPT_PROXYPORT, port);
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
        // The log text shows only host and port; the proxy credentials never reach it.
        via = QStringLiteral(" pelo proxy %1:%2").arg(settings_.proxyHost.trimmed(), settings_.proxyPort.trimmed());
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");  // no proxy from the environment either
    }

    if (log_) log_(QStringLiteral("Enviando %1 bytes para %2%3 (ação %4)").arg(envelope.size()).arg(shownUrl, via, soapAction));
    QElapsedTimer timer;
    timer.start();
    const CURLcode result = curl_easy_perform(h);
    last_.elapsedMs = timer.elapsed();
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &last_.httpStatus);

    if (result != CURLE_OK) {
        // libcurl's own error buffer is more specific, so it is used when filled; otherwise the
        // generic text for the result code is used.
        const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
        if (log_) log_(QStringLiteral("A requisição para %1 falhou após %2 ms: %3").arg(shownUrl).arg(last_.elapsedMs).arg(detail));
        throw Error(QStringLiteral("Não foi possível alcançar o web service em %1: %2").arg(shownUrl, detail));
    }
    if (log_)
        log_(QStringLiteral("Resposta HTTP %1 de %2 em %3 ms, %4 bytes")
                 .arg(last_.httpStatus)
                 .arg(shownUrl)
                 .arg(last_.elapsedMs)
                 .arg(last_.response.size()));
    // A 500 that carries an envelope is passed on, so soapAnswer can report the SOAP Fault text
    // instead of a bare HTTP error.
    const bool soapFault = last_.httpStatus == 500 && last_.response.contains("Envelope");
    if (last_.httpStatus != 200 && !soapFault)
        throw Error(QStringLiteral("O web service em %1 respondeu HTTP %2.").arg(shownUrl).arg(last_.httpStatus));
    return last_;
}

}  // namespace kq::dfe
