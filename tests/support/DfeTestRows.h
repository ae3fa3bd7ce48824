#pragma once

#include "fiscal/DfeVariant.h"

#include <QTest>

Q_DECLARE_METATYPE(kq::fiscal::DfeVariant)

namespace kq::test {

// The three windows that keep fiscal settings, one row each.
inline void addDfeVariantRows() {
    using fiscal::DfeVariant;
    QTest::addColumn<DfeVariant>("variant");
    QTest::newRow("correction letter") << DfeVariant::CartaCorrecao;
    QTest::newRow("manifest") << DfeVariant::Manifesto;
    QTest::newRow("CT-e") << DfeVariant::CTe;
}

// The secret values of the fiscal settings, one row each: the window that keeps it, its section and key in
// the settings file and the control that shows it.
inline void addDfeSecretRows() {
    using fiscal::DfeVariant;
    QTest::addColumn<DfeVariant>("variant");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("control");
    QTest::newRow("certificate") << DfeVariant::CartaCorrecao << "Certificado" << "Senha" << "edtSenha";
    QTest::newRow("token") << DfeVariant::CartaCorrecao << "Geral" << "Token" << "edtToken";
    QTest::newRow("proxy") << DfeVariant::Manifesto << "Proxy" << "Pass" << "edtProxySenha";
    QTest::newRow("mail") << DfeVariant::CTe << "Email" << "Pass" << "edtSmtpPass";
}

}  // namespace kq::test
