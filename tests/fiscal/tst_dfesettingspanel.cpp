/*
 * Exercises the DFe settings panel in its three window variants through a per-test Fixture. The
 * Fixture points the program path at a temporary folder, opens the settings file there and builds
 * the tool context, component and panel over it. Tests act as a user would: they write keys into
 * the settings file, call openWithSettings or LerConfiguracao, change or click named child
 * controls, then check the controls, the component's Configuracoes, the saved file bytes and what
 * the scripted dialogs recorded. Some tests copy one window's saved file into another fixture to
 * check how each variant reads positions the other stored. initTestCase points the secret key file
 * and the data folder into a temporary folder before any fixture is built.
 */
#include "DfeTestRows.h"
#include "ScriptedDialogs.h"
#include "TestPki.h"

#include "dbf/FolderConnection.h"
#include "dfe/DfeComponent.h"
#include "fiscal/DfeCertChooser.h"
#include "fiscal/DfeRadioGroup.h"
#include "fiscal/DfeSettingsPanel.h"
#include "fiscal/fSelCertificadoCTe.h"
#include "settings/IniFile.h"
#include "settings/ProgramPaths.h"
#include "settings/Secrets.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using kq::dfe::DfeComponent;
using kq::dfe::DfeModel;
using kq::fiscal::DfeVariant;
using kq::fiscal::DfeSettingsPanel;
using kq::settings::IniFile;
using Kind = kq::test::ScriptedDialogs::Kind;

namespace {

// Maps each panel variant to the document model its component is built for; the correction letter
// works on NF-e. The return after the switch gives NFe for any value outside the three
// enumerators.
DfeModel modelOf(DfeVariant variant) {
    switch (variant) {
    case DfeVariant::CartaCorrecao: return DfeModel::NFe;
    case DfeVariant::Manifesto: return DfeModel::MDFe;
    case DfeVariant::CTe: return DfeModel::CTe;
    }
    return DfeModel::NFe;
}

// One window's settings side: the settings file, the component and the panel over them.
struct Fixture {
    // Declared before dbf on purpose: members are built in declaration order, and the dbf
    // initializer reads dir.path(), so moving this below dbf would read a folder not yet created.
    QTemporaryDir dir;
    kq::dbf::FolderConnection dbf;
    // Created in the constructor body rather than the initializer list, because
    // programSettingsPath only points into the temporary folder after setProgramFilePath has run.
    std::unique_ptr<IniFile> ini;
    // Records every message and picker the panel opens and hands back scripted answers, so tests
    // can assert on what was shown without a real window.
    kq::test::ScriptedDialogs dialogs;
    std::unique_ptr<kq::ui::ToolContext> context;
    std::unique_ptr<DfeComponent> component;
    std::unique_ptr<DfeSettingsPanel> panel;

    explicit Fixture(DfeVariant variant) : dbf(kq::dbf::FolderConnection::connectionString(dir.path())) {
        // A program file inside the temporary folder makes the settings path and the default
        // folders resolve under dir, which programFolder later reproduces.
        kq::settings::setProgramFilePath(dir.filePath(QStringLiteral("KQFerramentas.exe")));
        ini = std::make_unique<IniFile>(kq::settings::programSettingsPath());
        // The same folder connection fills all three connection slots, alongside the settings file
        // and the scripted dialogs.
        context = std::make_unique<kq::ui::ToolContext>(kq::ui::ToolContext{dbf, dbf, dbf, *ini, dialogs});
        component = std::make_unique<DfeComponent>(modelOf(variant));
        // Built last because it needs the context and the component already in place.
        panel = std::make_unique<DfeSettingsPanel>(variant, *context, *component);
    }
    // Resets the panel first, while the component, context, settings file and folder still exist.
    // It then clears the program path so the next fixture does not inherit this one's folder.
    ~Fixture() {
        panel.reset();
        kq::settings::setProgramFilePath({});
    }

    // Looks up a descendant of the panel by object name. It returns null when the variant has no
    // such control or the type does not match, which controlsOfEachWindow relies on.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return panel->findChild<T*>(name);
    }
    // The temporary folder in native separators, the form the panel shows in its folder edits.
    QString programFolder() const { return QDir::toNativeSeparators(dir.path()); }
    // Reads the settings file raw, so tests can see exactly what reached disk. It gives an empty
    // array when the file cannot be opened, for instance before anything has been written.
    QByteArray fileBytes() const {
        QFile file(ini->path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Goes through the save button, the same path a user takes, rather than calling the save code
    // directly.
    void save() { find<QPushButton>(QStringLiteral("btnSalvarConfig"))->click(); }
};

}  // namespace

// secrets_ lives for the whole run and holds the secret key file, the data home and the
// certificate folders used by certificateChooser.
class TestDfeSettingsPanel : public QObject {
    Q_OBJECT

    QTemporaryDir secrets_;

private Q_SLOTS:
    // Runs before any fixture. It points KQ_SECRET_KEY_FILE and XDG_DATA_HOME into secrets_, so
    // saved secrets and the user's certificate folder both end up under the temporary folder.
    void initTestCase() {
        QVERIFY(secrets_.isValid());
        qputenv("KQ_SECRET_KEY_FILE", secrets_.filePath(QStringLiteral("secret.key")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", secrets_.filePath(QStringLiteral("data")).toLocal8Bit());
    }

    // Each row names a variant, an object name and whether that variant must have the control.
    // Rows cover shared controls, controls unique to one variant and controls that must be absent.
    void controlsOfEachWindow_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        const auto N = DfeVariant::CartaCorrecao;
        const auto M = DfeVariant::Manifesto;
        const auto C = DfeVariant::CTe;
        QTest::newRow("N library list") << N << "cbSSLLib" << true;
        QTest::newRow("N token") << N << "edtToken" << true;
        QTest::newRow("M token") << M << "edtToken" << false;
        QTest::newRow("N form list") << N << "cbFormaEmissao" << true;
        QTest::newRow("M form radio") << M << "rgFormaEmissao" << true;
        QTest::newRow("M no form list") << M << "cbFormaEmissao" << false;
        QTest::newRow("M version radio") << M << "rgVersaoDF" << true;
        QTest::newRow("M Visualizar") << M << "ckVisualizar" << true;
        QTest::newRow("N Visualizar") << N << "cbxVisualizar" << true;
        QTest::newRow("N no e-mail") << N << "edtSmtpHost" << false;
        QTest::newRow("C e-mail") << C << "mmEmailMsg" << true;
        QTest::newRow("M e-mail") << M << "cbEmailSSL" << true;
        QTest::newRow("N DANFE") << N << "rgTipoDanfe" << true;
        QTest::newRow("M DAMDFE") << M << "rgTipoDAMDFE" << true;
        QTest::newRow("C DACTE") << C << "rgTipoDACTE" << true;
        QTest::newRow("C CT-e folder") << C << "sbPathCTe" << true;
        QTest::newRow("N NF-e folder") << N << "sbPathNFe" << true;
        QTest::newRow("M no NF-e folder") << M << "sbPathNFe" << false;
        QTest::newRow("M schema folder") << M << "spPathSchemas" << true;
        QTest::newRow("C certificate list") << C << "sbtnNumSerie" << true;
        QTest::newRow("N no certificate list") << N << "sbtnNumSerie" << false;
        QTest::newRow("N chooser") << N << "sbtnGetCert" << true;
        QTest::newRow("M logo") << M << "sbtnLogoMarca" << true;
        QTest::newRow("C time out") << C << "seTimeOut" << true;
        QTest::newRow("M no time out") << M << "seTimeOut" << false;
        QTest::newRow("N issuer") << N << "edtEmitUF" << true;
        QTest::newRow("C save button") << C << "btnSalvarConfig" << true;
    }
    void controlsOfEachWindow() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, name);
        QFETCH(bool, present);
        Fixture f(variant);
        // A fresh fixture per row; only presence is compared, so the control's type is not checked
        // here.
        QCOMPARE(f.find(name) != nullptr, present);
    }

    // The shared secret rows also carry section and key columns; this test fetches only the
    // variant and the control.
    void passwordsMasked_data() { kq::test::addDfeSecretRows(); }
    void passwordsMasked() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, control);
        Fixture f(variant);
        QCOMPARE(f.find<QLineEdit>(control)->echoMode(), QLineEdit::Password);
    }

    void fitsTheLeftSide_data() { kq::test::addDfeVariantRows(); }
    // The panel and every page's content must fit within 400 pixels of minimum width. Every page
    // of PageControl1 must be a scroll area, and there must be at least seven pages.
    void fitsTheLeftSide() {
        QFETCH(DfeVariant, variant);
        Fixture f(variant);
        auto* pages = f.find<QTabWidget>(QStringLiteral("PageControl1"));
        QVERIFY(pages->count() >= 7);
        QVERIFY2(f.panel->minimumSizeHint().width() <= 400, qPrintable(QString::number(f.panel->minimumSizeHint().width())));
        for (int i = 0; i < pages->count(); ++i) {
            auto* scroll = qobject_cast<QScrollArea*>(pages->widget(i));
            QVERIFY(scroll);
            const int width = scroll->widget()->minimumSizeHint().width();
            // On failure the message names the page's tab and its width, so the offending page can
            // be found.
            QVERIFY2(width <= 400, qPrintable(pages->tabText(i) + QStringLiteral(": ") + QString::number(width)));
        }
    }

    void timeOutSpin() {
        Fixture f(DfeVariant::CartaCorrecao);
        auto* spin = f.find<QSpinBox>(QStringLiteral("seTimeOut"));
        // Timeout bounds in milliseconds: 1000 to 999999, in steps of 10.
        QCOMPARE(spin->minimum(), 1000);
        QCOMPARE(spin->maximum(), 999999);
        QCOMPARE(spin->singleStep(), 10);
    }

    // The correction-letter window reads what the manifest window saved with its own meaning.
    void versionSavedByManifest() {
        // Opening with an empty settings file selects the second version radio, position 1, which
        // save then writes.
        Fixture manifest(DfeVariant::Manifesto);
        manifest.panel->openWithSettings();
        QCOMPARE(manifest.find<kq::fiscal::DfeRadioGroup>(QStringLiteral("rgVersaoDF"))->itemIndex(), 1);
        manifest.save();
        const QString file = manifest.ini->path();
        const QByteArray saved = manifest.fileBytes();

        // This fixture has its own temporary folder, so copying the saved bytes is the only link
        // between the two windows.
        Fixture letter(DfeVariant::CartaCorrecao);
        QFile out(letter.ini->path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(saved);
        out.close();
        letter.panel->openWithSettings();
        // The letter reads the manifest's stored position as the list item ve300 and gives the
        // component "3.00", without any message.
        QCOMPARE(letter.find<QComboBox>(QStringLiteral("cbVersaoDF"))->currentText(), QStringLiteral("ve300"));
        QCOMPARE(letter.component->Configuracoes().Geral.VersaoDF, QStringLiteral("3.00"));
        QVERIFY(letter.dialogs.shown().isEmpty());
        Q_UNUSED(file);
    }

    // Each row writes one stored value and names the control and the text it must show. Empty
    // attempts show the component's 5 and an empty wait shows 0. An unknown state or an
    // out-of-range or negative position leaves the list unselected, which compares as an empty
    // string.
    void readingTheSettings_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty attempts show the component's") << "WebService" << "Tentativas" << "" << "edtTentativas" << "5";
        QTest::newRow("empty wait shows milliseconds") << "WebService" << "Aguardar" << "" << "edtAguardar" << "0";
        QTest::newRow("seconds stay as typed") << "WebService" << "Aguardar" << "5" << "edtAguardar" << "5";
        QTest::newRow("state not in the list") << "WebService" << "UF" << "ZZ" << "cbUF" << "";
        QTest::newRow("position out of range") << "Geral" << "FormaEmissao" << "12" << "cbFormaEmissao" << "";
        QTest::newRow("negative position") << "Geral" << "ModeloDF" << "-3" << "cbModeloDF" << "";
        QTest::newRow("known state") << "WebService" << "UF" << "BA" << "cbUF" << "BA";
    }
    void readingTheSettings() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        Fixture f(DfeVariant::CartaCorrecao);
        f.ini->writeString(section, key, stored);
        f.panel->openWithSettings();
        // Compares by control type. For a list, the text counts only when an item is selected, so
        // "no selection" reads as empty. Any other control type fails the row.
        QWidget* widget = f.find(control);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(edit->text(), shown);
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            QCOMPARE(list->currentIndex() < 0 ? QString() : list->currentText(), shown);
        else
            QFAIL("unexpected control");
        // None of these odd stored values may raise a message.
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // The manifest window's radio groups: a stored position outside the group selects nothing and is not
    // given to the component.
    void radioPositionOutOfRange() {
        Fixture f(DfeVariant::Manifesto);
        // Version 7 lies outside the group, while form position 1 is valid; the two contrast in
        // one open.
        f.ini->writeInteger(QStringLiteral("Geral"), QStringLiteral("VersaoDF"), 7);
        f.ini->writeInteger(QStringLiteral("Geral"), QStringLiteral("FormaEmissao"), 1);
        f.panel->openWithSettings();
        QCOMPARE(f.find<kq::fiscal::DfeRadioGroup>(QStringLiteral("rgVersaoDF"))->itemIndex(), -1);
        QCOMPARE(f.find<kq::fiscal::DfeRadioGroup>(QStringLiteral("rgFormaEmissao"))->itemIndex(), 1);
        QCOMPARE(f.component->Configuracoes().Geral.VersaoDF, QString());
        // Stored form position 1 reaches the component as 2.
        QCOMPARE(f.component->Configuracoes().Geral.FormaEmissao, 2);
    }

    void stateNotInListGivesEmptyState() {
        Fixture f(DfeVariant::CTe);
        // An unknown state gives the component an empty UF, matching the unselected state list.
        f.ini->writeString(QStringLiteral("WebService"), QStringLiteral("UF"), QStringLiteral("ZZ"));
        f.panel->openWithSettings();
        QCOMPARE(f.component->Configuracoes().WebServices.UF, QString());
    }

    // The typed wait becomes milliseconds: 5 becomes 5000 and 999 becomes 999000, so small values
    // are taken as seconds; 1500 is kept as 1500 milliseconds. Going by these rows, the switch
    // lies between 999 and 1500.
    void timesConfigured_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("ms");
        QTest::newRow("5") << "5" << 5000;
        QTest::newRow("1500") << "1500" << 1500;
        QTest::newRow("999") << "999" << 999000;
    }
    void timesConfigured() {
        QFETCH(QString, typed);
        QFETCH(int, ms);
        Fixture f(DfeVariant::CTe);
        f.ini->writeString(QStringLiteral("WebService"), QStringLiteral("Aguardar"), typed);
        f.panel->openWithSettings();
        QCOMPARE(f.component->Configuracoes().WebServices.AguardarConsultaRet, ms);
    }

    // A library this build lacks: the component keeps its own, the list shows it, one message says so.
    void libraryChoices_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        // Each row picks a list item and gives the item that must remain shown and whether one
        // warning appears. A choice of no HTTP library falls back to OpenSSL silently.
        QTest::newRow("WinINet") << "cbHttpLib" << "httpWinINet" << "httpOpenSSL" << true;
        QTest::newRow("OpenSSL") << "cbHttpLib" << "httpOpenSSL" << "httpOpenSSL" << false;
        QTest::newRow("no HTTP library") << "cbHttpLib" << "httpNone" << "httpOpenSSL" << false;
        QTest::newRow("Capicom") << "cbSSLLib" << "libCapicom" << "libOpenSSL" << true;
        QTest::newRow("libxml2") << "cbXmlSignLib" << "xsLibXml2" << "xsLibXml2" << false;
        QTest::newRow("MsXml") << "cbXmlSignLib" << "xsMsXml" << "xsXmlSec" << true;
    }
    void libraryChoices() {
        QFETCH(QString, list);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QFETCH(bool, message);
        Fixture f(DfeVariant::CartaCorrecao);
        f.panel->openWithSettings();
        auto* box = f.find<QComboBox>(list);
        // Unsupported entries are still listed, so findText locates them and the choice really
        // reaches the list's change handling.
        box->setCurrentIndex(box->findText(chosen));
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(f.dialogs.texts(Kind::Warning).size(), message ? 1 : 0);
        if (message)
            QVERIFY(f.dialogs.texts(Kind::Warning).first().contains(chosen));
        // The HTTP library in use takes the connection type.
        QVERIFY(f.find(QStringLiteral("cbSSLType"))->isEnabled());
    }

    // Both stored library positions name libraries this build lacks. Both lists fall back to
    // OpenSSL, and a single warning names both libraries instead of one warning each.
    void storedLibraryThisBuildLacks() {
        Fixture f(DfeVariant::Manifesto);
        f.ini->writeInteger(QStringLiteral("Certificado"), QStringLiteral("HttpLib"), 1);
        f.ini->writeInteger(QStringLiteral("Certificado"), QStringLiteral("SSLLib"), 4);
        f.panel->openWithSettings();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("cbHttpLib"))->currentText(), QStringLiteral("httpOpenSSL"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("cbSSLLib"))->currentText(), QStringLiteral("libOpenSSL"));
        const QStringList warnings = f.dialogs.texts(Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("httpWinINet")));
        QVERIFY(warnings.first().contains(QStringLiteral("libWinCrypt")));
    }

    // The manifest and CT-e windows apply the connection type when it is chosen, the correction letter
    // only when it reads the settings.
    void connectionTypeChange_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<bool>("appliedAtOnce");
        QTest::newRow("N") << DfeVariant::CartaCorrecao << false;
        QTest::newRow("M") << DfeVariant::Manifesto << true;
        QTest::newRow("C") << DfeVariant::CTe << true;
    }
    void connectionTypeChange() {
        QFETCH(DfeVariant, variant);
        QFETCH(bool, appliedAtOnce);
        Fixture f(variant);
        f.panel->openWithSettings();
        // Position 6 is the entry the component takes as LT_TLSv1_3.
        f.find<QComboBox>(QStringLiteral("cbSSLType"))->setCurrentIndex(6);
        // The correction letter keeps LT_all until it reads the settings, while the other two
        // windows apply the choice at once.
        QCOMPARE(f.component->SSLType(), appliedAtOnce ? kq::dfe::SslType::LT_TLSv1_3 : kq::dfe::SslType::LT_all);
        f.panel->LerConfiguracao();  // the file still holds 0
        // Rereading a file that still holds 0 resets every variant to LT_all, so a choice alone is
        // never kept.
        QCOMPARE(f.component->SSLType(), kq::dfe::SslType::LT_all);
    }

    void sshIsRefused() {
        Fixture f(DfeVariant::CTe);
        f.panel->openWithSettings();
        auto* type = f.find<QComboBox>(QStringLiteral("cbSSLType"));
        // Position 7 is refused. The component stays at LT_all, the list returns to position 0 and
        // exactly one warning is shown.
        type->setCurrentIndex(7);
        QCOMPARE(f.component->SSLType(), kq::dfe::SslType::LT_all);
        QCOMPARE(type->currentIndex(), 0);
        QCOMPARE(f.dialogs.texts(Kind::Warning).size(), 1);
    }

    // Right after opening the correction letter uses the program's NF-e schemas; after a save, the stored folder.
    void correctionLetterSchemaFolder() {
        Fixture f(DfeVariant::CartaCorrecao);
        f.ini->writeString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QStringLiteral("D:\\Schemas"));
        f.panel->openWithSettings();
        // Right after opening, the component uses the program folder's Schemas/NFe while the edit
        // shows the stored folder. Saving then hands the stored folder to the component.
        QCOMPARE(f.component->Configuracoes().Arquivos.PathSchemas, f.programFolder() + QStringLiteral("/Schemas/NFe"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("edtPathSchemas"))->text(), QStringLiteral("D:\\Schemas"));
        f.save();
        QCOMPARE(f.component->Configuracoes().Arquivos.PathSchemas, QStringLiteral("D:\\Schemas"));
    }

    // The default folders are built under the program folder in its own form ("/" throughout off Windows), and
    // stay so once saved and read back.
    void defaultFoldersFromProgramFolder() {
        Fixture f(DfeVariant::CartaCorrecao);
        f.panel->openWithSettings();
        // With nothing stored, the defaults are built from the program folder: Logs, and Schemas
        // plus the default version name.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("edtPathLogs"))->text(), f.programFolder() + QStringLiteral("/Logs"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("edtPathSchemas"))->text(),
                 f.programFolder() + QStringLiteral("/Schemas/ve200"));
        // Saving writes the default exactly as shown, so reading it back gives the same string.
        f.save();
        QCOMPARE(f.ini->readString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QString()),
                 f.programFolder() + QStringLiteral("/Schemas/ve200"));
        QVERIFY(!f.fileBytes().contains('\\'));
    }

    // A version position the correction letter saved that the CT-e list does not have: the CT-e window shows
    // its own default version, and its schema folder follows it.
    void versionOfAnotherWindowsList() {
        Fixture letter(DfeVariant::CartaCorrecao);
        // Stored position 3 shows as ve400 in the letter's list; the CT-e list has no such
        // position.
        letter.ini->writeInteger(QStringLiteral("Geral"), QStringLiteral("VersaoDF"), 3);
        letter.panel->openWithSettings();
        QCOMPARE(letter.find<QComboBox>(QStringLiteral("cbVersaoDF"))->currentText(), QStringLiteral("ve400"));
        letter.save();
        const QByteArray saved = letter.fileBytes();

        Fixture cte(DfeVariant::CTe);
        QFile out(cte.ini->path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(saved);
        out.close();
        // Removing the stored schema folder makes the CT-e window build its default from the
        // version it selects.
        cte.ini->deleteKey(QStringLiteral("Geral"), QStringLiteral("PathSchemas"));
        cte.panel->openWithSettings();
        const auto* version = cte.find<QComboBox>(QStringLiteral("cbVersaoDF"));
        // Position 0 is the CT-e list's default version, and the schema folder below must end in
        // that version's text.
        QCOMPARE(version->currentIndex(), 0);
        QCOMPARE(cte.find<QLineEdit>(QStringLiteral("edtPathSchemas"))->text(),
                 cte.programFolder() + QStringLiteral("/Schemas/") + version->currentText());
        QVERIFY(cte.dialogs.shown().isEmpty());
    }

    void secretsProtectedAfterSave_data() { kq::test::addDfeSecretRows(); }
    void secretsProtectedAfterSave() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, control);
        // The clear text includes the key, so each row stores a different value and a match cannot
        // come from another row.
        const QString clear = QStringLiteral("Clara%1Senha").arg(key);
        Fixture f(variant);
        f.ini->writeString(section, key, clear);
        f.panel->openWithSettings();
        QCOMPARE(f.find<QLineEdit>(control)->text(), clear);
        // Before saving, the value written with writeString is on disk as clear text.
        QVERIFY(f.fileBytes().contains(clear.toLatin1()));
        f.save();
        // After saving, the clear text is gone from the file and the stored value passes
        // isProtected, while the control still shows the clear text. No dialog text may contain
        // it.
        QVERIFY(!f.fileBytes().contains(clear.toLatin1()));
        QVERIFY(kq::settings::isProtected(f.ini->readString(section, key)));
        QCOMPARE(f.find<QLineEdit>(control)->text(), clear);
        QVERIFY(f.dialogs.texts().join(QLatin1Char('\n')).indexOf(clear) < 0);
    }

    // The CT-e window writes and configures the component from the controls without reading the file again.
    void cteSaveConfigures() {
        Fixture f(DfeVariant::CTe);
        f.panel->openWithSettings();
        f.find<QLineEdit>(QStringLiteral("edtProxyHost"))->setText(QStringLiteral("proxy.local"));
        f.find<QLineEdit>(QStringLiteral("edtSmtpUser"))->setText(QStringLiteral("fiscal@empresa.com.br"));
        f.find<QLineEdit>(QStringLiteral("edtEmitFantasia"))->setText(QStringLiteral("Transportes Silva"));
        f.find<QCheckBox>(QStringLiteral("cbEmailSSL"))->setChecked(true);
        auto* memo = f.find<QPlainTextEdit>(QStringLiteral("mmEmailMsg"));
        memo->setPlainText(QStringLiteral("Segue o CT-e.\nAté breve."));
        f.save();
        // Saving configures the component straight from the controls, as the proxy host shows.
        QCOMPARE(f.component->Configuracoes().WebServices.ProxyHost, QStringLiteral("proxy.local"));
        // Mail settings come from three controls: the sender from the SMTP user, the sender name
        // from the issuer's trade name, and automatic TLS from cbEmailSSL.
        QCOMPARE(f.panel->mailSettings().from, QStringLiteral("fiscal@empresa.com.br"));
        QCOMPARE(f.panel->mailSettings().fromName, QStringLiteral("Transportes Silva"));
        QVERIFY(f.panel->mailSettings().autoTls);
        // The message is not stored as typed; the expected stored value is compared literally.
        QCOMPARE(f.ini->readString(QStringLiteral("Email"), QStringLiteral("Mensagem")),
                 QStringLiteral("5365677565206F2043542D652E0D0A4174E9206272657665"
                                "2E0D0A"));
        QCOMPARE(f.panel->emitente(QStringLiteral("Fantasia")), QStringLiteral("Transportes Silva"));
        // Clearing the memo and reading the file again restores the typed text, line break and
        // accent included, which proves the stored form round-trips.
        memo->clear();
        f.panel->LerConfiguracao();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Segue o CT-e.\nAté breve."));
    }

    void certificateFilePicker() {
        Fixture f(DfeVariant::CartaCorrecao);
        // The scripted answer is returned by the next open-file picker the panel opens.
        f.dialogs.answerOpenFile(f.dir.filePath(QStringLiteral("empresa.pfx")));
        f.find<QToolButton>(QStringLiteral("sbtnCaminhoCert"))->click();
        // The edit holds the path in native separators, so it is turned back to "/" before
        // comparing.
        QCOMPARE(QDir::fromNativeSeparators(f.find<QLineEdit>(QStringLiteral("edtCaminho"))->text()),
                 f.dir.filePath(QStringLiteral("empresa.pfx")));
        // Only one open-file picker was shown, with this title.
        QCOMPARE(f.dialogs.texts(Kind::OpenFile), QStringList{QStringLiteral("Selecione o Certificado")});
    }

    void logoPicker() {
        Fixture f(DfeVariant::Manifesto);
        // A cancelled picker must leave the empty logo edit unchanged; an answered one fills it.
        f.dialogs.cancelPicker(Kind::OpenFile);
        f.find<QToolButton>(QStringLiteral("sbtnLogoMarca"))->click();
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("edtLogoMarca"))->text(), QString());
        f.dialogs.answerOpenFile(f.dir.filePath(QStringLiteral("logo.bmp")));
        f.find<QToolButton>(QStringLiteral("sbtnLogoMarca"))->click();
        QVERIFY(f.find<QLineEdit>(QStringLiteral("edtLogoMarca"))->text().endsWith(QStringLiteral("logo.bmp")));
        QCOMPARE(f.dialogs.texts(Kind::OpenFile).last(), QStringLiteral("Selecione o Logo"));
    }

    void folderPickers_data() {
        QTest::addColumn<DfeVariant>("variant");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::newRow("N NF-e") << DfeVariant::CartaCorrecao << "sbPathNFe" << "edtPathNFe";
        QTest::newRow("N logs") << DfeVariant::CartaCorrecao << "sbtnPathSalvar" << "edtPathLogs";
        QTest::newRow("C CT-e") << DfeVariant::CTe << "sbPathCTe" << "edtPathCTe";
        QTest::newRow("C events") << DfeVariant::CTe << "sbPathEvento" << "edtPathEvento";
        QTest::newRow("M schemas") << DfeVariant::Manifesto << "spPathSchemas" << "edtPathSchemas";
    }
    void folderPickers() {
        QFETCH(DfeVariant, variant);
        QFETCH(QString, button);
        QFETCH(QString, edit);
        Fixture f(variant);
        // The edit starts as "antes" so a cancelled folder picker is seen to leave it untouched.
        f.find<QLineEdit>(edit)->setText(QStringLiteral("antes"));
        f.dialogs.cancelPicker(Kind::Folder);
        f.find<QToolButton>(button)->click();
        QCOMPARE(f.find<QLineEdit>(edit)->text(), QStringLiteral("antes"));
        f.dialogs.answerFolder(f.dir.path());
        f.find<QToolButton>(button)->click();
        // The answered path comes back in native separators, equal to programFolder because the
        // answer is the temporary folder itself.
        QCOMPARE(f.find<QLineEdit>(edit)->text(), f.programFolder());
    }

    // Our certificate chooser lists the user's certificate folder; OK gives the chosen serial number.
    void certificateChooser() {
        // This sits under the XDG_DATA_HOME set in initTestCase, where the chooser is expected to
        // look for the user's certificates.
        const QString folder = secrets_.filePath(QStringLiteral("data/KQFerramentas/certificados"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(secrets_.filePath(QStringLiteral("pki"))));
        // Builds a client certificate file with a known company name, CNPJ and serial.
        kq::test::TestPki pki(secrets_.filePath(QStringLiteral("pki")));
        kq::test::TestPki::Client client;
        client.fileName = QStringLiteral("empresa.pfx");
        client.companyName = QStringLiteral("EMPRESA TESTE LTDA");
        client.cnpj = QStringLiteral("12345678000195");
        client.serial = 0x2A2B;
        QVERIFY(QFile::copy(pki.makeClient(client), folder + QStringLiteral("/empresa.pfx")));
        // An unreadable file is placed next to it, and the chooser must still list it, by file
        // name, after the valid one.
        QFile broken(folder + QStringLiteral("/quebrado.pfx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a certificate");
        broken.close();

        Fixture f(DfeVariant::CartaCorrecao);
        f.find<QLineEdit>(QStringLiteral("edtSenha"))->setText(client.password);
        QStringList lines;
        // A zero-delay timer fires inside the modal loop that click starts, since click blocks
        // until the dialog closes. It reads the listed lines, picks the first and accepts.
        QTimer::singleShot(0, [&lines] {
            auto* chooser = qobject_cast<kq::fiscal::DfeCertChooser*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            auto* list = chooser->findChild<QListWidget*>(QStringLiteral("lbCertificados"));
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            list->setCurrentRow(0);
            chooser->accept();
        });
        f.find<QToolButton>(QStringLiteral("sbtnGetCert"))->click();
        // Two entries: the valid certificate showing its company name, then the broken file
        // starting with its file name.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).contains(QStringLiteral("EMPRESA TESTE LTDA")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("quebrado.pfx")), qPrintable(lines.at(1)));
        const QString serial = f.find<QLineEdit>(QStringLiteral("edtNumSerie"))->text();
        // Compared case-insensitively against the end of the text, since the client's serial was
        // given as 0x2A2B.
        QVERIFY2(serial.toUpper().endsWith(QStringLiteral("2A2B")), qPrintable(serial));

        // The CT-e window's certificate list gives the same certificate's serial number.
        Fixture cte(DfeVariant::CTe);
        cte.find<QLineEdit>(QStringLiteral("edtSenha"))->setText(client.password);
        // The same zero-delay technique drives the CT-e window's table dialog, selecting its first
        // row.
        QTimer::singleShot(0, [] {
            auto* list = qobject_cast<kq::fiscal::TFrmSelCertificadoCTe*>(QApplication::activeModalWidget());
            QVERIFY(list);
            list->findChild<QTableWidget*>()->selectRow(0);
            list->accept();
        });
        cte.find<QToolButton>(QStringLiteral("sbtnNumSerie"))->click();
        // Both windows must fill in the same serial number for the same certificate.
        QCOMPARE(cte.find<QLineEdit>(QStringLiteral("edtNumSerie"))->text(), serial);
    }
};

QTEST_MAIN(TestDfeSettingsPanel)
#include "tst_dfesettingspanel.moc"
