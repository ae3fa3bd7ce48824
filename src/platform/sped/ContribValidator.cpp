/*
 * Checks an EFD-Contribuições file in one pass. validateContrib feeds each line from a LineReader
 * to a Run, which checks the line end and framing, the position of 0000, rules for particular
 * registers, the layout's field rules and the hierarchy, and passes each line to CountCheck. State
 * carried between lines (COD_VER from 0000, the current C100's model and cancellation, and the
 * register open at each level) requires the lines to arrive in file order. finish() lets
 * CountCheck report the file-wide counts with line number 0.
 */
#include "sped/ContribValidator.h"

#include "base/Error.h"
#include "sped/ContribLayout.h"
#include "sped/CountCheck.h"
#include "sped/FieldCheck.h"
#include "sped/LayoutVersions.h"
#include "sped/LineReader.h"
#include "sped/SpedLine.h"
#include "sped/SpedText.h"

#include <QFile>
#include <QHash>

namespace kq::sped {

namespace {

// Levels are clamped into 0..5 before they index open_.
constexpr int kMaxLevel = 6;

// COD_SIT 02 to 05 mark a document as cancelled. Any other value, empty included, does not.
bool isCancelled(QByteArrayView codSit) {
    return codSit == "02" || codSit == "03" || codSit == "04" || codSit == "05";
}

// Fields a cancelled, denied or voided document carries; the others stay empty.
bool identifiesCancelledDocument(QByteArrayView name) {
    for (const char* kept : {"REG", "IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "CHV_NFE"}) {
        if (name == QByteArrayView(kept)) return true;
    }
    return false;
}

class Run {
public:
    explicit Run(qsizetype limit) : findings(limit) {}
    FindingList findings;

    void line(qint64 number, QByteArrayView text, QByteArrayView end);
    void finish();

private:
    void add(const QString& reg, const QString& field, const QString& message) {
        findings.add({lineNumber_, reg, field, message});
    }
    const QString& codeText(QByteArrayView code);
    void checkFields(const RegisterRule& rule, const QString& code, const QList<QByteArrayView>& fields);
    void checkHierarchy(const RegisterRule& rule);
    void checkRegister(const QString& code, const QList<QByteArrayView>& fields);
    qsizetype expectedFieldCount(const RegisterRule& rule) const;
    bool oldLayout() const;

    CountCheck counts_;
    qint64 lineNumber_ = 0;
    bool reportedLineEnd_ = false;
    QByteArray codVer_;
    QByteArray documentModel_;
    bool documentCancelled_ = false;
    const char* open_[kMaxLevel] = {};  // the register code open at each level of the hierarchy
    QList<QByteArrayView> fields_;
    QHash<quint32, QString> codeTexts_;
    QString otherCode_;
};

// The register code as text, decoded once per distinct code of four characters.
const QString& Run::codeText(QByteArrayView code) {
    // A code of another length is decoded again into otherCode_. The returned reference then holds
    // only until the next such call.
    if (code.size() != 4) return otherCode_ = decodeField(code);
    const quint32 key = registerKey(code);
    auto known = codeTexts_.find(key);
    if (known == codeTexts_.end()) known = codeTexts_.insert(key, decodeField(code));
    return *known;
}

bool Run::oldLayout() const { return codVer_ == "001" || codVer_ == "002"; }

// Under COD_VER 001 or 002, 0110 expects one field fewer. For example, it expects 4 fields instead
// of 5.
qsizetype Run::expectedFieldCount(const RegisterRule& rule) const {
    // Layouts 1.00 to 2.00 had 0110 without IND_REG_CUM.
    if (oldLayout() && QByteArrayView(rule.code) == "0110") return rule.fields.size() - 1;
    return rule.fields.size();
}

void Run::checkFields(const RegisterRule& rule, const QString& code, const QList<QByteArrayView>& fields) {
    const qsizetype expected = expectedFieldCount(rule);
    // A count mismatch is reported, but checking goes on over the shorter of the two lists. For
    // example, 0110 under COD_VER 002 with 5 fields gets one finding, and only 4 fields are
    // checked.
    if (fields.size() != expected) {
        add(code, {}, QStringLiteral("tem %1 campos; o leiaute pede %2").arg(fields.size()).arg(expected));
    }
    const bool document = code == QLatin1String("C100");
    const bool cancelled = document && documentCancelled_;
    // An NFC-e (model 65) is written without its participant.
    const bool consumerReceipt = document && documentModel_ == "65";
    // Field 0 is the register code, so checking starts at field 1.
    for (qsizetype i = 1; i < qMin(fields.size(), expected); ++i) {
        const FieldRule& field = rule.fields[i];
        // For example, in a cancelled C100, VL_DOC is exempt and may stay empty, while NUM_DOC is
        // still required. In a model 65 C100, COD_PART is exempt.
        const bool exempt = (cancelled && !identifiesCancelledDocument(field.name)) ||
                            (consumerReceipt && QByteArrayView(field.name) == "COD_PART");
        const bool required = field.required && !exempt;
        const QString problem = fieldProblem(field, fields[i], required);
        if (!problem.isEmpty()) add(code, QString::fromLatin1(field.name), problem);
    }
}

void Run::checkHierarchy(const RegisterRule& rule) {
    const int level = qBound(0, rule.level, kMaxLevel - 1);
    // If no register is open at the level above, an empty code is compared, so any level 2 or
    // deeper register is reported there. For example, a C175 after C010 without a C100 is
    // reported.
    if (level >= 2 && QByteArrayView(open_[level - 1] ? open_[level - 1] : "") != QByteArrayView(rule.parent)) {
        add(QString::fromLatin1(rule.code), {},
            QStringLiteral("fora da hierarquia: deve estar sob um registro %1").arg(QString::fromLatin1(rule.parent)));
    }
    open_[level] = rule.code;
    // Clearing the deeper levels keeps a register from matching a stale parent. For example, after
    // a new C010, a C175 cannot sit under the previous C100.
    for (int deeper = level + 1; deeper < kMaxLevel; ++deeper) open_[deeper] = nullptr;
}

void Run::checkRegister(const QString& code, const QList<QByteArrayView>& fields) {
    auto field = [&](int index) { return index < fields.size() ? fields[index] : QByteArrayView(); };
    if (code == QLatin1String("0000")) {
        // 0000 is the first line, so COD_VER and the layout choice are set before any 0110 or
        // count is checked. Positions 1, 5, 6 and 7 hold COD_VER, DT_INI, DT_FIN and NOME.
        codVer_ = field(1).toByteArray();
        counts_.setOldLayout(oldLayout());
        const auto end = parseDate(field(6));
        if (end && !codVer_.isEmpty() && !codeValidAt(QString::fromLatin1(codVer_), *end)) {
            add(code, QStringLiteral("COD_VER"),
                QStringLiteral("o código %1 não vale para o período; use %2")
                    .arg(QString::fromLatin1(codVer_), codeForPeriod(*end)));
        }
        const auto start = parseDate(field(5));
        if (start && end && *start > *end) add(code, QStringLiteral("DT_FIN"), QStringLiteral("anterior a DT_INI"));
        const QString name = decodeField(field(7));
        if (withoutAccents(name) != name) add(code, QStringLiteral("NOME"), QStringLiteral("não pode ter acentos"));
    } else if (code == QLatin1String("0150")) {
        // The country code counts as Brazil with or without its leading zero.
        const bool brazil = field(3) == "1058" || field(3) == "01058";
        if (brazil && field(4).isEmpty() && field(5).isEmpty()) {
            add(code, QStringLiteral("CNPJ"), QStringLiteral("participante do Brasil sem CNPJ nem CPF"));
        }
    } else if (code == QLatin1String("C100")) {
        // The model and cancellation state hold for every C175 until the next C100.
        documentModel_ = field(4).toByteArray();
        documentCancelled_ = isCancelled(field(5));
    } else if (code == QLatin1String("C175") && documentModel_ != "65") {
        add(code, {},
            QStringLiteral("C175 é o registro analítico do modelo 65; o documento modelo %1 pede C170")
                .arg(QString::fromLatin1(documentModel_)));
    }
}

void Run::line(qint64 number, QByteArrayView text, QByteArrayView end) {
    lineNumber_ = number;
    // A line ending in a lone LF is reported only once per file.
    if (end == "\n" && !reportedLineEnd_) {
        reportedLineEnd_ = true;
        add({}, {}, QStringLiteral("linha terminada sem CR (o arquivo pede CR LF em todas as linhas)"));
    }
    if (text.isEmpty()) return add({}, {}, QStringLiteral("linha em branco"));
    splitFields(text, fields_);
    const QList<QByteArrayView>& fields = fields_;
    // An empty list from splitFields means the line's framing is wrong.
    if (fields.isEmpty()) return add({}, {}, QStringLiteral("a linha deve começar e terminar com \"|\""));
    const QString& code = codeText(fields[0]);
    if ((number == 1) != (code == QLatin1String("0000"))) {
        add(code, {}, QStringLiteral("o registro 0000 deve ser a primeira linha, e só ela"));
    }
    if (code.size() != 4) add(code, {}, QStringLiteral("código de registro inválido"));
    checkRegister(code, fields);
    counts_.onLine(number, code, fields, findings);
    // Registers without a rule skip the field and hierarchy checks and leave open_ unchanged.
    // CountCheck has already counted them.
    if (const RegisterRule* rule = findRegisterRule(fields[0])) {
        checkFields(*rule, code, fields);
        checkHierarchy(*rule);
    }
}

void Run::finish() {
    // Findings from the end of the file carry line number 0.
    lineNumber_ = 0;
    counts_.finish(findings);
}

}  // namespace

QList<Finding> validateContrib(QIODevice& file, qsizetype limit) {
    Run run(limit);
    LineReader reader(file);
    QByteArrayView line;
    while (reader.next(line)) run.line(reader.lineNumber(), line, reader.lineEnd());
    run.finish();
    return run.findings.take();
}

QList<Finding> validateContribFile(const QString& path, qsizetype limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString()));
    }
    return validateContrib(file, limit);
}

}  // namespace kq::sped
