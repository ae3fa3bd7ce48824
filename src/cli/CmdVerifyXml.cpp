// kqcli verify-xml FOLDER --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE]: the XML verification totals, one
// line a total, and with --pdf the report of the kept documents.
#include "Command.h"
#include "CommandOptions.h"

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

constexpr auto kUsage = "verify-xml FOLDER --from DD/MM/YYYY --to DD/MM/YYYY [--pdf FILE]";

int run(const QStringList& args) {
    const auto options = kq::cli::CommandOptions::parse(args, {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--pdf")});
    const QString usage = QString::fromLatin1(kUsage);
    const QString folder = options.single(usage);
    const QString from = options.value(QStringLiteral("--from"));
    const QString to = options.value(QStringLiteral("--to"));
    const QString pdf = options.value(QStringLiteral("--pdf"));
    if (from.isEmpty() || to.isEmpty()) throw kq::Error(QStringLiteral("usage: kqcli %1").arg(usage));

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
    {QStringLiteral("verify-xml"), QString::fromLatin1(kUsage), run, makeApplication});

}  // namespace
