/*
 * Checks the XML files of one folder (no subfolders) against a period. Each file read gives rows
 * through pSomaNFE_NFCE and adds its cancellation keys to a set. markCancelled applies that set
 * once every file is read. keepDocuments then drops rows outside the period, keeps one row per
 * number, sums the totals and sorts. countText, valueText and totalLines format those totals.
 */
#include "xml/XmlVerification.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/PathMap.h"
#include "base/ValueText.h"
#include "reports/DisplayMask.h"
#include "xml/NfeReader.h"
#include "xml/XmlFolder.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace kq::xml {
namespace {

// Receipts on or before this day are no real authorisation date: the document is dated by its emission.
const QDate kLastDayWithoutReceipt(2000, 12, 31);

// NOTA keeps at most 9 characters.
constexpr int kNumberWidth = 9;

QString cut(const QString& text, int width) { return text.left(width); }

// Only "100" and "101" have their own totals; any other status, the empty one included, falls into
// OUT.
void addTo(VerificationTotals& totals, const VerifiedDocument& kept) {
    if (kept.STATUS == u"100") {
        totals.vSomaNF_100 += kept.VTOT_NOTA;
        ++totals.vCountNF_100;
    } else if (kept.STATUS == u"101") {
        totals.vSomaNF_101 += kept.VTOT_NOTA;
        ++totals.vCountNF_101;
    } else {
        totals.vSomaNF_OUT += kept.VTOT_NOTA;
        ++totals.vCountNF_OUT;
    }
}

// A document whose cancellation the authority registered as an event counts as cancelled, whatever its own
// file says (its protocol still shows the authorisation).
void markCancelled(std::vector<VerifiedDocument>& cdsTemp, const QSet<QString>& cancelled) {
    if (cancelled.isEmpty()) return;
    for (VerifiedDocument& row : cdsTemp)
        if (cancelled.contains(row.CHAVE)) row.STATUS = QStringLiteral("101");
}

}  // namespace

// Besides parsing, the trimmed text must be exactly 10 characters long.
QDate periodDate(const QString& typed) {
    const auto date = kq::text::parseDate(typed);
    if (!date || typed.trimmed().size() != 10) throw kq::Error(QStringLiteral("'%1' não é uma data válida").arg(typed));
    return *date;
}

void pSomaNFE_NFCE(std::vector<VerifiedDocument>& cdsTemp, const DocumentSummary& summary, const QString& Arquivo) {
    VerifiedDocument row;
    row.NOTA = cut(summary.vNF, kNumberWidth);
    row.CHAVE = cut(summary.vChave, 44);
    row.PROTO = cut(summary.vProto, 30);
    row.MODELO = cut(summary.vModelo, 10);
    row.SERIE = cut(summary.vSerie, 10);
    row.STATUS = cut(summary.vStatus, 10);
    // A total that does not parse stops the whole check with an error naming the file.
    const auto total = kq::text::parseDecimal(summary.vTotNF);
    if (!total)
        throw kq::Error(QStringLiteral("%1: '%2' não é um valor válido (total da nota)").arg(Arquivo, summary.vTotNF));
    row.VTOT_NOTA = *total;

    // The receipt date counts only if its first 10 characters parse to a day after 2000-12-31.
    // Otherwise the emission date is used; for example, a receipt parsing to 1899-12-30 falls back
    // to vDtEmis.
    const auto received = kq::text::parseDate(summary.vRecibo.left(10));
    const QString& dated = received && *received > kLastDayWithoutReceipt ? summary.vRecibo : summary.vDtEmis;
    row.VDATA = cut(dated, 10);
    const auto date = kq::text::parseDate(row.VDATA);
    if (!date) throw kq::Error(QStringLiteral("%1: '%2' não é uma data válida").arg(Arquivo, row.VDATA));
    row.date = *date;
    cdsTemp.push_back(std::move(row));
}

VerificationResult keepDocuments(std::vector<VerifiedDocument> cdsTemp, const VerificationPeriod& period) {
    // NOTA is compared as text, so "10" sorts before "9". Being a stable sort, rows of the same
    // number stay in reading order and adjacent.
    std::stable_sort(cdsTemp.begin(), cdsTemp.end(),
                     [](const VerifiedDocument& a, const VerifiedDocument& b) { return a.NOTA < b.NOTA; });
    VerificationResult result;
    result.period = period;
    auto& kept = result.cdsProcessado;
    QHash<QString, size_t> keptByNumber;
    const VerifiedDocument* before = nullptr;  // the previous row in number order, taken or not
    for (const VerifiedDocument& row : cdsTemp) {
        const VerifiedDocument* previous = before;
        before = &row;
        if (row.date < period.vDataInicial || row.date > period.vDataFinal) {
            ++result.totals.vCountNF_FORA;
            continue;
        }
        const auto found = keptByNumber.constFind(row.NOTA);
        // A row is kept as new unless the row just before it had the same number and a row of that
        // number was already kept. Rows differing only in MODELO therefore count as duplicates
        // too.
        if (!previous || previous->NOTA != row.NOTA || found == keptByNumber.constEnd()) {
            keptByNumber.insert(row.NOTA, kept.size());
            kept.push_back(row);
            continue;
        }
        ++result.totals.vCountNF_DUPLI;
        VerifiedDocument& current = kept[*found];
        // The kept row is replaced when it is not authorised or when the newcomer's total is
        // larger. Example: a kept "100" of 10.00 meets a "101" of 12.00, and the "101" wins.
        if (current.STATUS != u"100" || row.VTOT_NOTA.compare(current.VTOT_NOTA) > 0) current = row;
    }
    // Totals are summed after duplicates are resolved, so each number adds to them once.
    for (const VerifiedDocument& document : kept) addTo(result.totals, document);
    std::stable_sort(kept.begin(), kept.end(), [](const VerifiedDocument& a, const VerifiedDocument& b) {
        return a.NOTA != b.NOTA ? a.NOTA < b.NOTA : a.MODELO < b.MODELO;
    });
    return result;
}

VerificationResult verifyXmlFolder(const QString& dirXml, const VerificationPeriod& period,
                                   const VerificationHooks& hooks) {
    requireFolder(dirXml, QStringLiteral("DIR. XML NÃO ENCONTRADO"));
    const QStringList files = kq::files::fListarArquivos(dirXml + QStringLiteral("\\*.XML")).files;
    NfeReader reader(ReaderVariant::Verification);
    // The tree is built only when someone receives it, and it is cleared after each file.
    reader.setBuildsTree(bool(hooks.documentRead));
    std::vector<VerifiedDocument> cdsTemp;
    cdsTemp.reserve(size_t(files.size()));
    QSet<QString> cancelled;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        if (reader.pLeituraXML(kq::paths::toLocal(file))) {
            for (const ReadDocument& document : reader.documents()) pSomaNFE_NFCE(cdsTemp, document.summary, file);
            for (const QString& key : reader.cancellations()) cancelled.insert(key);
            if (hooks.documentRead) hooks.documentRead(file, reader.tree());
        } else if (hooks.message) {
            hooks.message(NfeReader::invalidFileMessage(file));
        }
        reader.tree().clear();
        if (hooks.progress) hooks.progress(int(i + 1), int(files.size()));
    }
    // Marking waits until every file is read, so a cancellation event read after its document
    // still applies.
    markCancelled(cdsTemp, cancelled);
    return keepDocuments(std::move(cdsTemp), period);
}

QString countText(int count) { return kq::reports::formatNumber(kq::Decimal::fromInt(count), QStringLiteral("0000")); }

QString valueText(const kq::Decimal& value) { return kq::reports::formatNumber(value, QStringLiteral("0.00")); }

QStringList totalLines(const VerificationTotals& t) {
    return {QStringLiteral("AUTORIZADAS %1 %2").arg(countText(t.vCountNF_100), valueText(t.vSomaNF_100)),
            QStringLiteral("CANCELADAS %1 %2").arg(countText(t.vCountNF_101), valueText(t.vSomaNF_101)),
            QStringLiteral("OUTRAS %1 %2").arg(countText(t.vCountNF_OUT), valueText(t.vSomaNF_OUT)),
            QStringLiteral("FORA %1").arg(countText(t.vCountNF_FORA)),
            QStringLiteral("DUPLICADAS %1").arg(countText(t.vCountNF_DUPLI))};
}

}  // namespace kq::xml
