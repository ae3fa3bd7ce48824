// kqcli dfe status / dfe sign / dfe event / dfe mdfe: the fiscal web services without a window.
#include "Command.h"

#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/EndpointTable.h"
#include "dfe/EventSend.h"
#include "dfe/EventText.h"
#include "dfe/MdfeClosing.h"
#include "dfe/MdfeSend.h"
#include "dfe/MdfeTripFile.h"
#include "settings/IniFile.h"
#include "dfe/SignEnveloped.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"

#include <QDateTime>
#include <QFile>

namespace kq::cli {
namespace {

// Throws with the path and Qt's error text when the file cannot be opened; an empty file yields an
// empty array.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Only a positive whole number is accepted: "0", "-5", "10s" and an empty value all throw.
int timeoutMs(const Arguments& args) {
    bool ok = false;
    const int timeout = args.value(QStringLiteral("--timeout")).toInt(&ok);
    if (!ok || timeout <= 0) throw Error(QStringLiteral("--timeout takes milliseconds"));
    return timeout;
}

// --env must be exactly "1" or "2". --uf is upper-cased, so "sp" becomes "SP". Schema validation
// is switched on only when --schemas is given, and without --timeout the timeout keeps the default
// of WsSettings. The certificate password comes only from the variable that --password-env names.
dfe::WsSettings statusSettings(const Arguments& args) {
    const QString env = args.value(QStringLiteral("--env"));
    if (env != QLatin1String("1") && env != QLatin1String("2"))
        throw Error(QStringLiteral("--env must be 1 (production) or 2 (homologation), not %1").arg(env));
    dfe::WsSettings s;
    s.state = args.value(QStringLiteral("--uf")).toUpper();
    s.environment = env == QLatin1String("1") ? dfe::Environment::Production : dfe::Environment::Homologation;
    s.certificateFile = args.value(QStringLiteral("--cert"));
    s.certificateSerial = args.value(QStringLiteral("--serial"));
    s.certificatePassword = passwordFromEnvironment(args);
    s.caBundle = args.value(QStringLiteral("--ca-bundle"));
    s.schemaFolder = args.value(QStringLiteral("--schemas"));
    s.validateSchema = !s.schemaFolder.isEmpty();
    if (args.has(QStringLiteral("--timeout"))) s.timeoutMs = timeoutMs(args);
    return s;
}

// The program's address table, or the one in the file --endpoints names.
dfe::EndpointTable endpointTable(const Arguments& args) {
    const QString file = args.value(QStringLiteral("--endpoints"));
    if (file.isEmpty()) return dfe::EndpointTable::standard();
    return dfe::EndpointTable::parse(QString::fromUtf8(readAll(file)), file);
}

// Log lines from the web-service client go to stderr, so stdout carries only the command's result.
void logLine(const QString& line) { err() << line << "\n"; }

int runStatus(const Arguments& args) {
    const dfe::DocKind doc = dfe::docKindFromName(args.value(QStringLiteral("--doc")));
    const dfe::EndpointTable endpoints = endpointTable(args);
    dfe::WsClient client(statusSettings(args), endpoints, &logLine);
    const QStringList lines = dfe::statusLines(dfe::queryStatus(client, doc).result);
    // The first two lines from statusLines are skipped and the rest are printed.
    for (qsizetype i = 2; i < lines.size(); ++i) out() << lines[i] << "\n";
    return 0;
}

// With --dry-run prints the signed event; otherwise sends it and prints the answer. Exits with 3 when the
// authority did not register the event.
int sendOrPrintEvent(const Arguments& args, dfe::WsClient& client, const dfe::EventEntry& entry) {
    if (args.has(QStringLiteral("--dry-run"))) {
        out() << QString::fromUtf8(dfe::prepareEvent(client, entry).message) << "\n";
        return 0;
    }
    const dfe::EventSubmission sent = dfe::sendEvent(client, entry, args.value(QStringLiteral("--event-folder")));
    for (const QString& line : dfe::eventAnswerLines(sent.answer)) out() << line << "\n";
    if (!sent.keptFile.isEmpty()) out() << "Arquivo: " << sent.keptFile << "\n";
    // Exit 0 needs the answer to have a result and that result to be registered; an answer without
    // a result also gives 3.
    return sent.answer.result && sent.answer.result->registered() ? 0 : 3;
}

// One event from the command line; the author is --cnpj, or the CNPJ of the certificate. Exits with 3 when
// the authority did not register the event.
int runEvent(const Arguments& args, dfe::EventKind kind, const QString& textOption) {
    const dfe::EndpointTable endpoints = endpointTable(args);
    dfe::WsClient client(statusSettings(args), endpoints, &logLine);
    dfe::EventEntry entry;
    entry.kind = kind;
    entry.key = args.value(QStringLiteral("--key"));
    entry.sequence = dfe::wholeNumber(args.value(QStringLiteral("--seq")), QStringLiteral("--seq"));
    // The lot number is set to the same value as the sequence number.
    entry.lot = entry.sequence;
    entry.text = args.value(textOption);
    // The event's environment follows --env through the client's settings.
    entry.environment = client.settings().environment;
    entry.when = QDateTime::currentDateTime();
    entry.authorCnpj = args.value(QStringLiteral("--cnpj"));
    return sendOrPrintEvent(args, client, entry);
}

// cce takes its text from --text and desacordo takes its text from --obs.
int runCce(const Arguments& args) { return runEvent(args, dfe::EventKind::CorrectionLetter, QStringLiteral("--text")); }
int runDesacordo(const Arguments& args) {
    return runEvent(args, dfe::EventKind::ServiceDisagreement, QStringLiteral("--obs"));
}

// The manifest of the trip file, with the issuer of the settings file; refused keys are named on stderr.
dfe::MdfeDocument tripManifest(const Arguments& args, dfe::Environment environment) {
    QStringList refused;
    // Keys the trip file refuses are collected and logged to stderr before the manifest is built.
    // The issuer is read from the same --settings file.
    const dfe::MdfeTripEntry trip = dfe::readMdfeTripFile(args.value(QStringLiteral("--trip")), &refused);
    for (const QString& line : refused) logLine(line);
    return dfe::buildMdfe(dfe::readMdfeIssuer(args.value(QStringLiteral("--settings"))), trip, environment,
                          QDateTime::currentDateTime());
}

// Prints the manifest, signed when a certificate is given; the environment is that of the settings file.
int runMdfeBuild(const Arguments& args) {
    const settings::IniFile ini(args.value(QStringLiteral("--settings")));
    // An Ambiente value of 0, or no such key (the default is 0), means production; any other
    // number means homologation.
    const dfe::Environment environment = ini.readInteger(QStringLiteral("WebService"), QStringLiteral("Ambiente"), 0) == 0
                                             ? dfe::Environment::Production
                                             : dfe::Environment::Homologation;
    const dfe::MdfeDocument doc = tripManifest(args, environment);
    if (!args.has(QStringLiteral("--cert"))) {
        out() << QString::fromUtf8(doc.xml) << "\n";
        return 0;
    }
    // The certificate password comes from the variable that --password-env names, and the document
    // is signed on its own id.
    const auto cert = dfe::Certificate::fromPkcs12File(args.value(QStringLiteral("--cert")), passwordFromEnvironment(args));
    out() << QString::fromUtf8(dfe::signEnveloped(doc.xml, doc.id, cert)) << "\n";
    return 0;
}

// Sends the trip's manifest to the synchronous reception; exits with 3 when it was not authorised.
int runMdfeSend(const Arguments& args) {
    const dfe::EndpointTable endpoints = endpointTable(args);
    dfe::WsClient client(statusSettings(args), endpoints, &logLine);
    const dfe::MdfeDocument doc = tripManifest(args, client.settings().environment);
    const dfe::MdfeSubmission sent = dfe::sendMdfe(client, doc, args.value(QStringLiteral("--save-folder")));
    // Every answer line except the first is printed.
    for (const QString& line : dfe::mdfeAnswerLines(sent.answer).mid(1)) out() << line << "\n";
    if (!sent.keptFile.isEmpty()) out() << "Arquivo: " << sent.keptFile << "\n";
    return sent.answer.authorised() ? 0 : 3;
}

// The closing of an authorised manifest file; nothing is sent for a file that is not one. Exits with 3 when
// the authority did not register the closing.
int runMdfeClose(const Arguments& args) {
    // The file is read and parsed before the client is created or any address is looked up.
    const dfe::AuthorisedMdfe manifest = dfe::readAuthorisedMdfe(readAll(args.value(QStringLiteral("--file"))));
    const dfe::EndpointTable endpoints = endpointTable(args);
    dfe::WsClient client(statusSettings(args), endpoints, &logLine);
    const dfe::EventEntry entry = dfe::mdfeClosingEntry(manifest, client.settings().environment,
                                                        QDateTime::currentDateTime(), args.value(QStringLiteral("--cnpj")));
    return sendOrPrintEvent(args, client, entry);
}

int runSign(const Arguments& args) {
    const auto cert = dfe::Certificate::fromPkcs12File(args.value(QStringLiteral("--cert")), passwordFromEnvironment(args));
    // The operand is the XML file to sign, and --id names the element the signature covers.
    out() << QString::fromUtf8(dfe::signEnveloped(readAll(args.operand()), args.value(QStringLiteral("--id")), cert)) << "\n";
    return 0;
}

Option flag(const QString& name) { return {.name = name, .kind = OptionKind::Flag}; }

Option required(const QString& name, const QString& valueName) {
    return {.name = name, .valueName = valueName, .required = true};
}

// Optional options default to plain text values; only Folder values are made absolute by the
// parser.
Option optional(const QString& name, const QString& valueName, ValueType type = ValueType::Text) {
    return {.name = name, .valueName = valueName, .type = type};
}

// How every web-service command reaches the authority: state, environment, certificate, roots, addresses,
// schemas and timeout.
QList<Option> connectionOptions() {
    // --uf and --env are required wherever these options are included; everything else here is
    // optional, and --timeout is checked only when given.
    return {required(QStringLiteral("--uf"), QStringLiteral("UF")),
            required(QStringLiteral("--env"), QStringLiteral("1|2")),
            optional(QStringLiteral("--cert"), QStringLiteral("FILE")),
            optional(QStringLiteral("--password-env"), QStringLiteral("VAR")),
            optional(QStringLiteral("--serial"), QStringLiteral("N")),
            optional(QStringLiteral("--ca-bundle"), QStringLiteral("FILE")),
            optional(QStringLiteral("--endpoints"), QStringLiteral("FILE")),
            optional(QStringLiteral("--schemas"), QStringLiteral("FOLDER"), ValueType::Folder),
            optional(QStringLiteral("--timeout"), QStringLiteral("MS"))};
}

// Besides the connection options, status needs --doc, which docKindFromName turns into the
// document kind.
const CommandRegistration status({
    .syntax = {.command = QStringLiteral("dfe status"),
               .options = QList<Option>{required(QStringLiteral("--doc"), QStringLiteral("nfe|nfce|cte|mdfe"))} +
                          connectionOptions()},
    .run = &runStatus,
});

// sign contacts no service, so it takes only the certificate, its password variable and the
// element id.
const CommandRegistration sign({
    .syntax = {.command = QStringLiteral("dfe sign"),
               .options = {required(QStringLiteral("--cert"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--password-env"), QStringLiteral("VAR")),
                           required(QStringLiteral("--id"), QStringLiteral("ID"))},
               .operands = Operands::One,
               .operandName = QStringLiteral("FILE")},
    .run = &runSign,
});

// What both event commands take besides their own text.
QList<Option> eventOptions(const QString& textOption, bool cnpjRequired) {
    // cnpjRequired makes --cnpj mandatory. desacordo passes true; cce passes false and leaves it
    // optional.
    return QList<Option>{required(QStringLiteral("--key"), QStringLiteral("CHAVE")),
            required(QStringLiteral("--seq"), QStringLiteral("N")),
            required(textOption, QStringLiteral("TEXTO")),
            cnpjRequired ? required(QStringLiteral("--cnpj"), QStringLiteral("CNPJ"))
                         : optional(QStringLiteral("--cnpj"), QStringLiteral("CNPJ")),
            optional(QStringLiteral("--event-folder"), QStringLiteral("FOLDER"), ValueType::Folder),
            flag(QStringLiteral("--dry-run"))} +
           connectionOptions();
}

const CommandRegistration cce({
    .syntax = {.command = QStringLiteral("dfe event cce"), .options = eventOptions(QStringLiteral("--text"), false)},
    .run = &runCce,
});

const CommandRegistration desacordo({
    .syntax = {.command = QStringLiteral("dfe event desacordo"), .options = eventOptions(QStringLiteral("--obs"), true)},
    .run = &runDesacordo,
});

// build contacts no service, so it takes no connection options, and its environment comes from the
// settings file.
const CommandRegistration mdfeBuild({
    .syntax = {.command = QStringLiteral("dfe mdfe build"),
               .options = {required(QStringLiteral("--trip"), QStringLiteral("FILE")),
                           required(QStringLiteral("--settings"), QStringLiteral("INI")),
                           optional(QStringLiteral("--cert"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--password-env"), QStringLiteral("VAR"))}},
    .run = &runMdfeBuild,
});

// send combines the trip and settings options with the connection options; --save-folder is made
// absolute.
const CommandRegistration mdfeSend({
    .syntax = {.command = QStringLiteral("dfe mdfe send"),
               .options = QList<Option>{required(QStringLiteral("--trip"), QStringLiteral("FILE")),
                                        required(QStringLiteral("--settings"), QStringLiteral("INI")),
                                        optional(QStringLiteral("--save-folder"), QStringLiteral("FOLDER"), ValueType::Folder)} +
                          connectionOptions()},
    .run = &runMdfeSend,
});

// close reads the authorised manifest from --file and, like the event commands, accepts --dry-run
// and --event-folder.
const CommandRegistration mdfeClose({
    .syntax = {.command = QStringLiteral("dfe mdfe close"),
               .options = QList<Option>{required(QStringLiteral("--file"), QStringLiteral("MDFEPROC")),
                                        optional(QStringLiteral("--cnpj"), QStringLiteral("CNPJ")),
                                        optional(QStringLiteral("--event-folder"), QStringLiteral("FOLDER"), ValueType::Folder),
                                        flag(QStringLiteral("--dry-run"))} +
                          connectionOptions()},
    .run = &runMdfeClose,
});

}  // namespace
}  // namespace kq::cli
