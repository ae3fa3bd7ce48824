#pragma once

#include "taxpayroll/SpedComplement.h"
#include "taxpayroll/SpedSourceTables.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

namespace kq::sped {
class ContribWriter;
}

namespace kq::taxpayroll {

struct ContribRequest {
    QString sourcePath;  // the EFD ICMS/IPI file
    QString outputPath;  // the EFD-Contribuições file written
    QString layoutLabel = QStringLiteral("3.2.0");
    QDate periodStart;
    QDate periodEnd;
    bool rectifying = false;  // "Substituto"
    SpedComplement complement;
    QDate today;                 // DT_ALT of 0500
    // Called after each document with how far block C has read the source, in bytes, to let a window repaint.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct ContribOutcome {
    QStringList messages;  // the step messages, in the order they are shown
    QStringList errors;    // the lines of the list of errors: failed steps, layout code, the validator's findings
    bool written = false;  // false when the source could not be loaded
    QString finalMessage;
};

// Generates an EFD-Contribuições file from an EFD ICMS/IPI file: the source's block 0 into the working
// tables, then blocks 0, C and 1 written as they are built, the remaining blocks and block 9 by the writer,
// then the written file checked by the validator. Each step runs whatever the previous one returned.
class SpedContribGeneration {
public:
    explicit SpedContribGeneration(ContribRequest request);
    ~SpedContribGeneration();

    // Throws kq::Error when the output file cannot be written.
    ContribOutcome run();

    // The steps; each answers success and notes its failure in the outcome.
    bool fCarregaDadosSpeedIcms();
    bool fGeraBloco_0();
    bool fGeraBloco_C();
    bool fGeraBloco_1();

private:
    template <typename Body>
    bool step(const QString& failure, Body body);
    void openOutput();
    void finishOutput();
    const CompanyRow& company() const;

    ContribRequest request_;
    ContribOutcome outcome_;
    BlockZeroTables tables_;
    QString layoutCode_;
    QFile output_;
    std::unique_ptr<sped::ContribWriter> writer_;
};

// The step messages.
inline const QString kMissingSource = QStringLiteral("Arquivo Inexistente");
inline const QString kLoadFailed = QStringLiteral("Erro ao Gerar Temporaria Speed!");
inline const QString kBlock0Failed = QStringLiteral("Erro ao Gerar Bloco 0");
inline const QString kBlockCFailed = QStringLiteral("Erro ao Gerar Bloco C");
inline const QString kBlock1Failed = QStringLiteral("Erro ao Gerar Bloco 1");

}  // namespace kq::taxpayroll
