// kqcli verify-xml FOLDER --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE]: the XML verification totals, one
// line a total, and with --pdf the report of the kept documents.
#include "Command.h"

#include "base/Error.h"
#include "xml/VerificationReport.h"
#include "xml/XmlVerification.h"

#include <QGuiApplication>
#include <cstring>

namespace {

bool asksForPdf(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0) return true;
    return false;
}

// Drawing the report needs fonts, hence a QGuiApplication; without a display it draws offscreen.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    if (!asksForPdf(argc, argv)) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run(const QStringList& args) {
    QString folder, from, to, pdf;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() {
            if (i + 1 >= args.size()) throw kq::Error(QStringLiteral("%1 needs a value").arg(arg));
            return args[++i];
        };
        if (arg == u"--from")
            from = value();
        else if (arg == u"--to")
            to = value();
        else if (arg == u"--pdf")
            pdf = value();
        else if (arg.startsWith(u"--"))
            throw kq::Error(QStringLiteral("unknown option %1").arg(arg));
        else if (folder.isEmpty())
            folder = arg;
        else
            throw kq::Error(QStringLiteral("one folder only: %1").arg(arg));
    }
    if (folder.isEmpty() || from.isEmpty() || to.isEmpty())
        throw kq::Error(QStringLiteral("usage: kqcli verify-xml FOLDER --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE]"));

    kq::xml::VerificationPeriod period;
    period.vDataInicial = kq::xml::periodDate(from);
    period.vDataFinal = kq::xml::periodDate(to);
    kq::xml::VerificationHooks hooks;
    hooks.message = [](const QString& text) { kq::cli::err() << text << "\n"; };
    const kq::xml::VerificationResult result = kq::xml::verifyXmlFolder(folder, period, hooks);
    for (const QString& line : kq::xml::totalLines(result.totals)) kq::cli::out() << line << "\n";
    if (!pdf.isEmpty()) {
        const int pages = kq::xml::writeVerificationPdf(result, pdf);
        kq::cli::err() << pages << " page(s) written to " << pdf << "\n";
    }
    return 0;
}

const kq::cli::CommandRegistration registration(
    {QStringLiteral("verify-xml"),
     QStringLiteral("verify-xml FOLDER --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE]"), run, makeApplication});

}  // namespace
