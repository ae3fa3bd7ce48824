// kqcli import-xml --fdb DATABASE [--dir-sistema TEXT] FOLDER: the XML import into the NFC-e database.
#include "Command.h"
#include "CommandOptions.h"
#include "ConnectionArgs.h"
#include "StopSignals.h"

#include "base/Error.h"
#include "xml/NfeReader.h"
#include "xml/XmlImportRun.h"

namespace {

constexpr auto kUsage = "import-xml --fdb DATABASE [--dir-sistema TEXT] FOLDER";

int run(const QStringList& args) {
    QStringList rest = args;
    const kq::cli::ConnectionArgs connection = kq::cli::takeConnectionArgs(rest);
    const QString usage = QString::fromLatin1(kUsage);
    if (connection.engine != kq::cli::ConnectionArgs::Engine::Firebird)
        throw kq::Error(QStringLiteral("usage: kqcli %1").arg(usage));
    const auto options = kq::cli::CommandOptions::parse(rest, {QStringLiteral("--dir-sistema")});
    const QString folder = options.single(usage);
    const QString dirSistema = options.value(QStringLiteral("--dir-sistema"), kq::xml::kDefaultDirXmlSistema);
    const auto db = kq::cli::openConnection(connection);

    kq::xml::NfeReader reader;
    reader.setBuildsTree(false);
    kq::xml::ImportRunHooks hooks;
    hooks.message = [](const QString& text) { kq::cli::err() << text << "\n"; };
    const kq::cli::StopSignals stopSignals;
    hooks.stopRequested = [] { return kq::cli::StopSignals::requested(); };
    hooks.written = [](const QString& file, std::int64_t codigo) {
        kq::cli::out() << codigo << "\t" << file << "\n";
        kq::cli::out().flush();
    };
    const int written = kq::xml::importXmlFolder(*db, reader, folder, dirSistema, hooks);
    kq::cli::err() << written << " documents written\n";
    if (kq::cli::StopSignals::requested()) {
        // The documents listed were committed; the run stopped before the next file.
        kq::cli::err() << "interrompido por " << kq::cli::StopSignals::signalName() << "\n";
        return 128 + kq::cli::StopSignals::signalNumber();
    }
    return 0;
}

const kq::cli::CommandRegistration registration(
    {QStringLiteral("import-xml"), QString::fromLatin1(kUsage), run});

}  // namespace
