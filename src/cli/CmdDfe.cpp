// kqcli dfe: the fiscal web services without a window (status query, signing).
#include "Command.h"
#include "CommandOptions.h"

#include "base/Error.h"
#include "dfe/CertA1.h"
#include "dfe/EndpointTable.h"
#include "dfe/SignEnveloped.h"
#include "dfe/StatusService.h"
#include "dfe/WsClient.h"

#include <QFile>

namespace {

using namespace kq::dfe;

using Options = kq::cli::CommandOptions;

// Passwords come from the environment, never from the command line, where other users could see them.
QString passwordFrom(const Options& o) {
    const QString var = o.values.value(QStringLiteral("--password-env"));
    if (var.isEmpty()) return {};
    if (!qEnvironmentVariableIsSet(var.toLocal8Bit().constData()))
        throw kq::Error(QStringLiteral("the environment variable %1 (--password-env) is not set").arg(var));
    return qEnvironmentVariable(var.toLocal8Bit().constData());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw kq::Error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

int status(const QStringList& args) {
    const Options o = Options::parse(
        args, {QStringLiteral("--doc"), QStringLiteral("--uf"), QStringLiteral("--env"), QStringLiteral("--cert"),
               QStringLiteral("--password-env"), QStringLiteral("--serial"), QStringLiteral("--ca-bundle"),
               QStringLiteral("--endpoints"), QStringLiteral("--schemas"), QStringLiteral("--timeout")});
    if (!o.positional.isEmpty()) throw kq::Error(QStringLiteral("unexpected argument %1").arg(o.positional.first()));
    const DocKind doc = docKindFromName(o.required(QStringLiteral("--doc")));
    const QString env = o.required(QStringLiteral("--env"));
    if (env != QLatin1String("1") && env != QLatin1String("2"))
        throw kq::Error(QStringLiteral("--env must be 1 (production) or 2 (homologation), not %1").arg(env));

    WsSettings s;
    s.state = o.required(QStringLiteral("--uf")).toUpper();
    s.environment = env == QLatin1String("1") ? Environment::Production : Environment::Homologation;
    s.certificateFile = o.values.value(QStringLiteral("--cert"));
    s.certificateSerial = o.values.value(QStringLiteral("--serial"));
    s.certificatePassword = passwordFrom(o);
    s.caBundle = o.values.value(QStringLiteral("--ca-bundle"));
    s.schemaFolder = o.values.value(QStringLiteral("--schemas"));
    s.validateSchema = !s.schemaFolder.isEmpty();
    if (o.values.contains(QStringLiteral("--timeout"))) {
        bool ok = false;
        s.timeoutMs = o.values.value(QStringLiteral("--timeout")).toInt(&ok);
        if (!ok || s.timeoutMs <= 0) throw kq::Error(QStringLiteral("--timeout takes milliseconds"));
    }

    const QString endpointsFile = o.values.value(QStringLiteral("--endpoints"));
    const EndpointTable custom = endpointsFile.isEmpty()
                                     ? EndpointTable()
                                     : EndpointTable::parse(QString::fromUtf8(readAll(endpointsFile)), endpointsFile);
    WsClient client(s, endpointsFile.isEmpty() ? EndpointTable::standard() : custom,
                    [](const QString& line) { kq::cli::err() << line << "\n"; });
    const StatusQuery query = queryStatus(client, doc);
    const QStringList lines = statusLines(query.result);
    for (qsizetype i = 2; i < lines.size(); ++i) kq::cli::out() << lines[i] << "\n";
    return 0;
}

int sign(const QStringList& args) {
    const Options o = Options::parse(
        args, {QStringLiteral("--cert"), QStringLiteral("--password-env"), QStringLiteral("--id")});
    if (o.positional.size() != 1) throw kq::Error(QStringLiteral("give one XML file to sign"));
    const Certificate cert = Certificate::fromPkcs12File(o.required(QStringLiteral("--cert")), passwordFrom(o));
    const QByteArray signedXml = signEnveloped(readAll(o.positional.first()), o.required(QStringLiteral("--id")), cert);
    kq::cli::out() << QString::fromUtf8(signedXml) << "\n";
    return 0;
}

int run(const QStringList& args) {
    const QString sub = args.value(0);
    if (sub == QLatin1String("status")) return status(args.mid(1));
    if (sub == QLatin1String("sign")) return sign(args.mid(1));
    throw kq::Error(QStringLiteral("use \"dfe status ...\" or \"dfe sign ...\""));
}

const kq::cli::CommandRegistration registration({
    QStringLiteral("dfe"),
    QStringLiteral("dfe status --doc nfe|nfce|cte|mdfe --uf UF --env 1|2 [--cert FILE --password-env VAR] "
                   "[--serial N] [--ca-bundle FILE] [--endpoints FILE] [--schemas FOLDER] [--timeout MS] | "
                   "dfe sign --cert FILE --password-env VAR --id ID FILE"),
    run,
});

}  // namespace
