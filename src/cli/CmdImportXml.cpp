// kqcli import-xml --fdb DATABASE [--dir-sistema TEXT] FOLDER: the XML import into the NFC-e database.
#include "Command.h"

#include "base/Error.h"
#include "firebird/FbConnection.h"
#include "xml/NfeReader.h"
#include "xml/XmlImportRun.h"

namespace {

int run(const QStringList& args) {
    QString target;
    QString dirSistema = QStringLiteral("C:\\kq\\ESTOQUE\\nfce\\ARQ. NFCE\\nfe\\");
    QString user, password, charset;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() {
            if (i + 1 >= args.size()) throw kq::Error(QStringLiteral("%1 needs a value").arg(arg));
            return args[++i];
        };
        if (arg == u"--fdb")
            target = value();
        else if (arg == u"--dir-sistema")
            dirSistema = value();
        else if (arg == u"--user")
            user = value();
        else if (arg == u"--password")
            password = value();
        else if (arg == u"--charset")
            charset = value();
        else if (arg.startsWith(u"--"))
            throw kq::Error(QStringLiteral("unknown option %1").arg(arg));
        else if (folder.isEmpty())
            folder = arg;
        else
            throw kq::Error(QStringLiteral("one folder only: %1").arg(arg));
    }
    if (target.isEmpty() || folder.isEmpty()) throw kq::Error(QStringLiteral("usage: kqcli import-xml --fdb DATABASE FOLDER"));

    kq::firebird::ConnectionSettings settings = kq::firebird::parseTarget(target);
    if (!user.isEmpty()) settings.user = user;
    if (!password.isEmpty()) settings.password = password;
    if (!charset.isEmpty()) settings.charset = kq::firebird::charsetFromName(charset);
    kq::firebird::FbConnection db(settings);
    db.open();

    kq::xml::NfeReader reader;
    reader.setBuildsTree(false);
    kq::xml::ImportRunHooks hooks;
    hooks.message = [](const QString& text) { kq::cli::err() << text << "\n"; };
    hooks.written = [](const QString& file, std::int64_t codigo) { kq::cli::out() << codigo << "\t" << file << "\n"; };
    const int written = kq::xml::importXmlFolder(db, reader, folder, dirSistema, hooks);
    kq::cli::err() << written << " documents written\n";
    return 0;
}

const kq::cli::CommandRegistration registration(
    {QStringLiteral("import-xml"), QStringLiteral("import-xml --fdb DATABASE [--dir-sistema TEXT] FOLDER"), run});

}  // namespace
