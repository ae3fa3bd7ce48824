#pragma once

#include "base/Decimal.h"
#include "xml/DocumentSummary.h"
#include "xml/DocumentTree.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kq::xml {

// One document as the verification keeps it (a row of cdsTemp and cdsProcessado). Texts are cut to the
// widths given.
struct VerifiedDocument {
    // 9: the number the verification reader gives. An NF-e number has up to nine digits; a narrower field
    // would make two different documents one number and drop one of them from the totals.
    QString NOTA;
    QString CHAVE;         // 44
    QString PROTO;         // 30
    QString MODELO;        // 10
    QString SERIE;         // 10
    kq::Decimal VTOT_NOTA;
    QString VDATA;         // 10: "dd/mm/yyyy"
    QString STATUS;        // 10
    QDate date;            // VDATA as a date
};

struct VerificationPeriod {
    QDate vDataInicial;
    QDate vDataFinal;  // both days belong to the period
};

struct VerificationTotals {
    kq::Decimal vSomaNF_100, vSomaNF_101, vSomaNF_OUT;
    int vCountNF_100 = 0, vCountNF_101 = 0, vCountNF_OUT = 0;
    int vCountNF_FORA = 0;   // documents outside the period
    int vCountNF_DUPLI = 0;  // documents whose number was already kept
};

struct VerificationResult {
    VerificationPeriod period;
    std::vector<VerifiedDocument> cdsProcessado;  // the kept documents, by NOTA and MODELO as text
    VerificationTotals totals;
};

// A day of the period as typed in its field ("dd/mm/yyyy"); kq::Error with the conversion message for
// anything else, the empty mask "  /  /    " included.
QDate periodDate(const QString& typed);

// Appends to `cdsTemp` the row of the document the reader just read from `Arquivo`. kq::Error naming the
// file when its total or its date is no number or date.
void pSomaNFE_NFCE(std::vector<VerifiedDocument>& cdsTemp, const DocumentSummary& summary, const QString& Arquivo);

// Keeps one document a number within the period and totals the kept ones by status. `cdsTemp` is ordered
// here by NOTA as text, keeping the reading order among equal numbers.
VerificationResult keepDocuments(std::vector<VerifiedDocument> cdsTemp, const VerificationPeriod& period);

// What the verification window sees of a run.
struct VerificationHooks {
    std::function<void(const QString&)> message;         // a text the user closes ("Arquivo NFe Inválido")
    std::function<void(int done, int total)> progress;   // after each file; the window repaints here
    // The tree nodes of the document(s) just read; without it the run builds no tree. The run keeps no
    // tree itself, so a folder of tens of thousands of files holds only its rows in memory.
    std::function<void(const QString& file, std::vector<TreeNode>& roots)> documentRead;
};

// The verification run: every "*.XML" file of the folder `dirXml` (as typed; no subfolders), in listing
// order, read by the verification reader; each document of a file is a row of its own. A file that is not
// an NF-e is skipped after its message, which names it. A document whose registered cancellation event lies
// in the folder counts as cancelled (status "101"). kq::Error "DIR. XML NÃO ENCONTRADO: ..." when the
// folder is empty or not a folder.
VerificationResult verifyXmlFolder(const QString& dirXml, const VerificationPeriod& period,
                                   const VerificationHooks& hooks = {});

// Counts and values as the window and the report show them: "0003", "12,50".
QString countText(int count);
QString valueText(const kq::Decimal& value);

// One line a total: "AUTORIZADAS 0003 12,50", "CANCELADAS ...", "OUTRAS ...", "FORA 0001", "DUPLICADAS 0000".
QStringList totalLines(const VerificationTotals& totals);

}  // namespace kq::xml
