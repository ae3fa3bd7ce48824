/*
 * Reads and queries the web-service address table, a text of semicolon-separated rows. "revision"
 * rows carry the table's revision. "state" rows give a state's code and its authority per
 * document. "operation" rows give a service's namespace and operation name. "address" rows give a
 * URL per document, service, authority and environment. parse() fills three hashes keyed by
 * "|"-joined parts, and load() picks the built-in or the local table by revision. find() goes from
 * state to authority, then to operation and URL.
 */
#include "dfe/EndpointTable.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kq::dfe {

namespace {

// Errors propagate out of load(), so an unreadable local file fails the load instead of falling
// back to the built-in table.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Cannot read the web-service address table %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// For example, key({"NFE", "status"}) gives "NFE|status".
QString key(std::initializer_list<QString> parts) { return QStringList(parts).join(QLatin1Char('|')); }

}  // namespace

EndpointTable EndpointTable::parse(const QString& text, const QString& origin) {
    EndpointTable table;
    table.origin_ = origin;
    // Each line is trimmed, so a trailing carriage return or indentation is tolerated; blank lines
    // and lines starting with '#' are skipped.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char(';'));
        const QString& kind = f[0];
        auto bad = [&] {
            return Error(QStringLiteral("Line %1 of the web-service address table %2 is not a valid \"%3\" row: %4")
                             .arg(i + 1)
                             .arg(origin, kind, line));
        };
        // Field counts must match exactly: a row with a trailing ';' has one more, empty field and
        // is rejected. A later revision row replaces an earlier one.
        if (kind == QLatin1String("revision") && f.size() == 2) {
            table.revision_ = f[1];
        } else if (kind == QLatin1String("state") && f.size() == 7) {
            // Fields 1 and 2 are the state and its numeric code. The authorities follow from field
            // 3, at the DocKind's number. A repeated state replaces the earlier row.
            StateRow row;
            bool ok = false;
            row.code = f[2].toInt(&ok);
            if (!ok) throw bad();
            for (DocKind doc : {DocKind::NFe, DocKind::NFCe, DocKind::CTe, DocKind::MDFe})
                row.authority[static_cast<size_t>(doc)] = f[3 + static_cast<int>(doc)];
            table.states_.insert(f[1], row);
        } else if (kind == QLatin1String("operation") && f.size() == 5) {
            try {
                // docKindFromName() is called only as a check, and its error becomes a line error.
                // The document name is upper-cased, which matches find(), which upper-cases
                // docKindName(). The service name keeps its case.
                docKindFromName(f[1]);
            } catch (const Error&) {
                throw bad();
            }
            // Authority and URL are left empty here; find() fills them for each query.
            table.operations_.insert(key({f[1].toUpper(), f[2]}), Endpoint{{}, {}, f[3], f[4]});
        } else if (kind == QLatin1String("address") && f.size() == 6 && (f[4] == QLatin1String("1") || f[4] == QLatin1String("2")) &&
                   f[5].startsWith(QLatin1String("https://"))) {
            table.urls_.insert(key({f[1].toUpper(), f[2], f[3], f[4]}), f[5]);
        } else {
            throw bad();
        }
    }
    // Checked after all lines, so the revision row may appear anywhere in the text.
    if (table.revision_.isEmpty())
        throw Error(QStringLiteral("The web-service address table %1 has no \"revision\" line.").arg(origin));
    return table;
}

EndpointTable EndpointTable::load(const QString& folder) {
    // The built-in table is parsed before the local file is looked at, so an error in it fails
    // load() even when a valid local file exists.
    EndpointTable builtIn = parse(readText(QStringLiteral(":/dfe/dfe-enderecos.txt")),
                                  QStringLiteral("built into the program"));
    const QString beside = QDir(folder).filePath(QString::fromLatin1(kFileName));
    if (folder.isEmpty() || !QFileInfo::exists(beside)) return builtIn;
    EndpointTable local = parse(readText(beside), beside);
    // Revisions are ISO dates, so text order is time order.
    return local.revision_ >= builtIn.revision_ ? local : builtIn;
}

const EndpointTable& EndpointTable::standard() {
    // Without a QCoreApplication the folder is empty, and only the built-in table is used. If the
    // first call throws, the static is left uninitialised and the next call loads again.
    static const EndpointTable table = load(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                         : QString());
    return table;
}

int EndpointTable::stateCode(const QString& state) const {
    // The lookup is upper-cased, so "sp" finds "SP".
    const auto it = states_.constFind(state.toUpper());
    if (it == states_.constEnd())
        throw Error(QStringLiteral("\"%1\" is not a Brazilian state code (AC, AL, ... TO).").arg(state));
    return it->code;
}

QString EndpointTable::stateOfCode(int code) const {
    // This is a linear scan over a hash whose order is not fixed.
    for (auto it = states_.constBegin(); it != states_.constEnd(); ++it)
        if (it->code == code) return it.key();
    throw Error(QStringLiteral("%1 não é o código de uma unidade da federação.").arg(code));
}

QString EndpointTable::authorityFor(DocKind kind, const QString& state) const {
    // Called only so that an unknown state throws before the lookup below.
    stateCode(state);
    return states_.value(state.toUpper()).authority[static_cast<size_t>(kind)];
}

Endpoint EndpointTable::find(DocKind kind, const QString& service, const QString& state, Environment env) const {
    const QString doc = docKindName(kind).toUpper();
    const QString authority = authorityFor(kind, state);
    // A missing operation yields an empty Endpoint, and the check below reports it.
    Endpoint endpoint = operations_.value(key({doc, service}));
    endpoint.authority = authority;
    // The environment's numeric value becomes the text key, which must equal the "1" or "2" stored
    // by parse().
    endpoint.url = urls_.value(key({doc, service, authority, QString::number(static_cast<int>(env))}));
    if (endpoint.url.isEmpty() || endpoint.operation.isEmpty())
        throw Error(QStringLiteral("The web-service address table (%1, revision %2) has no %3 service %4 of "
                                   "authority %5 (state %6) in the %7 environment.")
                        .arg(origin_, revision_, docKindName(kind), service, authority, state.toUpper(),
                             env == Environment::Production ? QStringLiteral("production")
                                                            : QStringLiteral("homologation")));
    return endpoint;
}

}  // namespace kq::dfe
