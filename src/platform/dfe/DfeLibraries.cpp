/*
 * Gives the names of each library enumeration in declaration order, so a position in a settings
 * list equals the stored number. It also says which choices this build supports.
 */
#include "dfe/DfeLibraries.h"

namespace kq::dfe {

// Each list must keep the enumeration's order. For example, position 1, "libOpenSSL", matches
// SslLib::libOpenSSL, whose value is 1.
QStringList sslLibNames() {
    return {QStringLiteral("libNone"),    QStringLiteral("libOpenSSL"),  QStringLiteral("libCapicom"),
            QStringLiteral("libCapicomDelphiSoap"), QStringLiteral("libWinCrypt"), QStringLiteral("libCustom")};
}

QStringList cryptLibNames() {
    return {QStringLiteral("cryNone"), QStringLiteral("cryOpenSSL"), QStringLiteral("cryCapicom"),
            QStringLiteral("cryWinCrypt")};
}

QStringList httpLibNames() {
    return {QStringLiteral("httpNone"), QStringLiteral("httpWinINet"), QStringLiteral("httpWinHttp"),
            QStringLiteral("httpOpenSSL"), QStringLiteral("httpIndy")};
}

QStringList xmlSignLibNames() {
    return {QStringLiteral("xsNone"), QStringLiteral("xsXmlSec"), QStringLiteral("xsMsXml"),
            QStringLiteral("xsMsXmlCapicom"), QStringLiteral("xsLibXml2")};
}

QStringList sslTypeNames() {
    return {QStringLiteral("LT_all"),     QStringLiteral("LT_SSLv2"),   QStringLiteral("LT_SSLv3"),
            QStringLiteral("LT_TLSv1"),   QStringLiteral("LT_TLSv1_1"), QStringLiteral("LT_TLSv1_2"),
            QStringLiteral("LT_TLSv1_3"), QStringLiteral("LT_SSHv2")};
}

// Each of these three accepts exactly one value, the OpenSSL one. A "none" choice answers false,
// so DfeComponent's setters keep the current library.
bool isAvailable(SslLib lib) { return lib == SslLib::libOpenSSL; }
bool isAvailable(CryptLib lib) { return lib == CryptLib::cryOpenSSL; }
bool isAvailable(HttpLib lib) { return lib == HttpLib::httpOpenSSL; }
// libxml2 choices sign with the same xmlsec signer, which works over libxml2.
bool isAvailable(XmlSignLib lib) { return lib == XmlSignLib::xsXmlSec || lib == XmlSignLib::xsLibXml2; }
// Every type except LT_SSHv2 is accepted, LT_SSLv2 and LT_SSLv3 included.
bool isAvailable(SslType type) { return type != SslType::LT_SSHv2; }

// Of the two HTTP libraries that take a connection type, httpOpenSSL is the one this build has.
bool httpLibTakesSslType(HttpLib lib) { return lib == HttpLib::httpWinHttp || lib == HttpLib::httpOpenSSL; }

}  // namespace kq::dfe
