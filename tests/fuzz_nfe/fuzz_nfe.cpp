// fuzz_nfe [--seconds N] [--seed S] [--out FOLDER] [FILE...]: feeds mutated NF-e documents to the XML
// reader and reports every input that breaks it. The seeds are the test fixtures' documents and the files
// given. For each input:
// - the fast scanner and libxml2 must give the same tree whenever the scanner takes the input;
// - loading and capturing (summary, items, payments, tree) either succeed or throw kq::Error;
// - no input may take more than a second.
// A crash (run it in the sanitizer build) leaves the input that caused it in FOLDER/current.xml. Findings
// are written to FOLDER/finding-N.xml; the exit code is 1 when there is any, 2 when an input cannot be
// saved there (or a FILE cannot be read).
#include "NfeFixture.h"
#include "TestFiles.h"
#include "base/Error.h"
#include "dfe/NfeXmlLoader.h"
#include "dfe/NfeXmlScanner.h"
#include "xml/NfeCapture.h"
#include "xml/NfeTreeBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

namespace {

using kq::test::FixtureItem;
using kq::test::NfeFixture;

std::vector<QByteArray> fixtureSeeds() {
    NfeFixture plain;
    NfeFixture bare;
    bare.withProtocol = false;
    bare.withNamespace = false;
    NfeFixture items;
    items.items = {FixtureItem{}, FixtureItem{}, FixtureItem{}};
    items.items[1].discount = QStringLiteral("0.50");
    items.items[2].description = QStringLiteral("CAFÉ & AÇÚCAR <1KG>");
    NfeFixture nfe;
    nfe.model = QStringLiteral("55");
    return {plain.xml(), bare.xml(), items.xml(), nfe.xml()};
}

// Pieces that reach the readers' less travelled paths.
const char* const kTokens[] = {
    "&amp;", "&lt;", "&#x41;", "&#0;", "&#xD800;", "&#1114112;", "&e;", "<![CDATA[", "]]>", "<!--", "-->", "<?pi x?>",
    "<!DOCTYPE NFe [<!ENTITY e \"xxxxxxxxxxxxxxxx\">]>", "<!ENTITY e \"&e;&e;\">", "xmlns:a=\"urn:a\"", "<a:b>",
    "</a:b>", "\r\n", "\r", "\xC3\xA9", "\xC3", "\xFF\xFE", "\xEF\xBB\xBF", "'", "\"", "=", "<", ">", "/>", "</",
    "<infNFe>", "</infNFe>", "<det nItem=\"1\">", "<vNF>", "1e308", "-0", "99999999999999999999", "<Signature>",
};

QByteArray mutate(QByteArray data, const std::vector<QByteArray>& seeds, QRandomGenerator& random) {
    const int steps = 1 + int(random.bounded(8));
    for (int step = 0; step < steps; ++step) {
        const qsizetype size = data.size();
        const qsizetype at = size ? qsizetype(random.bounded(quint64(size))) : 0;
        switch (random.bounded(8)) {
        case 0:  // flip a bit
            if (size) data[at] = char(data[at] ^ char(1 << random.bounded(8)));
            break;
        case 1:  // a random byte
            if (size) data[at] = char(random.bounded(256));
            break;
        case 2:  // cut a piece out
            data.remove(at, qsizetype(random.bounded(quint64(qMin<qsizetype>(64, size - at) + 1))));
            break;
        case 3:  // copy a piece elsewhere
            if (size) {
                const qsizetype length = qsizetype(random.bounded(quint64(qMin<qsizetype>(256, size - at) + 1)));
                data.insert(qsizetype(random.bounded(quint64(size + 1))), data.mid(at, length));
            }
            break;
        case 4:  // a token
            data.insert(at, kTokens[random.bounded(quint32(std::size(kTokens)))]);
            break;
        case 5:  // cut the end
            data.truncate(at);
            break;
        case 6: {  // splice another seed
            const QByteArray& other = seeds[random.bounded(quint32(seeds.size()))];
            const qsizetype from = other.size() ? qsizetype(random.bounded(quint64(other.size()))) : 0;
            data = data.left(at) + other.mid(from);
            break;
        }
        default:  // repeat a piece many times
            if (size) data.insert(at, data.mid(at, 1 + random.bounded(16)).repeated(1 + int(random.bounded(512))));
            break;
        }
    }
    return data;
}

// Empty when the input passes; otherwise what went wrong.
QString check(const QByteArray& input) {
    const std::string_view content(input.constData(), size_t(input.size()));
    kq::dfe::NfeTree scanned(content.size());
    if (kq::dfe::scanPlainNfeXml(content, scanned) && scanned.elementCount() > 0) {
        kq::dfe::NfeTree reference(content.size());
        try {
            kq::dfe::readNfeXmlTree(input, QStringLiteral("fuzz.xml"), reference);
        } catch (const kq::Error& e) {
            return QStringLiteral("the scanner took a text libxml2 refuses: ") + e.message();
        }
        if (scanned.outline() != reference.outline()) return QStringLiteral("the scanner and libxml2 give different trees");
    }
    try {
        const kq::dfe::NfeFile file = kq::dfe::loadNfeXml(input, QStringLiteral("fuzz.xml"));
        for (const auto& document : file.documents()) {
            for (const auto variant : {kq::xml::ReaderVariant::Import, kq::xml::ReaderVariant::Verification}) {
                kq::xml::DocumentSummary summary;
                kq::xml::captureSummary(document, variant, summary);
                kq::xml::buildDocumentTree(document, variant);
            }
            std::vector<kq::xml::ItemRow> items;
            std::vector<kq::xml::PaymentRow> payments;
            kq::xml::captureItems(document, items);
            kq::xml::capturePayments(document, payments);
        }
    } catch (const kq::Error&) {
        // A refusal with a message is what a damaged file should get.
    } catch (const std::exception& e) {
        return QStringLiteral("an exception other than kq::Error: ") + QString::fromLocal8Bit(e.what());
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int seconds = 60;
    quint32 seed = QRandomGenerator::system()->generate();
    QString out = QDir::temp().filePath(QStringLiteral("fuzz-nfe"));
    std::vector<QByteArray> seeds = fixtureSeeds();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--seconds" && i + 1 < args.size()) seconds = args[++i].toInt();
        else if (args[i] == u"--seed" && i + 1 < args.size()) seed = args[++i].toUInt();
        else if (args[i] == u"--out" && i + 1 < args.size()) out = args[++i];
        else {
            QFile file(args[i]);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_nfe: cannot read %s\n", qPrintable(args[i]));
                return 2;
            }
            seeds.push_back(file.readAll());
        }
    }
    QDir().mkpath(out);
    std::printf("fuzz_nfe: seed %u, %zu seed documents, %d s, findings in %s\n", seed, seeds.size(), seconds, qPrintable(out));
    std::fflush(stdout);

    QRandomGenerator random(seed);
    const QString current = QDir(out).filePath(QStringLiteral("current.xml"));
    QElapsedTimer run;
    run.start();
    int findings = 0;
    qint64 inputs = 0;
    while (run.elapsed() < qint64(seconds) * 1000) {
        const QByteArray input = mutate(seeds[random.bounded(quint32(seeds.size()))], seeds, random);
        if (!kq::test::writeFile(current, input)) return 2;
        QElapsedTimer clock;
        clock.start();
        QString problem = check(input);
        if (problem.isEmpty() && clock.elapsed() > 1000) problem = QStringLiteral("took %1 ms").arg(clock.elapsed());
        ++inputs;
        if (problem.isEmpty()) continue;
        const QString path = QDir(out).filePath(QStringLiteral("finding-%1.xml").arg(++findings));
        if (!kq::test::writeFile(path, input)) return 2;
        std::printf("finding %d: %s (%s)\n", findings, qPrintable(problem), qPrintable(path));
        std::fflush(stdout);
    }
    QFile::remove(current);
    std::printf("fuzz_nfe: %lld inputs, %d findings\n", static_cast<long long>(inputs), findings);
    return findings ? 1 : 0;
}
