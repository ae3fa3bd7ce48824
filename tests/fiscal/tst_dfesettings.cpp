/*
 * Checks how the DF-e settings for three windows (correction letter, manifest, CT-e) are read from
 * an INI file, written back and applied to a DfeComponent, with the CT-e window also handing its
 * settings to an e-mail helper and the component giving a WsClient its settings. Each test follows
 * the same path: write raw keys with IniFile, turn them into a control-to-value map with
 * readDfeSettings, then either write that map with writeDfeSettings or push it into a component
 * with configureDfeComponent. All tests share one temporary directory. Files are named per test,
 * or per data row through the data tag, so rows never see each other's keys. "missing.ini" is only
 * ever read, and it stands for a first run with no settings.
 */
#include "DfeTestRows.h"

#include "base/Error.h"
#include "dfe/DfeComponent.h"
#include "fiscal/DfeConfigure.h"
#include "fiscal/DfeSettingsKeys.h"
#include "fiscal/DfeSettingsStore.h"
#include "settings/IniFile.h"
#include "settings/Secrets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kq::dfe::DfeComponent;
using kq::dfe::DfeModel;
using kq::fiscal::DfeSettingsValues;
using kq::fiscal::DfeVariant;
using kq::settings::IniFile;

namespace {

// Program folder handed to every read and to applyOpeningSettings; path defaults are built under
// it, so the logs default for the correction letter and CT-e becomes C:\KQ\Logs and its schema
// default becomes C:\KQ\Schemas\ve200.
const QString kProgramFolder = QStringLiteral("C:\\KQ");

// Gives the component model each variant's window builds, so tests that loop over variants
// construct a matching DfeComponent; the return after the switch covers a value outside the three
// enumerators.
DfeModel modelOf(DfeVariant variant) {
    switch (variant) {
    case DfeVariant::CartaCorrecao: return DfeModel::NFe;
    case DfeVariant::Manifesto: return DfeModel::MDFe;
    case DfeVariant::CTe: return DfeModel::CTe;
    }
    return DfeModel::NFe;
}

// Raw bytes of a file, or an empty array when it cannot be opened; used to search the file on disk
// directly rather than through IniFile.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The temporary directory lives as long as the test object, so files written by one test function
// stay on disk until the run ends; per-test file names keep them apart.
class TestDfeSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Builds a path inside the temporary directory; the file is not created until something writes
    // to it.
    QString iniPath(const QString& name) const { return dir_.filePath(name); }

    // Reads a map of control names to values for one variant, always with kProgramFolder, so every
    // derived path default in these tests starts with C:\KQ.
    DfeSettingsValues read(const QString& ini, DfeVariant variant) const {
        return kq::fiscal::readDfeSettings(IniFile(ini), variant, kProgramFolder);
    }

private Q_SLOTS:
    // Runs once before any test. It fails the run if the temporary directory could not be made. It
    // also sets KQ_SECRET_KEY_FILE to a file inside that directory before any read or write of
    // settings happens.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("KQ_SECRET_KEY_FILE", dir_.filePath(QStringLiteral("secret.key")).toLocal8Bit());
    }

    // Rows come from the shared helper and give one variant column per row.
    void everyControlHasOneKey_data() { kq::test::addDfeVariantRows(); }
    // A control shows one key and a key is stored once, or the panel would lose values between them.
    void everyControlHasOneKey() {
        // Each variant's key table is checked on its own; controls and keys may repeat across
        // variants, because the windows share one file.
        QFETCH(DfeVariant, variant);
        QSet<QString> controls;
        QSet<QString> keys;
        for (const auto& key : kq::fiscal::dfeSettingKeys(variant)) {
            QVERIFY2(!controls.contains(key.control), qPrintable(key.control));
            // Section and key are lower-cased before the duplicate check, so "Geral/VersaoDF" and
            // "geral/versaodf" count as the same stored entry.
            const QString stored = key.section.toLower() + QLatin1Char('/') + key.key.toLower();
            QVERIFY2(!keys.contains(stored), qPrintable(stored));
            controls.insert(key.control);
            keys.insert(stored);
            // Only the two list types may have items: a list-typed control with no items, or any
            // other control with items, fails the comparison below.
            const bool isList = key.type == kq::fiscal::DfeValueType::ListPosition ||
                                key.type == kq::fiscal::DfeValueType::ListText;
            QCOMPARE(!kq::fiscal::dfeListItems(variant, key.control).isEmpty(), isList);
        }
    }

    // Expected defaults when no file exists, one row per variant and control; the manifest leaves
    // its logs and schema paths empty while the other windows build them from the program folder.
    void defaultsOnMissingFile_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("expected");
        const auto N = DfeVariant::CartaCorrecao;
        const auto M = DfeVariant::Manifesto;
        const auto C = DfeVariant::CTe;
        QTest::newRow("N SSLLib") << N << "cbSSLLib" << QVariant(0);
        QTest::newRow("N AtualizarXML") << N << "cbxAtualizarXML" << QVariant(true);
        QTest::newRow("N FormatoAlerta") << N << "edtFormatoAlerta"
                                         << QVariant(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
        QTest::newRow("N VersaoDF") << N << "cbVersaoDF" << QVariant(0);
        QTest::newRow("M VersaoDF") << M << "rgVersaoDF" << QVariant(1);
        QTest::newRow("C VersaoDF") << C << "cbVersaoDF" << QVariant(0);
        QTest::newRow("N logs") << N << "edtPathLogs" << QVariant(QStringLiteral("C:\\KQ\\Logs"));
        QTest::newRow("C logs") << C << "edtPathLogs" << QVariant(QStringLiteral("C:\\KQ\\Logs"));
        QTest::newRow("M logs") << M << "edtPathLogs" << QVariant(QString());
        QTest::newRow("N schemas") << N << "edtPathSchemas" << QVariant(QStringLiteral("C:\\KQ\\Schemas\\ve200"));
        QTest::newRow("M schemas") << M << "edtPathSchemas" << QVariant(QString());
        QTest::newRow("N UF") << N << "cbUF" << QVariant(QStringLiteral("SP"));
        QTest::newRow("N Tentativas") << N << "edtTentativas" << QVariant(QStringLiteral("5"));
        QTest::newRow("C Aguardar") << C << "edtAguardar" << QVariant(QStringLiteral("0"));
        QTest::newRow("N TimeOut") << N << "seTimeOut" << QVariant(5000);
        QTest::newRow("M Visualizar") << M << "ckVisualizar" << QVariant(false);
        QTest::newRow("N Salvar") << N << "ckSalvar" << QVariant(true);
        QTest::newRow("C e-mail SSL") << C << "cbEmailSSL" << QVariant(false);
        QTest::newRow("M message") << M << "mmEmailMsg" << QVariant(QStringList());
        QTest::newRow("N password") << N << "edtSenha" << QVariant(QString());
    }
    void defaultsOnMissingFile() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, control);
        QFETCH(QVariant, expected);
        // Reading a file that does not exist must still give every control a value.
        const DfeSettingsValues values = read(iniPath(QStringLiteral("missing.ini")), variant);
        QVERIFY2(values.contains(control), qPrintable(control));
        QCOMPARE(values.value(control), expected);
        // Reading alone must not create the file.
        QVERIFY(!QFile::exists(iniPath(QStringLiteral("missing.ini"))));
    }

    // The schema folder's default follows the version stored before it.
    void schemaDefaultFollowsStoredVersion() {
        const QString path = iniPath(QStringLiteral("version.ini"));
        IniFile ini(path);
        // Stored version position 3 turns the default schema folder into ve400, while the
        // missing-file default at position 0 gives ve200.
        ini.writeInteger(QStringLiteral("Geral"), QStringLiteral("VersaoDF"), 3);
        QCOMPARE(read(path, DfeVariant::CartaCorrecao).value(QStringLiteral("edtPathSchemas")).toString(),
                 QStringLiteral("C:\\KQ\\Schemas\\ve400"));
    }

    // Each row changes one control and states the section, key and raw text that writeDfeSettings
    // must leave in the file.
    void roundTrip_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        const auto N = DfeVariant::CartaCorrecao;
        const auto M = DfeVariant::Manifesto;
        const auto C = DfeVariant::CTe;
        QTest::newRow("N check box") << N << "cbxRetirarAcentos" << QVariant(false) << "Geral" << "RetirarAcentos" << "0";
        QTest::newRow("N list") << N << "cbFormaEmissao" << QVariant(4) << "Geral" << "FormaEmissao" << "4";
        QTest::newRow("N state") << N << "cbUF" << QVariant(QStringLiteral("RS")) << "WebService" << "UF" << "RS";
        QTest::newRow("N spin") << N << "seTimeOut" << QVariant(30000) << "WebService" << "TimeOut" << "30000";
        QTest::newRow("N issuer") << N << "edtEmitRazao" << QVariant(QStringLiteral("Padaria São João"))
                                  << "Emitente" << "RazaoSocial" << "Padaria São João";
        QTest::newRow("N print") << N << "rgTipoDanfe" << QVariant(1) << "DANFE" << "Tipo" << "1";
        QTest::newRow("M radio") << M << "rgFormaEmissao" << QVariant(1) << "Geral" << "FormaEmissao" << "1";
        QTest::newRow("M schemas") << M << "edtPathSchemas" << QVariant(QStringLiteral("D:\\Schemas"))
                                   << "Arquivos" << "PathSchemas" << "D:\\Schemas";
        QTest::newRow("M print") << M << "rgTipoDAMDFE" << QVariant(1) << "Geral" << "DAMDFe" << "1";
        QTest::newRow("M logo") << M << "edtLogoMarca" << QVariant(QStringLiteral("C:\\logo.bmp"))
                                << "Geral" << "LogoMarca" << "C:\\logo.bmp";
        QTest::newRow("C files") << C << "edtPathCTe" << QVariant(QStringLiteral("C:\\CTe")) << "Arquivos" << "PathCTe"
                                 << "C:\\CTe";
        QTest::newRow("C e-mail SSL") << C << "cbEmailSSL" << QVariant(true) << "Email" << "SSL" << "1";
        QTest::newRow("C message") << C << "mmEmailMsg" << QVariant(QStringList{QStringLiteral("Olá")}) << "Email"
                                   << "Mensagem" << "4F6CE10D0A";
    }
    void roundTrip() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, control);
        QFETCH(QVariant, value);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        // The data tag makes one file per row, so a row never reads keys written by an earlier
        // one.
        const QString path = iniPath(QStringLiteral("roundtrip-%1.ini").arg(QTest::currentDataTag()));
        // Starting from the defaults and changing one control means the write below stores a full
        // set, so the final read must match the whole map, not only the changed entry.
        DfeSettingsValues values = read(path, variant);
        values.insert(control, value);
        IniFile ini(path);
        kq::fiscal::writeDfeSettings(ini, variant, values);
        const QString raw = ini.readString(section, key);
        // Booleans are stored in the profile form the suite reads; compare their meaning.
        if (value.typeId() == QMetaType::Bool)
            QCOMPARE(kq::settings::profileBool(raw, !value.toBool()), value.toBool());
        else
            QCOMPARE(raw, stored);
        // Writing then reading must give back every control unchanged, including the one set
        // above.
        QCOMPARE(read(path, variant), values);
    }

    // What the manifest window saves, the correction-letter window reads with its own meaning.
    void manifestVersionReadByCorrectionLetter() {
        // One file shared by two windows: the manifest writes its defaults, then the correction
        // letter reads the same keys.
        const QString path = iniPath(QStringLiteral("shared.ini"));
        IniFile ini(path);
        DfeSettingsValues manifest = read(path, DfeVariant::Manifesto);
        // The manifest's default version position is 1.
        QCOMPARE(manifest.value(QStringLiteral("rgVersaoDF")).toInt(), 1);
        kq::fiscal::writeDfeSettings(ini, DfeVariant::Manifesto, manifest);

        DfeSettingsValues letter = read(path, DfeVariant::CartaCorrecao);
        // The same stored position 1 now picks the correction letter's own list item, checked just
        // below.
        QCOMPARE(letter.value(QStringLiteral("cbVersaoDF")).toInt(), 1);
        QCOMPARE(kq::fiscal::dfeListItems(DfeVariant::CartaCorrecao, QStringLiteral("cbVersaoDF")).at(1),
                 QStringLiteral("ve300"));
        DfeComponent nfe(DfeModel::NFe);
        kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, letter, nfe);
        // Both components end up with version "3.00", although each window reaches it from its own
        // list.
        QCOMPARE(nfe.Configuracoes().Geral.VersaoDF, QStringLiteral("3.00"));

        DfeComponent mdfe(DfeModel::MDFe);
        kq::fiscal::configureDfeComponent(DfeVariant::Manifesto, manifest, mdfe);
        QCOMPARE(mdfe.Configuracoes().Geral.VersaoDF, QStringLiteral("3.00"));
    }

    // A typed waiting time below 1000 is taken as seconds and one of 1000 or more as milliseconds:
    // "999" gives 999000 and "1000" gives 1000. Text that is empty or not a number leaves the
    // component's value, and that value is then shown.
    void waitingTimes_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expectedMs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seconds") << "edtAguardar" << "5" << 5000 << "5";
        QTest::newRow("milliseconds") << "edtAguardar" << "1500" << 1500 << "1500";
        QTest::newRow("999 is seconds") << "edtAguardar" << "999" << 999000 << "999";
        QTest::newRow("1000 is milliseconds") << "edtAguardar" << "1000" << 1000 << "1000";
        QTest::newRow("empty keeps") << "edtAguardar" << "" << 7000 << "7000";
        QTest::newRow("not a number keeps") << "edtAguardar" << "abc" << 7000 << "7000";
        QTest::newRow("interval seconds") << "edtIntervalo" << "3" << 3000 << "3";
        QTest::newRow("interval empty keeps") << "edtIntervalo" << "" << 7000 << "7000";
    }
    void waitingTimes() {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(int, expectedMs);
        QFETCH(QString, shown);
        // The manifest is left out; manifestFixedSettings shows it forces both waits to zero.
        for (const DfeVariant variant : {DfeVariant::CartaCorrecao, DfeVariant::CTe}) {
            DfeComponent component(modelOf(variant));
            // Both waits are preset to 7000 so that a kept value can be told apart from any
            // default.
            component.Configuracoes().WebServices.AguardarConsultaRet = 7000;
            component.Configuracoes().WebServices.IntervaloTentativas = 7000;
            // Defaults come from the missing file, so only the control inserted next differs from
            // a first run.
            DfeSettingsValues values = read(iniPath(QStringLiteral("missing.ini")), variant);
            values.insert(control, typed);
            kq::fiscal::configureDfeComponent(variant, values, component);
            const auto& ws = component.Configuracoes().WebServices;
            QCOMPARE(control == QLatin1String("edtAguardar") ? ws.AguardarConsultaRet : ws.IntervaloTentativas,
                     expectedMs);
            // configureDfeComponent writes back into the map, so the control shows what the
            // component now holds: the typed digits when they were used, or 7000 when they were
            // not.
            QCOMPARE(values.value(control).toString(), shown);
        }
    }

    // Empty, blank and negative attempt counts all keep the component's 9; only a usable number
    // replaces it.
    void emptyAttemptsShowComponentValue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << 9 << "9";
        QTest::newRow("blank") << "  " << 9 << "9";
        QTest::newRow("typed") << "3" << 3 << "3";
        QTest::newRow("negative") << "-1" << 9 << "9";
    }
    void emptyAttemptsShowComponentValue() {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QFETCH(QString, shown);
        DfeComponent component(DfeModel::NFe);
        component.Configuracoes().WebServices.Tentativas = 9;
        DfeSettingsValues values = read(iniPath(QStringLiteral("missing.ini")), DfeVariant::CartaCorrecao);
        values.insert(QStringLiteral("edtTentativas"), typed);
        kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        QCOMPARE(component.Configuracoes().WebServices.Tentativas, expected);
        // The control is rewritten with the component's count, so an unusable entry is replaced by
        // "9" rather than left as typed.
        QCOMPARE(values.value(QStringLiteral("edtTentativas")).toString(), shown);
    }

    // A stored position outside its list never reaches the component, which keeps its own value.
    void positionOutOfRangeKeepsComponentValue_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("property");
        QTest::newRow("emission type") << "Geral" << "FormaEmissao" << 9 << "FormaEmissao";
        QTest::newRow("environment") << "WebService" << "Ambiente" << 2 << "Ambiente";
        QTest::newRow("version") << "Geral" << "VersaoDF" << 4 << "VersaoDF";
        QTest::newRow("negative version") << "Geral" << "VersaoDF" << -1 << "VersaoDF";
        QTest::newRow("model") << "Geral" << "ModeloDF" << 5 << "ModeloDF";  // in no window's list
        QTest::newRow("http library") << "Certificado" << "HttpLib" << 5 << "SSLHttpLib";
        QTest::newRow("connection type") << "WebService" << "SSLType" << 8 << "SSLType";
    }
    void positionOutOfRangeKeepsComponentValue() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(QString, property);
        // Reads the one property the row names, as text, so a single comparison works for both
        // number and string properties; std::as_const makes it use the const overload of
        // Configuracoes.
        auto propertyOf = [&property](DfeComponent& component) -> QString {
            const auto& c = std::as_const(component).Configuracoes();
            if (property == QLatin1String("FormaEmissao")) return QString::number(c.Geral.FormaEmissao);
            if (property == QLatin1String("Ambiente")) return QString::number(int(c.WebServices.Ambiente));
            if (property == QLatin1String("VersaoDF")) return c.Geral.VersaoDF;
            if (property == QLatin1String("ModeloDF")) return QString::number(c.Geral.ModeloDF);
            if (property == QLatin1String("SSLHttpLib")) return QString::number(int(component.SSLHttpLib()));
            return QString::number(int(component.SSLType()));
        };
        const QString path = iniPath(QStringLiteral("range-%1.ini").arg(QTest::currentDataTag()));
        // Only the key under test is written; every other control falls back to its default.
        IniFile(path).writeInteger(section, key, stored);
        DfeComponent component(DfeModel::NFe);
        // Preset to values that differ from the defaults, so an out-of-range position that did get
        // through would change what propertyOf reports.
        component.Configuracoes().Geral.FormaEmissao = 3;
        component.Configuracoes().WebServices.Ambiente = kq::dfe::Environment::Homologation;
        component.Configuracoes().Geral.VersaoDF = QStringLiteral("4.00");
        component.Configuracoes().Geral.ModeloDF = 65;
        // The call must report success; otherwise the SSL type row would be comparing against a
        // setting that never took.
        QVERIFY(component.setSSLType(kq::dfe::SslType::LT_TLSv1_2));
        const QString before = propertyOf(component);
        DfeSettingsValues values = read(path, DfeVariant::CartaCorrecao);
        const auto outcome = kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        QCOMPARE(propertyOf(component), before);
        // An out-of-range position is dropped silently; it is not reported as an unavailable
        // choice the way libraryChoices rows are.
        QVERIFY(outcome.unavailableChoices.isEmpty());
    }

    // The windows share a key but not always its list: a position another window's longer list saved gives this
    // window its own default, and the schema folder's default follows the version that gives.
    void positionOfAnotherWindowsList_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("read");
        QTest::newRow("CT-e version saved by the correction letter")
            << DfeVariant::CTe << "VersaoDF" << 3 << "cbVersaoDF" << 0;
        QTest::newRow("correction-letter model saved by the CT-e")
            << DfeVariant::CartaCorrecao << "ModeloDF" << 2 << "cbModeloDF" << 0;
        QTest::newRow("manifest version saved by the correction letter")
            << DfeVariant::Manifesto << "VersaoDF" << 3 << "rgVersaoDF" << 1;
        QTest::newRow("manifest emission saved by the CT-e")
            << DfeVariant::Manifesto << "FormaEmissao" << 5 << "rgFormaEmissao" << 0;
        QTest::newRow("a position of this window's list") << DfeVariant::CTe << "VersaoDF" << 1 << "cbVersaoDF" << 1;
    }
    void positionOfAnotherWindowsList() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(QString, control);
        QFETCH(int, read);
        const QString path = iniPath(QStringLiteral("other-%1.ini").arg(QTest::currentDataTag()));
        // The key is always written under Geral; the position stands for what another window's
        // longer list saved.
        IniFile(path).writeInteger(QStringLiteral("Geral"), key, stored);
        // this-> is needed because the local int named read hides the member function.
        const DfeSettingsValues values = this->read(path, variant);
        QCOMPARE(values.value(control).toInt(), read);
        // Only the CT-e rows check the schema folder: it must be the program's Schemas folder plus
        // the list item at the position actually read, not the one stored.
        if (variant == DfeVariant::CTe)
            QCOMPARE(values.value(QStringLiteral("edtPathSchemas")).toString(),
                     QStringLiteral("C:\\KQ\\Schemas\\") + kq::fiscal::dfeListItems(variant, control).at(read));
    }

    // A list position is not the code itself. Emission position 1 becomes code 2 and 8 becomes 9.
    // Correction-letter model position 1 gives 65, with 55 as the model in the other emission
    // rows. CT-e model positions 1 and 2 give 67 and 64. The manifest leaves ModeloDF at 0.
    void listPositionsMeanCodes_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("emission");
        QTest::addColumn<int>("model");
        QTest::newRow("N contingency") << DfeVariant::CartaCorrecao << "cbFormaEmissao" << 1 << 2 << 55;
        QTest::newRow("N offline") << DfeVariant::CartaCorrecao << "cbFormaEmissao" << 8 << 9 << 55;
        QTest::newRow("N NFC-e") << DfeVariant::CartaCorrecao << "cbModeloDF" << 1 << 1 << 65;
        QTest::newRow("M contingency") << DfeVariant::Manifesto << "rgFormaEmissao" << 1 << 2 << 0;
        QTest::newRow("C CT-e OS") << DfeVariant::CTe << "cbModeloDF" << 1 << 1 << 67;
        QTest::newRow("C GTV-e") << DfeVariant::CTe << "cbModeloDF" << 2 << 1 << 64;
    }
    void listPositionsMeanCodes() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, control);
        QFETCH(int, position);
        QFETCH(int, emission);
        QFETCH(int, model);
        DfeComponent component(modelOf(variant));
        DfeSettingsValues values = read(iniPath(QStringLiteral("missing.ini")), variant);
        // Only one control changes; the others keep their defaults, so model rows show emission 1
        // and emission rows show each window's default model.
        values.insert(control, position);
        kq::fiscal::configureDfeComponent(variant, values, component);
        QCOMPARE(component.Configuracoes().Geral.FormaEmissao, emission);
        QCOMPARE(component.Configuracoes().Geral.ModeloDF, model);
    }

    // The stored state code is shown exactly as written, but only a known upper-case code reaches
    // the component; unknown, lower-case or empty text gives it an empty UF.
    void stateNotInList_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known") << "MG" << "MG";
        QTest::newRow("unknown") << "XX" << "";
        QTest::newRow("lower case") << "mg" << "";
        QTest::newRow("empty") << "" << "";
    }
    void stateNotInList() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QString path = iniPath(QStringLiteral("state-%1.ini").arg(QTest::currentDataTag()));
        IniFile(path).writeString(QStringLiteral("WebService"), QStringLiteral("UF"), stored);
        DfeSettingsValues values = read(path, DfeVariant::CTe);
        // Reading does not check the code against the list; the check happens in
        // configureDfeComponent.
        QCOMPARE(values.value(QStringLiteral("cbUF")).toString(), stored);
        DfeComponent component(DfeModel::CTe);
        kq::fiscal::configureDfeComponent(DfeVariant::CTe, values, component);
        QCOMPARE(component.Configuracoes().WebServices.UF, expected);
    }

    // Rows come from the shared helper and give variant, section, key and control for each secret
    // setting.
    void secretsReadClearAndWrittenProtected_data() { kq::test::addDfeSecretRows(); }
    void secretsReadClearAndWrittenProtected() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, control);
        // The key name goes into the clear text, so the search of the file below looks for this
        // row's value only.
        const QString clear = QStringLiteral("Segredo-%1-42").arg(key);
        const QString path = iniPath(QStringLiteral("secret-%1.ini").arg(QTest::currentDataTag()));
        IniFile ini(path);
        // The secret is first stored in clear and must still be read as is.
        ini.writeString(section, key, clear);
        DfeSettingsValues values = read(path, variant);
        QCOMPARE(values.value(control).toString(), clear);

        kq::fiscal::writeDfeSettings(ini, variant, values);
        // After writeDfeSettings the clear text must not appear anywhere in the file bytes, and
        // the stored value must count as protected.
        QVERIFY(!fileBytes(path).contains(clear.toLatin1()));
        QVERIFY(kq::settings::isProtected(ini.readString(section, key)));
        // Reading the protected value back gives the original clear text.
        QCOMPARE(read(path, variant).value(control).toString(), clear);
    }

    // An empty list encodes to an empty string, and even one empty line gives hex digits, so "no
    // message" and "one blank line" stay distinct when stored.
    void messageHex_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("hex");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("one empty line") << QStringList{QString()} << "0D0A";
        QTest::newRow("two lines") << QStringList{QStringLiteral("Ok"), QStringLiteral("Até")} << "4F6B0D0A4174E90D0A";
        QTest::newRow("euro sign") << QStringList{QStringLiteral("€ 5")} << "8020350D0A";
    }
    void messageHex() {
        QFETCH(QStringList, lines);
        QFETCH(QString, hex);
        QCOMPARE(kq::fiscal::encodeMessageHex(lines), hex);
        QCOMPARE(kq::fiscal::decodeMessageHex(hex), lines);
        // Decoding must accept lower-case hex digits too, since a stored value may have been
        // edited by hand.
        QCOMPARE(kq::fiscal::decodeMessageHex(hex.toLower()), lines);
    }

    // Hex with an odd number of digits, or text that is not hex at all, decodes to an empty list
    // rather than to a partial message.
    void messageHexRejects_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("odd digits") << "4F6";
        QTest::newRow("not hexadecimal") << "Olá mundo";
    }
    void messageHexRejects() {
        QFETCH(QString, stored);
        QCOMPARE(kq::fiscal::decodeMessageHex(stored), QStringList());
    }

    // A character Windows-1252 lacks stops the save before anything is written.
    void messageWithoutCodePageCharacterIsNotSaved() {
        // The file is never written before the exception, so it must still not exist afterwards.
        const QString path = iniPath(QStringLiteral("message.ini"));
        IniFile ini(path);
        DfeSettingsValues values = read(path, DfeVariant::CTe);
        values.insert(QStringLiteral("mmEmailMsg"), QStringList{QStringLiteral("Olá 😀")});
        // writeDfeSettings throws kq::Error instead of storing a lossy message.
        QVERIFY_THROWS_EXCEPTION(kq::Error, kq::fiscal::writeDfeSettings(ini, DfeVariant::CTe, values));
        QVERIFY(!QFile::exists(path));
    }

    // Each row stores one library position. A refused choice is reported once in
    // unavailableChoices, and the control then shows the component's own choice: position 1 for
    // the SSL, crypt and XML-signing lists and 3 for HTTP. Position 0 for SSL is not reported but
    // still shows 1.
    void libraryChoices_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("shown");
        QTest::newRow("OpenSSL") << "cbSSLLib" << 1 << false << 1;
        QTest::newRow("no SSL library keeps silently") << "cbSSLLib" << 0 << false << 1;
        QTest::newRow("Capicom") << "cbSSLLib" << 2 << true << 1;
        QTest::newRow("WinCrypt crypt") << "cbCryptLib" << 3 << true << 1;
        QTest::newRow("WinINet") << "cbHttpLib" << 1 << true << 3;
        QTest::newRow("WinHttp") << "cbHttpLib" << 2 << true << 3;
        QTest::newRow("Indy") << "cbHttpLib" << 4 << true << 3;
        QTest::newRow("libxml2 signs") << "cbXmlSignLib" << 4 << false << 4;
        QTest::newRow("MsXml") << "cbXmlSignLib" << 2 << true << 1;
    }
    void libraryChoices() {
        QFETCH(QString, control);
        QFETCH(int, position);
        QFETCH(bool, refused);
        QFETCH(int, shown);
        const QString path = iniPath(QStringLiteral("libs-%1.ini").arg(QTest::currentDataTag()));
        // The key is the control name without its two-letter prefix, so cbHttpLib is stored as
        // HttpLib under Certificado.
        IniFile(path).writeInteger(QStringLiteral("Certificado"), control.mid(2), position);
        DfeSettingsValues values = read(path, DfeVariant::CartaCorrecao);
        DfeComponent component(DfeModel::NFe);
        const auto outcome = kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        QCOMPARE(outcome.unavailableChoices.size(), refused ? 1 : 0);
        if (refused) {
            // The report must name the refused item as the window's list shows it, found at the
            // stored position.
            const QString chosen = kq::fiscal::dfeListItems(DfeVariant::CartaCorrecao, control).at(position);
            QVERIFY2(outcome.unavailableChoices.first().contains(chosen), qPrintable(outcome.unavailableChoices.first()));
        }
        QCOMPARE(values.value(control).toInt(), shown);
        // Whatever was chosen or refused, each row leaves the component in a state where
        // sslTypeSelectable holds.
        QVERIFY(kq::fiscal::sslTypeSelectable(component));
    }

    // Only HTTP positions 2 and 3 take an SSL type; the rest, none included, do not.
    void sslTypeFollowsHttpLibrary_data() {
        QTest::addColumn<int>("http");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("WinINet") << 1 << false;
        QTest::newRow("WinHttp") << 2 << true;
        QTest::newRow("OpenSSL") << 3 << true;
        QTest::newRow("Indy") << 4 << false;
    }
    void sslTypeFollowsHttpLibrary() {
        QFETCH(int, http);
        QFETCH(bool, selectable);
        QCOMPARE(kq::dfe::httpLibTakesSslType(kq::dfe::HttpLib(http)), selectable);
    }

    // chooseLibrary returns an empty line when the component takes the chosen SSL type; otherwise
    // it returns a line and the component keeps TLS 1.2, which compares as 5.
    void sslTypes_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("taken");
        QTest::newRow("all") << 0 << true;
        QTest::newRow("SSLv3 asks for TLS 1.2 or later") << 2 << true;
        QTest::newRow("TLS 1.3") << 6 << true;
        QTest::newRow("SSHv2") << 7 << false;
    }
    void sslTypes() {
        QFETCH(int, position);
        QFETCH(bool, taken);
        DfeComponent component(DfeModel::CTe);
        QVERIFY(component.setSSLType(kq::dfe::SslType::LT_TLSv1_2));
        // Positions are passed straight in, without going through a settings file.
        const QString line = kq::fiscal::chooseLibrary(QStringLiteral("cbSSLType"), position, component);
        QCOMPARE(line.isEmpty(), taken);
        QCOMPARE(int(component.SSLType()), taken ? position : 5);
    }

    // The correction-letter window uses the program's own NF-e schemas right after opening, the stored folder
    // once the settings are saved and read again.
    void correctionLetterSchemaFolder() {
        const QString path = iniPath(QStringLiteral("schemas.ini"));
        IniFile ini(path);
        // Schema folder and SOAP saving are stored with values that differ from what opening
        // forces.
        ini.writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QStringLiteral("D:\\MeusSchemas"));
        ini.writeBool(QStringLiteral("WebService"), QStringLiteral("SalvarSOAP"), false);
        DfeComponent component(DfeModel::NFe);
        DfeSettingsValues values = read(path, DfeVariant::CartaCorrecao);
        kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        // Opening replaces the stored schema folder with the program's NFe folder and turns SOAP
        // saving on despite the stored false.
        kq::fiscal::applyOpeningSettings(DfeVariant::CartaCorrecao, component, kProgramFolder);
        QCOMPARE(component.Configuracoes().Arquivos.PathSchemas, QStringLiteral("C:\\KQ\\Schemas\\NFe"));
        QVERIFY(component.Configuracoes().WebServices.Salvar);

        // Saving and reading again without applyOpeningSettings lets the stored folder and the
        // stored false reach the component.
        kq::fiscal::writeDfeSettings(ini, DfeVariant::CartaCorrecao, values);
        values = read(path, DfeVariant::CartaCorrecao);
        kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        QCOMPARE(component.Configuracoes().Arquivos.PathSchemas, QStringLiteral("D:\\MeusSchemas"));
        QVERIFY(!component.Configuracoes().WebServices.Salvar);
    }

    // Only the correction letter has opening settings: the manifest and the CT-e keep a preset
    // schema folder untouched.
    void openingSettingsOnlyForCorrectionLetter() {
        for (const DfeVariant variant : {DfeVariant::Manifesto, DfeVariant::CTe}) {
            DfeComponent component(modelOf(variant));
            component.Configuracoes().Arquivos.PathSchemas = QStringLiteral("X");
            kq::fiscal::applyOpeningSettings(variant, component, kProgramFolder);
            QCOMPARE(component.Configuracoes().Arquivos.PathSchemas, QStringLiteral("X"));
        }
    }

    // The manifest trims its stored paths, builds the save folder from the trimmed path plus the
    // year and month of the date passed in, and forces fixed values whatever the component held:
    // attempts become 5 instead of the preset 9, and both waits become 0.
    void manifestFixedSettings() {
        const QString path = iniPath(QStringLiteral("manifest.ini"));
        IniFile ini(path);
        ini.writeString(QStringLiteral("Geral"), QStringLiteral("PathSalvar"), QStringLiteral("  C:\\MDFe  "));
        ini.writeString(QStringLiteral("Arquivos"), QStringLiteral("PathSchemas"), QStringLiteral(" C:\\Sch "));
        DfeComponent component(DfeModel::MDFe);
        component.Configuracoes().WebServices.Tentativas = 9;
        DfeSettingsValues values = read(path, DfeVariant::Manifesto);
        // The date is given explicitly, so the month folder checked below does not depend on
        // today's date.
        kq::fiscal::configureDfeComponent(DfeVariant::Manifesto, values, component, QDate(2026, 3, 9));
        const auto& c = component.Configuracoes();
        QCOMPARE(c.Arquivos.PathMDFe, QStringLiteral("C:\\MDFe"));
        QCOMPARE(c.Arquivos.PathSalvar, QStringLiteral("C:\\MDFe\\202603"));
        QCOMPARE(c.Arquivos.PathSchemas, QStringLiteral("C:\\Sch"));
        QVERIFY(!c.Certificados.VerificarValidade);
        QVERIFY(c.Arquivos.AdicionarLiteral && c.Arquivos.EmissaoPathMDFe && c.Arquivos.SepararPorMes);
        QVERIFY(c.Arquivos.Salvar && c.WebServices.Salvar);
        QCOMPARE(c.WebServices.Tentativas, 5);
        QCOMPARE(c.WebServices.AguardarConsultaRet, 0);
        QCOMPARE(c.WebServices.IntervaloTentativas, 0);
        QVERIFY(!c.WebServices.AjustaAguardaConsultaRet);
    }

    // The CT-e save folder is built from Arquivos/PathCTe plus the month of the given date, and
    // Geral/PathSalvar is ignored. The stored AtualizarXML false is kept in the map but does not
    // reach the component.
    void cteFilesAndMail() {
        const QString path = iniPath(QStringLiteral("cte.ini"));
        IniFile ini(path);
        ini.writeString(QStringLiteral("Arquivos"), QStringLiteral("PathCTe"), QStringLiteral("C:\\CTe"));
        ini.writeString(QStringLiteral("Geral"), QStringLiteral("PathSalvar"), QStringLiteral("C:\\Outro"));
        ini.writeBool(QStringLiteral("Geral"), QStringLiteral("AtualizarXML"), false);
        ini.writeString(QStringLiteral("Email"), QStringLiteral("User"), QStringLiteral("fiscal@empresa.com.br"));
        ini.writeBool(QStringLiteral("Email"), QStringLiteral("SSL"), true);
        ini.writeString(QStringLiteral("Emitente"), QStringLiteral("Fantasia"), QStringLiteral("Transportes Silva"));
        DfeComponent component(DfeModel::CTe);
        DfeSettingsValues values = read(path, DfeVariant::CTe);
        kq::fiscal::configureDfeComponent(DfeVariant::CTe, values, component, QDate(2026, 12, 1));
        const auto& c = component.Configuracoes();
        QCOMPARE(c.Arquivos.PathSalvar, QStringLiteral("C:\\CTe\\202612"));
        QVERIFY(c.Geral.AtualizarXMLCancelado);  // stored, not applied

        // The e-mail settings come from the map alone: the sender is taken from Email/User and the
        // sender name from Emitente/Fantasia.
        const auto mail = kq::fiscal::dfeMailSettings(values);
        QCOMPARE(mail.from, QStringLiteral("fiscal@empresa.com.br"));
        QCOMPARE(mail.fromName, QStringLiteral("Transportes Silva"));
        // A stored SSL true turns on both full SSL and automatic TLS, and neither reading
        // confirmation nor sending in a thread is on.
        QVERIFY(mail.fullSsl && mail.autoTls);
        QVERIFY(!mail.readingConfirmation && !mail.sendInThread);
    }

    // What a WsClient is given: the certificate, proxy and folders of the settings, paths made local.
    void componentGivesTheClientItsSettings() {
        const QString path = iniPath(QStringLiteral("client.ini"));
        IniFile ini(path);
        ini.writeString(QStringLiteral("Certificado"), QStringLiteral("Caminho"), dir_.filePath(QStringLiteral("a1.pfx")));
        // The certificate password is stored with writeSecret, and the client must still receive
        // it as clear text.
        kq::settings::writeSecret(ini, QStringLiteral("Certificado"), QStringLiteral("Senha"), QStringLiteral("1234"));
        ini.writeString(QStringLiteral("WebService"), QStringLiteral("UF"), QStringLiteral("PR"));
        ini.writeInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 1);
        ini.writeInteger(QStringLiteral("WebService"), QStringLiteral("TimeOut"), 12000);
        ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Host"), QStringLiteral("proxy.local"));
        ini.writeString(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("3128"));
        DfeComponent component(DfeModel::NFe);
        DfeSettingsValues values = read(path, DfeVariant::CartaCorrecao);
        kq::fiscal::configureDfeComponent(DfeVariant::CartaCorrecao, values, component);
        const kq::dfe::WsSettings s = component.wsSettings();
        QCOMPARE(s.certificateFile, dir_.filePath(QStringLiteral("a1.pfx")));
        QCOMPARE(s.certificatePassword, QStringLiteral("1234"));
        QCOMPARE(s.state, QStringLiteral("PR"));
        QCOMPARE(s.environment, kq::dfe::Environment::Homologation);
        QCOMPARE(s.timeoutMs, 12000);
        QCOMPARE(s.proxyHost, QStringLiteral("proxy.local"));
        QCOMPARE(s.proxyPort, QStringLiteral("3128"));
        // The schema folder keeps the default version folder under the program folder, but with
        // forward slashes only.
        QVERIFY(s.schemaFolder.endsWith(QStringLiteral("/Schemas/ve200")));
        QVERIFY(!s.schemaFolder.contains(QLatin1Char('\\')));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDfeSettings)
#include "tst_dfesettings.moc"
