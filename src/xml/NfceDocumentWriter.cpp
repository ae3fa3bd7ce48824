/*
 * Turns NFC-e documents that have been read into rows of NFCE_CAPA, NFCE_ITENS and NFCE_PGTO.
 * pGravaArquivo applies a file's cancellations first, then writes each document through pGravaBd.
 * pGravaBd picks the header status and hands off to writeDocument, which inserts header, items and
 * payments as one unit. cancelled_ and notCancelledYet_ last across calls, so a cancellation read
 * in one file also marks the headers this writer wrote for the same key before and after it. Each
 * text value is converted field by field, a failure names the field, and every row passes
 * NfceColumnLimits before it is sent.
 */
#include "xml/NfceDocumentWriter.h"

#include "base/Error.h"
#include "base/FileListing.h"
#include "base/ValueText.h"
#include "xml/NfcePayments.h"

#include <QRegularExpression>

namespace kq::xml {

namespace {

using sql::Params;
using sql::Value;

QDateTime dateTimeOf(const QString& text, const char* field) {
    const auto value = kq::text::parseDateTime(text);
    if (!value) throw Error(QStringLiteral("%1 \"%2\" não é uma data").arg(QLatin1String(field), text));
    return *value;
}

// Amount texts of the reader; an empty one (no PIS base for its CST, no ICMS for a service item) is 0.
Value number(const QString& text, const char* field) {
    if (text.isEmpty()) return Value(Decimal::fromInt(0));
    const auto value = kq::text::parseDecimal(text);
    if (value) return Value(*value);
    // The reader's amounts are well-formed; one that does not parse has more digits than any column holds.
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    // A text shaped like an amount that parseDecimal still rejected is reported as having too many
    // digits, not as not being a number.
    if (amount.match(text).hasMatch())
        throw Error(QStringLiteral("%1 \"%2\" tem dígitos demais para o banco de dados; a nota não foi gravada")
                        .arg(QLatin1String(field), text));
    throw Error(QStringLiteral("%1 \"%2\" não é um número").arg(QLatin1String(field), text));
}

Value integer(const QString& text, const char* field) {
    bool ok = false;
    // Unlike number, an empty text is not taken as 0: toLongLong fails on it and the field is
    // reported.
    const qint64 value = text.toLongLong(&ok);
    if (!ok) throw Error(QStringLiteral("%1 \"%2\" não é um número inteiro").arg(QLatin1String(field), text));
    return Value(std::int64_t(value));
}

// Order matters: fillRecipient maps index i here to column i of its SELECT on arqclic, and
// DEST_COD must stay first because it alone is read as an integer and skipped by the text loops.
const char* const kRecipientColumns[] = {"DEST_COD", "DEST_NOME", "DEST_ENDERECO", "DEST_NUM", "DEST_COMPL",
                                         "DEST_BAIRRO", "DEST_CIDADE", "DEST_UF", "DEST_CEP", "DEST_FONE",
                                         "DEST_FANTASIA", "DEST_INSCMUN", "DEST_INSCESTADUAL", "DEST_CPF_CNPJ"};

// RETURNING CODIGO makes the insert answer the generated key as a result row, so insertHeader runs
// it through query rather than execute.
const QString kInsertHeader = QStringLiteral(
    "INSERT INTO NFCE_CAPA (DATA_NF, HORA_NF, DEST_COD, DEST_NOME, DEST_ENDERECO, DEST_NUM, DEST_COMPL, DEST_BAIRRO, "
    "DEST_CIDADE, DEST_CODCID, DEST_UF, DEST_CEP, DEST_FONE, SUBTOTAL, DESC_VLR, DESC_PERC, TOTAL, VLR_REC, VLR_TROCO, "
    "STATUS_NF, DEST_FANTASIA, DEST_INSCMUN, DEST_INSCESTADUAL, DEST_CPF_CNPJ, CHAVE_NF, NUMERO_NF, MODELO_NF, "
    "SERIE_NF, DT_ENVIO, CAM_XML, TP_PGTO, VBASEICMS, VLR_ICMS, VLR_PIS, VLR_COFINS, HORA_ENVIO, PROT_NF) VALUES ("
    ":DATA_NF, :HORA_NF, :DEST_COD, :DEST_NOME, :DEST_ENDERECO, :DEST_NUM, :DEST_COMPL, :DEST_BAIRRO, :DEST_CIDADE, "
    ":DEST_CODCID, :DEST_UF, :DEST_CEP, :DEST_FONE, :SUBTOTAL, :DESC_VLR, :DESC_PERC, :TOTAL, :VLR_REC, :VLR_TROCO, "
    ":STATUS_NF, :DEST_FANTASIA, :DEST_INSCMUN, :DEST_INSCESTADUAL, :DEST_CPF_CNPJ, :CHAVE_NF, :NUMERO_NF, :MODELO_NF, "
    ":SERIE_NF, :DT_ENVIO, :CAM_XML, :TP_PGTO, :VBASEICMS, :VLR_ICMS, :VLR_PIS, :VLR_COFINS, :HORA_ENVIO, :PROT_NF) "
    "RETURNING CODIGO");

const QString kInsertItem = QStringLiteral(
    "INSERT INTO NFCE_ITENS (COD_CAPA_NF, COD_PROD, NOME_PROD, COD_BARRA, UN_PROD, QUANT_VEND, PR_VENDA, VLR_TOTAL, "
    "SEQ, CFOP, CEST, NCM, CST, CSTPIS, CSTCOFINS, ICMSBC, ALIQICMS, VLRICMS, BCPIS, ALIQPIS, VLRPIS, BCCOFINS, "
    "ALIQCOFINS, VLRCOFINS, VLR_DESC) VALUES (:COD_CAPA_NF, :COD_PROD, :NOME_PROD, :COD_BARRA, :UN_PROD, :QUANT_VEND, "
    ":PR_VENDA, :VLR_TOTAL, :SEQ, :CFOP, :CEST, :NCM, :CST, :CSTPIS, :CSTCOFINS, :ICMSBC, :ALIQICMS, :VLRICMS, :BCPIS, "
    ":ALIQPIS, :VLRPIS, :BCCOFINS, :ALIQCOFINS, :VLRCOFINS, :VLR_DESC)");

const QString kInsertPayment = QStringLiteral(
    "INSERT INTO NFCE_PGTO (COD_CAPA_NF, COD_FORMA, DESC_FORMA, VLR_FORMA) VALUES (:COD_CAPA_NF, :COD_FORMA, "
    ":DESC_FORMA, :VLR_FORMA)");

}  // namespace

// limits_ shares db_, so column sizes are read over the same connection the writer inserts
// through.
NfceDocumentWriter::NfceDocumentWriter(sql::Connection& db, QString dirXmlSistema, std::function<void(const QString&)> message)
    : db_(db), limits_(db), dirXmlSistema_(std::move(dirXmlSistema)), message_(std::move(message)) {}

// Any other text, such as "150" or an empty status, comes out DESCONHECIDO.
QString NfceDocumentWriter::statusText(const QString& vStatus) {
    if (vStatus == u"100") return QStringLiteral("AUTORIZADA");
    if (vStatus == u"101") return QStringLiteral("CANCELADA");
    if (vStatus == u"0") return QStringLiteral("GERADA");
    return QStringLiteral("DESCONHECIDO");
}

std::int64_t NfceDocumentWriter::pGravaBd(const QString& arquivo, const DocumentSummary& summary,
                                          const std::vector<ItemRow>& cdsItens, const std::vector<PaymentRow>& cdsPag) {
    // A key this writer has already seen cancelled wins over the protocol status, so a document
    // read after its cancellation event is still stored as CANCELADA.
    const bool cancelled = cancelled_.contains(summary.vChave);
    const QString status = cancelled ? QStringLiteral("CANCELADA") : statusText(summary.vStatus);
    // The unknown status is only reported; the document is still written, with STATUS_NF
    // DESCONHECIDO.
    if (status == u"DESCONHECIDO" && message_) message_(QString(summary.vStatus + QStringLiteral(" - STATUS DESCONHECIDO")));
    const std::int64_t header = writeDocument(arquivo, summary, status, cdsItens, cdsPag);
    // Only headers written as not cancelled are remembered, so a later cancel for this key updates
    // exactly those; a failed write throws before this line and records nothing.
    if (status != u"CANCELADA") notCancelledYet_[summary.vChave].append(header);
    return header;
}

std::vector<std::int64_t> NfceDocumentWriter::pGravaArquivo(const QString& arquivo,
                                                            const std::vector<ReadDocument>& documents,
                                                            const QStringList& cancellations) {
    // Cancellations go first, so that documents of the same file with a cancelled key are written
    // directly as CANCELADA instead of being updated afterwards.
    for (const QString& chave : cancellations) cancel(arquivo, chave);
    std::vector<std::int64_t> headers;
    // A failing document throws out of the loop; the documents written before it stay in the
    // database, but their CODIGO values are not returned.
    for (const ReadDocument& document : documents)
        headers.push_back(pGravaBd(arquivo, document.summary, document.items, document.payments));
    return headers;
}

void NfceDocumentWriter::cancel(const QString& arquivo, const QString& chave) {
    // The key is marked before the updates, so later documents with it are written as CANCELADA
    // even if an update below throws.
    cancelled_.insert(chave);
    const QList<std::int64_t> headers = notCancelledYet_.take(chave);
    try {
        for (const std::int64_t header : headers) {
            Params p;
            p.set(QStringLiteral("CODIGO"), Value(header));
            p.set(QStringLiteral("STATUS_NF"), QStringLiteral("CANCELADA"));
            db_.execute(QStringLiteral("UPDATE NFCE_CAPA SET STATUS_NF = :STATUS_NF WHERE CODIGO = :CODIGO"), p);
        }
    } catch (const Error& error) {
        // The database's message gets the file name in front, the same way writeDocument reports
        // its errors.
        throw Error(QStringLiteral("%1: %2").arg(arquivo, error.message()));
    }
}

std::int64_t NfceDocumentWriter::writeDocument(const QString& arquivo, const DocumentSummary& summary,
                                               const QString& status, const std::vector<ItemRow>& cdsItens,
                                               const std::vector<PaymentRow>& cdsPag) {
    // The payment type is worked out from the payment rows alone, before any statement runs.
    const int type = paymentType(cdsPag);
    try {
        // Inside the try, so any kq::Error raised while fitting CAM_XML also gets the file name.
        const QString camXml = storedCamXml(arquivo);
        // One lambda serves both paths, so header, items and payments are written in the same
        // order each time; the header goes first because the other two need its CODIGO.
        const auto writeAll = [&] {
            const std::int64_t header = insertHeader(camXml, summary, status, type);
            insertItems(header, cdsItens);
            insertPayments(header, cdsPag);
            return header;
        };
        // Without an open transaction of the caller's, the writer opens its own, and commit is
        // reached only when all three steps succeeded.
        if (!db_.inTransaction()) {
            sql::Transaction transaction(db_);
            const std::int64_t header = writeAll();
            transaction.commit();
            return header;
        }
        // Inside the caller's transaction the document is a savepoint: all of it or nothing of it.
        db_.execute(QStringLiteral("SAVEPOINT KQ_DOCUMENT"), {});
        try {
            const std::int64_t header = writeAll();
            db_.execute(QStringLiteral("RELEASE SAVEPOINT KQ_DOCUMENT"), {});
            return header;
        } catch (const Error&) {
            // Rolling back to the savepoint undoes only this document's statements; the caller's
            // earlier work in the transaction stays, and the error is passed on.
            db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT KQ_DOCUMENT"), {});
            throw;
        }
    } catch (const Error& error) {
        // Errors from either path, the savepoint statements included, are thrown again with the
        // file name in front, e.g. "NOTA.XML: <database text>".
        throw Error(QStringLiteral("%1: %2").arg(arquivo, error.message()));
    }
}

void NfceDocumentWriter::fillRecipient(const DocumentSummary& summary, Params& params) {
    // All recipient columns start as SQL null, and they stay null when the document has no
    // recipient CNPJ or CPF.
    for (const char* column : kRecipientColumns) params.set(QLatin1String(column), Value::null());
    if (summary.vCNPJDest.isEmpty()) {
        params.set(QStringLiteral("DEST_CODCID"), Value::null());
        return;
    }
    // With a recipient, the municipality code must be an integer; an absent one arrives as "0" and
    // is stored as 0.
    params.set(QStringLiteral("DEST_CODCID"), integer(summary.vCodMunDest, "vCodMunDest"));
    Params lookup;
    // The key is trimmed before the lookup; if several rows share it, only the first one fetched
    // is used.
    lookup.set(QStringLiteral("CGC"), summary.vCNPJDest.trimmed());
    auto rows = db_.query(QStringLiteral("SELECT codig, comerc, endereco, numero, COMPL, bairro, mun, uf, cep, fone, "
                                         "fantasi, imuni, iesta, cgc FROM arqclic WHERE cgc = :CGC"),
                          lookup);
    sql::Row row;
    // A recipient not registered in arqclic gets DEST_COD 0 and empty strings rather than nulls,
    // which sets it apart from a document with no recipient.
    if (!rows->fetch(row)) {
        params.set(QStringLiteral("DEST_COD"), Value(std::int64_t(0)));
        for (const char* column : kRecipientColumns)
            if (qstrcmp(column, "DEST_COD") != 0) params.set(QLatin1String(column), Value(QString()));
        return;
    }
    // Column 0 (codig) is the only one read as a number; the rest are copied as text, by position.
    params.set(QStringLiteral("DEST_COD"), Value(row.at(0).toInt()));
    for (size_t i = 1; i < std::size(kRecipientColumns); ++i)
        params.set(QLatin1String(kRecipientColumns[i]), Value(row.at(i).toText()));
}

QString NfceDocumentWriter::storedCamXml(const QString& arquivo) {
    // The column definition is read once per writer and kept in camXmlColumn_.
    if (!camXmlColumn_) camXmlColumn_ = firebirdTextColumn(db_, QStringLiteral("NFCE_CAPA"), QStringLiteral("CAM_XML"));
    const StoredText stored = fitToColumn(QString(dirXmlSistema_ + kq::files::fObterNomeXML(arquivo)), *camXmlColumn_);
    // A shortened or altered path is still written; the message only tells the user about it.
    if (!stored.whole && message_)
        message_(QStringLiteral("O caminho do arquivo %1 não cabe inteiro em CAM_XML; gravado como %2").arg(arquivo, stored.text));
    return stored.text;
}

std::int64_t NfceDocumentWriter::insertHeader(const QString& camXml, const DocumentSummary& s, const QString& status,
                                              int paymentType) {
    const QDateTime emitted = dateTimeOf(s.vDtEmis, "vDtEmis");
    // vHrSaiEnt equal to kAbsentDate means the document has no exit time, and HORA_NF then takes
    // the emission time.
    const bool hasExitTime = s.vHrSaiEnt != kq::text::kAbsentDate;
    const QDateTime received = dateTimeOf(s.vRecibo, "vRecibo");
    // A receipt date not after 2000-12-31 is treated as missing: a receipt of 1899-12-30, for
    // example, makes DT_ENVIO and HORA_ENVIO take the emission date and time.
    const QDateTime sent = received.date() > QDate(2000, 12, 31) ? received : emitted;

    Params p;
    p.set(QStringLiteral("DATA_NF"), emitted.date());
    p.set(QStringLiteral("HORA_NF"), hasExitTime ? dateTimeOf(s.vHrSaiEnt, "vHrSaiEnt").time() : emitted.time());
    fillRecipient(s, p);
    p.set(QStringLiteral("SUBTOTAL"), number(s.vTotProd, "vTotProd"));
    p.set(QStringLiteral("DESC_VLR"), number(s.vTotDesc, "vTotDesc"));
    // The discount percentage and the change are always stored as zero, and the amount received is
    // always the document total.
    p.set(QStringLiteral("DESC_PERC"), Value(Decimal::fromInt(0)));
    p.set(QStringLiteral("TOTAL"), number(s.vTotNF, "vTotNF"));
    p.set(QStringLiteral("VLR_REC"), number(s.vTotNF, "vTotNF"));
    p.set(QStringLiteral("VLR_TROCO"), Value(Decimal::fromInt(0)));
    p.set(QStringLiteral("STATUS_NF"), status);
    p.set(QStringLiteral("CHAVE_NF"), s.vChave);
    // Number and series must be integers, so a non-numeric vNF or vSerie refuses the document.
    p.set(QStringLiteral("NUMERO_NF"), integer(s.vNF, "vNF"));
    p.set(QStringLiteral("MODELO_NF"), s.vModelo);
    p.set(QStringLiteral("SERIE_NF"), integer(s.vSerie, "vSerie"));
    p.set(QStringLiteral("DT_ENVIO"), sent.date());
    p.set(QStringLiteral("CAM_XML"), camXml);
    p.set(QStringLiteral("TP_PGTO"), Value(paymentType));
    p.set(QStringLiteral("VBASEICMS"), number(s.vTotBc, "vTotBc"));
    p.set(QStringLiteral("VLR_ICMS"), number(s.vTotIcms, "vTotIcms"));
    p.set(QStringLiteral("VLR_PIS"), number(s.vTotPis, "vTotPis"));
    p.set(QStringLiteral("VLR_COFINS"), number(s.vTotCofins, "vTotCofins"));
    p.set(QStringLiteral("HORA_ENVIO"), sent.time());
    p.set(QStringLiteral("PROT_NF"), s.vProto);

    // The key comes back from the insert itself: reading the largest CODIGO afterwards could take the
    // header the point-of-sale system inserted at the same moment.
    limits_.check(QStringLiteral("NFCE_CAPA"), p);
    // The insert runs only after the column check has accepted every amount, so an oversized value
    // leaves no header behind.
    auto result = db_.query(kInsertHeader, p);
    sql::Row row;
    // An insert that answers no row, or an empty one, is an error, and writeDocument's savepoint
    // or transaction undoes it.
    if (!result->fetch(row) || row.empty()) throw Error(QStringLiteral("NFCE_CAPA não devolveu o CODIGO da nova capa"));
    return row.at(0).toInt();
}

void NfceDocumentWriter::insertItems(std::int64_t header, const std::vector<ItemRow>& items) {
    Params key;
    key.set(QStringLiteral("COD_CAPA_NF"), Value(header));
    // Any rows already linked to this CODIGO are deleted before the document's items are inserted.
    db_.execute(QStringLiteral("DELETE FROM NFCE_ITENS WHERE COD_CAPA_NF = :COD_CAPA_NF"), key);
    for (const ItemRow& item : items) {
        Params p = key;
        p.set(QStringLiteral("COD_PROD"), item[ItemField::CODPROD]);
        p.set(QStringLiteral("NOME_PROD"), item[ItemField::XPROD]);
        // The barcode keeps only its first 13 characters; a longer one is cut, not refused.
        p.set(QStringLiteral("COD_BARRA"), item[ItemField::CEAN].left(13));
        p.set(QStringLiteral("UN_PROD"), item[ItemField::UNCOM]);
        p.set(QStringLiteral("QUANT_VEND"), number(item[ItemField::QCOM], "QCOM"));
        p.set(QStringLiteral("PR_VENDA"), number(item[ItemField::VUNCOM], "VUNCOM"));
        p.set(QStringLiteral("VLR_TOTAL"), number(item[ItemField::VPROD], "VPROD"));
        p.set(QStringLiteral("SEQ"), integer(item[ItemField::SEQ], "SEQ"));
        p.set(QStringLiteral("CFOP"), item[ItemField::CFOP]);
        // CEST is always stored empty, whatever the document holds.
        p.set(QStringLiteral("CEST"), QString());
        p.set(QStringLiteral("NCM"), item[ItemField::NCM]);
        const QString& csosn = item[ItemField::CSOSN];
        // A CSOSN that is neither empty nor "0" wins; otherwise CST is the origin followed by the
        // ICMS CST, e.g. ORIG "0" and CST "00" give "000".
        p.set(QStringLiteral("CST"), !csosn.isEmpty() && csosn != u"0" ? csosn : QString(item[ItemField::ORIG] + item[ItemField::CST]));
        p.set(QStringLiteral("CSTPIS"), item[ItemField::PIS_CST]);
        p.set(QStringLiteral("CSTCOFINS"), item[ItemField::COF_CST]);
        p.set(QStringLiteral("ICMSBC"), number(item[ItemField::VBC], "VBC"));
        p.set(QStringLiteral("ALIQICMS"), number(item[ItemField::pICMS], "pICMS"));
        p.set(QStringLiteral("VLRICMS"), number(item[ItemField::vICMS], "vICMS"));
        p.set(QStringLiteral("BCPIS"), number(item[ItemField::PIS_BC], "PIS_BC"));
        p.set(QStringLiteral("ALIQPIS"), number(item[ItemField::PIS_ALIQ], "PIS_ALIQ"));
        p.set(QStringLiteral("VLRPIS"), number(item[ItemField::PIS_VALOR], "PIS_VALOR"));
        p.set(QStringLiteral("BCCOFINS"), number(item[ItemField::COF_BC], "COF_BC"));
        p.set(QStringLiteral("ALIQCOFINS"), number(item[ItemField::COF_AKIQ], "COF_AKIQ"));
        p.set(QStringLiteral("VLRCOFINS"), number(item[ItemField::COF_VALOR], "COF_VALOR"));
        p.set(QStringLiteral("VLR_DESC"), number(item[ItemField::vDesc], "vDesc"));
        // Each item is checked and inserted in turn, so an item that fails late leaves the earlier
        // ones in place until the savepoint or transaction is rolled back.
        limits_.check(QStringLiteral("NFCE_ITENS"), p);
        db_.execute(kInsertItem, p);
    }
}

void NfceDocumentWriter::insertPayments(std::int64_t header, const std::vector<PaymentRow>& payments) {
    Params key;
    key.set(QStringLiteral("COD_CAPA_NF"), Value(header));
    db_.execute(QStringLiteral("DELETE FROM NFCE_PGTO WHERE COD_CAPA_NF = :COD_CAPA_NF"), key);
    for (const PaymentRow& payment : payments) {
        Params p = key;
        // The code is parsed once and used both for the stored code and for its description; a
        // code that is not an integer refuses the document.
        const Value code = integer(payment[PaymentField::COD], "COD");
        p.set(QStringLiteral("COD_FORMA"), code);
        // The int64 code is narrowed to int only to pick the description, and codes without a
        // description of their own come out OUTROS.
        p.set(QStringLiteral("DESC_FORMA"), paymentDescription(int(code.toInt())));
        p.set(QStringLiteral("VLR_FORMA"), number(payment[PaymentField::VALOR], "VALOR"));
        limits_.check(QStringLiteral("NFCE_PGTO"), p);
        db_.execute(kInsertPayment, p);
    }
}

}  // namespace kq::xml
