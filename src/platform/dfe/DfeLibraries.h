#pragma once

#include <QString>
#include <QStringList>

namespace kq::dfe {

// The cryptographic, HTTP and signing libraries a fiscal-document component can be told to use, in the order
// the settings file stores them (the stored number is the position). This build has OpenSSL for the
// certificate and cryptography work, libcurl over OpenSSL for HTTP, and xmlsec (over libxml2) for signing;
// every other choice names a library of another platform.
enum class SslLib { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum class CryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class HttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class XmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
// The secure-connection type. The transport never speaks below TLS 1.2 and always negotiates the highest
// version both sides have, so every type this build takes, the older ones included, means "TLS 1.2 or later";
// LT_SSHv2 is not a choice of this build.
enum class SslType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

// The enumeration names, position 0 first (what the settings lists show).
QStringList sslLibNames();
QStringList cryptLibNames();
QStringList httpLibNames();
QStringList xmlSignLibNames();
QStringList sslTypeNames();

// Whether this build can work with the choice. The "none" choices are not a library: choosing one keeps the
// library the component has.
bool isAvailable(SslLib lib);
bool isAvailable(CryptLib lib);
bool isAvailable(HttpLib lib);
bool isAvailable(XmlSignLib lib);
bool isAvailable(SslType type);

// Whether the secure-connection type can be chosen with this HTTP library (the others set it themselves).
bool httpLibTakesSslType(HttpLib lib);

}  // namespace kq::dfe
