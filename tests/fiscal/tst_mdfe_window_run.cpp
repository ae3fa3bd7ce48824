#include "base/Error.h"
#include "dfe/DfeComponent.h"
#include "dfe/MdfeBuilder.h"
#include "fiscal/MdfeWindowRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kq;

// What the manifest window derives from its settings without a window: its folders and the DAMDFE file.
class TestMdfeWindowRun : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // Manifests and their PDF go to the component's (month) save folder, else to the program folder's own.
    void folders_data() {
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<QString>("manifests");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("save folder") << " /dados/mdfe/202612 " << "/dados/mdfe/202612" << "/dados/mdfe/202612";
        QTest::newRow("none") << "  " << "/programa/MDFe" << "/programa/PDF";
    }
    void folders() {
        QFETCH(QString, saveFolder);
        QFETCH(QString, manifests);
        QFETCH(QString, pdf);
        dfe::DfeComponent component(dfe::DfeModel::MDFe);
        component.Configuracoes().Arquivos.PathSalvar = saveFolder;
        QCOMPARE(fiscal::mdfeSaveFolder(component, QStringLiteral("/programa")), manifests);
        QCOMPARE(fiscal::mdfePdfFolder(component, QStringLiteral("/programa")), pdf);
    }

    // The settings' issuer page, control by control, into the manifest's issuer.
    void issuerFromSettings() {
        fiscal::DfeSettingsValues values;
        const QStringList controls{"edtEmitCNPJ", "edtEmitIE",         "edtEmitRazao",  "edtEmitFantasia", "edtEmitFone",
                                   "edtEmitCEP",  "edtEmitLogradouro", "edtEmitNumero", "edtEmitComp",     "edtEmitBairro",
                                   "edtEmitCodCidade", "edtEmitCidade", "edtEmitUF"};
        for (const QString& control : controls) values.insert(control, control.mid(7));
        const dfe::MdfeIssuer i = fiscal::mdfeIssuerFrom(values);
        QCOMPARE((QStringList{i.cnpj, i.stateRegistration, i.name, i.tradeName, i.phone, i.postalCode, i.street, i.number,
                              i.complement, i.district, i.cityCode, i.cityName, i.state}),
                 (QStringList{"CNPJ", "IE", "Razao", "Fantasia", "Fone", "CEP", "Logradouro", "Numero", "Comp", "Bairro",
                              "CodCidade", "Cidade", "UF"}));
    }

    // The DAMDFE of a send goes into a folder made for it, named by the key; a file standing where the
    // folder should be stops it with a message naming the folder.
    void damdfeFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("written");
        QTest::newRow("folder made") << "pdf/novo" << true;
        QTest::newRow("a file in the way") << "ocupado/pdf" << false;
    }
    void damdfeFile() {
        QFETCH(QString, folder);
        QFETCH(bool, written);
        QFile blocker(dir_.filePath(QStringLiteral("ocupado")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        dfe::MdfeIssuer issuer;
        issuer.cnpj = QStringLiteral("12345678000195");
        issuer.cityCode = QStringLiteral("3106200");
        dfe::MdfeTripEntry trip;
        trip.loadCityCode = QStringLiteral("3106200");
        trip.tare = trip.capacityKg = trip.capacityM3 = QStringLiteral("1");
        trip.cargoValue = trip.cargoWeight = QStringLiteral("1");
        dfe::MdfeSubmission sent;
        sent.document = dfe::buildMdfe(issuer, trip, dfe::Environment::Homologation, QDateTime::currentDateTime());
        sent.signedXml = sent.document.xml;
        const QString target = dir_.filePath(folder);
        try {
            const fiscal::DamdfeOutput output = fiscal::writeDamdfe(sent, QStringLiteral("  "), target);
            QVERIFY(written);
            QCOMPARE(output.pdfFile, QDir(target).filePath(sent.document.key + QStringLiteral("-mdfe.pdf")));
            QVERIFY(QFile(output.pdfFile).size() > 0);
            QCOMPARE(output.data.logoFile, QString());
        } catch (const Error& e) {
            QVERIFY2(!written, qPrintable(e.message()));
            QVERIFY2(e.message().contains(target), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestMdfeWindowRun)
#include "tst_mdfe_window_run.moc"
