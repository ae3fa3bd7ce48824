// kqcli dfe status / dfe sign: the fiscal web services without a window.
#include "Command.h"

#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/EndpointTable.h"
#include "dfe/SignEnveloped.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"

#include <QFile>

namespace kq::cli {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

int timeoutMs(const Arguments& args) {
    bool ok = false;
    const int timeout = args.value(QStringLiteral("--timeout")).toInt(&ok);
    if (!ok || timeout <= 0) throw Error(QStringLiteral("--timeout takes milliseconds"));
    return timeout;
}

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

int runStatus(const Arguments& args) {
    const dfe::DocKind doc = dfe::docKindFromName(args.value(QStringLiteral("--doc")));
    const dfe::WsSettings settings = statusSettings(args);
    // The client keeps a reference to the table: it lives until the query is done.
    const QString endpointsFile = args.value(QStringLiteral("--endpoints"));
    const dfe::EndpointTable custom = endpointsFile.isEmpty()
                                          ? dfe::EndpointTable()
                                          : dfe::EndpointTable::parse(QString::fromUtf8(readAll(endpointsFile)), endpointsFile);
    dfe::WsClient client(settings, endpointsFile.isEmpty() ? dfe::EndpointTable::standard() : custom,
                         [](const QString& line) { err() << line << "\n"; });
    const QStringList lines = dfe::statusLines(dfe::queryStatus(client, doc).result);
    for (qsizetype i = 2; i < lines.size(); ++i) out() << lines[i] << "\n";
    return 0;
}

int runSign(const Arguments& args) {
    const auto cert = dfe::Certificate::fromPkcs12File(args.value(QStringLiteral("--cert")), passwordFromEnvironment(args));
    out() << QString::fromUtf8(dfe::signEnveloped(readAll(args.operand()), args.value(QStringLiteral("--id")), cert)) << "\n";
    return 0;
}

Option required(const QString& name, const QString& valueName) {
    return {.name = name, .valueName = valueName, .required = true};
}

Option optional(const QString& name, const QString& valueName, ValueType type = ValueType::Text) {
    return {.name = name, .valueName = valueName, .type = type};
}

const CommandRegistration status({
    .syntax = {.command = QStringLiteral("dfe status"),
               .options = {required(QStringLiteral("--doc"), QStringLiteral("nfe|nfce|cte|mdfe")),
                           required(QStringLiteral("--uf"), QStringLiteral("UF")),
                           required(QStringLiteral("--env"), QStringLiteral("1|2")),
                           optional(QStringLiteral("--cert"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--password-env"), QStringLiteral("VAR")),
                           optional(QStringLiteral("--serial"), QStringLiteral("N")),
                           optional(QStringLiteral("--ca-bundle"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--endpoints"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--schemas"), QStringLiteral("FOLDER"), ValueType::Folder),
                           optional(QStringLiteral("--timeout"), QStringLiteral("MS"))}},
    .run = &runStatus,
});

const CommandRegistration sign({
    .syntax = {.command = QStringLiteral("dfe sign"),
               .options = {required(QStringLiteral("--cert"), QStringLiteral("FILE")),
                           optional(QStringLiteral("--password-env"), QStringLiteral("VAR")),
                           required(QStringLiteral("--id"), QStringLiteral("ID"))},
               .operands = Operands::One,
               .operandName = QStringLiteral("FILE")},
    .run = &runSign,
});

}  // namespace
}  // namespace kq::cli
