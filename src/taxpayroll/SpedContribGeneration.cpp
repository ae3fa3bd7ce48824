/*
 * Drives the EFD-Contribuições generation. run loads the source's block 0 into tables_, opens the
 * output, writes blocks 0, C and 1 through writer_, closes the file and runs the validator on it.
 * Each block goes through step, which turns a thrown kq::Error into a message plus an error line
 * and lets the next block still run. Only a failed load ends run before any output. Blocks 0 and C
 * read tables_ from the load, and all writing needs the writer_ that openOutput creates.
 */
#include "taxpayroll/SpedContribGeneration.h"

#include "base/Error.h"
#include "sped/ContribValidator.h"
#include "sped/ContribWriter.h"
#include "sped/LayoutVersions.h"
#include "taxpayroll/SpedContribRegisters.h"
#include "taxpayroll/SpedDocumentStream.h"
#include "taxpayroll/SpedValues.h"

#include <QFileInfo>

namespace kq::taxpayroll {

namespace {

QStringList trimmed(QStringList fields) {
    for (QString& field : fields) field = field.trimmed();
    return fields;
}

}  // namespace

SpedContribGeneration::SpedContribGeneration(ContribRequest request) : request_(std::move(request)) {}

SpedContribGeneration::~SpedContribGeneration() = default;

template <typename Body>
bool SpedContribGeneration::step(const QString& failure, Body body) {
    // Only kq::Error is caught; any other exception leaves both the step and run.
    try {
        body();
        return true;
    } catch (const Error& error) {
        // messages gets the bare failure text, while errors gets the same text with the cause
        // added.
        outcome_.messages.append(failure);
        outcome_.errors.append(failure + QStringLiteral(": ") + error.message());
        return false;
    }
}

const CompanyRow& SpedContribGeneration::company() const {
    // The company is needed by 0000, 0140 and C010; inside a step this failure fails only that
    // block.
    if (!tables_.company) throw Error(QStringLiteral("o arquivo de origem não tem o registro 0000 (empresa)"));
    return *tables_.company;
}

bool SpedContribGeneration::fCarregaDadosSpeedIcms() {
    // A missing source adds two messages but no errors entry, and step is not involved.
    if (!QFileInfo(request_.sourcePath).isFile()) {
        outcome_.messages.append(kMissingSource);
        outcome_.messages.append(kLoadFailed);
        return false;
    }
    return step(kLoadFailed, [&] { tables_ = loadBlockZero(request_.sourcePath); });
}

bool SpedContribGeneration::fGeraBloco_0() {
    const sped::ChosenCode chosen = sped::chooseCode(request_.layoutLabel, request_.periodEnd);
    // layoutCode_ is set before the step, so 0000 and 0110 see it. The chooser's warning goes to
    // the error list, not the messages.
    layoutCode_ = chosen.code;
    if (!chosen.warning.isEmpty()) outcome_.errors.append(chosen.warning);
    return step(kBlock0Failed, [&] {
        const SpedComplement& data = request_.complement;
        const contrib::FileHeader header{layoutCode_, request_.periodStart, request_.periodEnd, request_.rectifying};
        writer_->writeOpening(trimmed(contrib::opening(company(), header, data)));
        writer_->openBlock('0', true);
        writer_->write(QStringLiteral("0100"), trimmed(contrib::accountant(data)));
        writer_->write(QStringLiteral("0110"), trimmed(contrib::taxRegime(data, layoutCode_)));
        writer_->write(QStringLiteral("0140"), trimmed(contrib::establishment(company(), data)));
        for (const auto& row : tables_.participants) writer_->write(QStringLiteral("0150"), trimmed(contrib::participant(row)));
        for (const auto& row : tables_.units) writer_->write(QStringLiteral("0190"), trimmed(contrib::unit(row)));
        for (const auto& row : tables_.items) writer_->write(QStringLiteral("0200"), trimmed(contrib::item(row)));
        for (const auto& row : tables_.natures) writer_->write(QStringLiteral("0400"), trimmed(contrib::nature(row)));
        // 0500 is written only when an account code was given.
        if (!data.account.trimmed().isEmpty()) {
            writer_->write(QStringLiteral("0500"), trimmed(contrib::account(data, request_.today)));
        }
    });
}

bool SpedContribGeneration::fGeraBloco_C() {
    return step(kBlockCFailed, [&] {
        writer_->openBlock('C', true);
        writer_->write(QStringLiteral("C010"), trimmed(contrib::bookkeeping(company(), request_.complement)));
        // Block C reads the source again as a stream of documents rather than from tables_.
        SpedDocumentStream documents(request_.sourcePath);
        SourceDocument source;
        while (documents.next(source)) {
            const DocumentRow& row = source.document;
            writer_->write(QStringLiteral("C100"), trimmed(contrib::document(row, request_.periodEnd)));
            // A cancelled document gets its C100 but no C175 lines, and its discount is never
            // parsed.
            if (!contrib::isCancelled(row)) {
                const Decimal discount = spedvalue::decimalOrZero(row.discount, "VL_DESC", QStringLiteral(" do documento ") + row.number);
                for (const AnalyticRow& line : source.lines) {
                    writer_->write(QStringLiteral("C175"), trimmed(contrib::analytic(line, discount, request_.complement)));
                }
            }
            // progress is optional and reports the stream's byte position after each document.
            if (request_.progress) request_.progress(documents.position(), documents.size());
        }
    });
}

bool SpedContribGeneration::fGeraBloco_1() {
    // Block 1 is only opened; no registers are written into it.
    return step(kBlock1Failed, [&] { writer_->openBlock('1', false); });
}

void SpedContribGeneration::openOutput() {
    output_.setFileName(request_.outputPath);
    // Truncate replaces any existing file. This throw is outside any step, so it leaves run with
    // the outcome unfilled.
    if (!output_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(request_.outputPath, output_.errorString()));
    }
    // The writer keeps a reference to output_. writer_ is declared after output_, so it is
    // destroyed first.
    writer_ = std::make_unique<sped::ContribWriter>(output_);
}

void SpedContribGeneration::finishOutput() {
    // The writer adds the remaining blocks and block 9 before the file is closed. Write errors are
    // checked after close so that errors from the final flush are caught.
    writer_->finish();
    output_.close();
    if (output_.error() != QFileDevice::NoError) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(request_.outputPath, output_.errorString()));
    }
}

ContribOutcome SpedContribGeneration::run() {
    // The outcome is reset so run can be called again on the same object.
    outcome_ = {};
    if (!fCarregaDadosSpeedIcms()) return outcome_;
    openOutput();
    fGeraBloco_0();
    fGeraBloco_C();
    fGeraBloco_1();
    finishOutput();
    // written is set even when block steps failed, as long as the source loaded and the file
    // closed cleanly.
    outcome_.written = true;
    for (const sped::Finding& finding : sped::validateContribFile(request_.outputPath)) {
        outcome_.errors.append(finding.toString());
    }
    // The count covers failed steps, the layout warning and the validator's findings. Example: one
    // failed block plus two findings gives 3.
    outcome_.finalMessage = outcome_.errors.isEmpty()
        ? QStringLiteral("Arquivo gerado: %1").arg(request_.outputPath)
        : QStringLiteral("Arquivo gerado com %1 erro(s) apontado(s) na Lista de erros; corrija-os antes de entregar: %2")
              .arg(outcome_.errors.size()).arg(request_.outputPath);
    return outcome_;
}

}  // namespace kq::taxpayroll
