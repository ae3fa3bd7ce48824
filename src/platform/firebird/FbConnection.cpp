#include "firebird/FbConnection.h"

#include "base/CodePages.h"
#include "base/Error.h"
#include "base/PathMap.h"
#include "firebird/FbClient.h"
#include "firebird/FbInputMessage.h"
#include "firebird/FbOutputRow.h"
#include "firebird/FbTextCodec.h"
#include "sql/NamedParams.h"

#include <QFile>
#include <algorithm>
#include <QRegularExpression>

namespace kq::firebird {

using namespace detail;

Charset charsetFromName(const QString& name) {
    const QString key = name.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (key.isEmpty() || key == QLatin1String("DEFAULT")) return Charset::DatabaseDefault;
    if (key == QLatin1String("NONE")) return Charset::None;
    if (key == QLatin1String("UTF8")) return Charset::Utf8;
    if (kq::codepage::fromName(name) == kq::codepage::CodePage::Cp1252) return Charset::Win1252;
    throw Error(QStringLiteral("Conjunto de caracteres Firebird desconhecido: \"%1\" (use DEFAULT, NONE, WIN1252 ou UTF8)").arg(name));
}

QString charsetName(Charset charset) {
    switch (charset) {
    case Charset::DatabaseDefault: return QStringLiteral("DEFAULT");
    case Charset::None: return QStringLiteral("NONE");
    case Charset::Win1252: return QStringLiteral("WIN1252");
    case Charset::Utf8: return QStringLiteral("UTF8");
    }
    return {};
}

ConnectionSettings parseTarget(const QString& target) {
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9._\\-]+(/[0-9]+)?$"));
    ConnectionSettings settings;
    const QString text = target.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const bool driveLetter = colon == 1;
    if (colon > 0 && !driveLetter && hostPattern.match(text.left(colon)).hasMatch()) {
        settings.host = text.left(colon);
        settings.database = text.mid(colon + 1);
    } else {
        settings.database = text;
    }
    return settings;
}

namespace {

constexpr unsigned char kAutoCommitTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_wait};

// A streamed result reads from a read-only snapshot: it sees the database as it was when the statement ran,
// whatever the caller writes while it walks the rows.
constexpr unsigned char kStreamTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};

bool isEmbedded(const ConnectionSettings& settings) { return settings.host.trimmed().isEmpty(); }

// What the client library is given to attach: a local file for the embedded engine (a Windows path mapped
// to this machine), "host[/port]:path" for a server, which resolves the path itself.
QString attachTarget(const ConnectionSettings& settings) {
    return isEmbedded(settings) ? kq::paths::toLocal(settings.database) : settings.host.trimmed() + QLatin1Char(':') + settings.database;
}

TextCodec codecFor(Charset charset) {
    return TextCodec(charset == Charset::Utf8 ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Win1252);
}

// The parameter block of an attach or create: user, password (a server checks it; the embedded engine
// does not), character set, and which provider to use so that a missing engine is reported as such
// instead of falling back to a server on localhost.
Ref<Firebird::IXpbBuilder> connectionBlock(Status& status, const ConnectionSettings& settings, const QString& lcCtype) {
    Ref<Firebird::IXpbBuilder> dpb(util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&status, isc_dpb_user_name, settings.user.toUtf8().constData());
    if (!isEmbedded(settings)) dpb->insertString(&status, isc_dpb_password, settings.password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, lcCtype.toLatin1().constData());
    dpb->insertString(&status, isc_dpb_config,
                      isEmbedded(settings) ? "Providers=Engine12" : "Providers=Remote");
    return dpb;
}

}  // namespace

namespace detail {

class StreamedRows;

struct Session {
    Ref<Firebird::IAttachment> attachment;
    Ref<Firebird::ITransaction> transaction;  // the caller's, between beginTransaction and commit/rollback
    Charset charset = Charset::None;
    TextCodec codec;
    std::vector<StreamedRows*> streams;  // results still being read; ended before the attachment goes
};

// The rows of a SELECT read as the caller walks them, so that a million-row result does not sit in memory
// at once. Its read-only transaction ends when the last row has been read, when the result is dropped, or
// when the connection closes.
class StreamedRows : public sql::ResultSet {
public:
    StreamedRows(Session& session, Ref<Firebird::ITransaction> transaction, Ref<Firebird::IStatement> statement,
                 Ref<Firebird::IMessageMetadata> metadata, Ref<Firebird::IResultSet> cursor)
        : session_(&session),
          transaction_(std::move(transaction)),
          statement_(std::move(statement)),
          metadata_(std::move(metadata)),
          output_(metadata_.get(), session.codec),
          cursor_(std::move(cursor)) {
        session_->streams.push_back(this);
    }
    ~StreamedRows() override { finish(); }

    const QList<sql::Column>& columns() const override { return output_.columns(); }

    bool fetch(sql::Row& row) override {
        if (!cursor_) return false;
        Status status;
        try {
            if (cursor_->fetchNext(&status, output_.buffer()) == Firebird::IStatus::RESULT_OK) {
                row = output_.read(session_->attachment.get(), transaction_.get());
                return true;
            }
        } catch (const Firebird::FbException& e) {
            const QString message = statusText(e);
            finish();
            throw Error(message);
        }
        finish();
        return false;
    }

    // Closes the cursor and ends the read-only transaction; called at the end of the rows and on closing.
    void finish() {
        if (!session_) return;
        Status status;
        try {
            if (cursor_) {
                cursor_->close(&status);
                (void)cursor_.release();
            }
            statement_.reset();
            if (transaction_) {
                transaction_->commit(&status);
                (void)transaction_.release();
            }
        } catch (const Firebird::FbException&) {
            // Nothing was written; the references left are released below and the engine ends the rest.
        }
        cursor_.reset();
        statement_.reset();
        transaction_.reset();
        auto& streams = session_->streams;
        streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
        session_ = nullptr;
    }

private:
    Session* session_;
    Ref<Firebird::ITransaction> transaction_;
    Ref<Firebird::IStatement> statement_;
    Ref<Firebird::IMessageMetadata> metadata_;
    OutputRow output_;
    Ref<Firebird::IResultSet> cursor_;
};

}  // namespace detail

namespace {

// What a statement gave: its rows (all read), or a stream for an auto-commit SELECT, and the count.
struct Outcome {
    QList<sql::Column> columns;
    std::vector<sql::Row> rows;
    std::int64_t affected = 0;
    std::unique_ptr<sql::ResultSet> stream;
};

bool isCursorStatement(unsigned type) {
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

// EXECUTE PROCEDURE answers one row; so does a statement with RETURNING, which the engine reports as the same
// statement type, but only when it changed a row.
bool isProcedureCall(const QString& sql) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*EXECUTE\\s+PROCEDURE\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

bool isTransactionStatement(unsigned type) {
    return type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit ||
           type == isc_info_sql_stmt_rollback;
}

Firebird::ITransaction* startTransaction(Firebird::IAttachment* attachment, const unsigned char* tpb, unsigned size) {
    Status status;
    return attachment->startTransaction(&status, size, tpb);
}

void commitAndRelease(Ref<Firebird::ITransaction>& transaction) {
    Status status;
    transaction->commit(&status);
    (void)transaction.release();  // commit() released it
}

// An auto-commit SELECT: read from a read-only snapshot as the caller walks the rows.
std::unique_ptr<sql::ResultSet> openStream(Session& session, Ref<Firebird::IStatement> statement,
                                           const sql::PositionalSql& positional, const sql::Params& params) {
    Status status;
    Firebird::IAttachment* attachment = session.attachment.get();
    Ref<Firebird::ITransaction> snapshot(startTransaction(attachment, kStreamTpb, sizeof kStreamTpb));
    Ref<Firebird::IMessageMetadata> described(statement->getInputMetadata(&status));
    InputMessage input(attachment, snapshot.get(), described.get(), positional.names, params, session.codec);
    Ref<Firebird::IMessageMetadata> outputMetadata(statement->getOutputMetadata(&status));
    Ref<Firebird::IResultSet> cursor(
        statement->openCursor(&status, snapshot.get(), input.metadata(), input.buffer(), outputMetadata.get(), 0));
    return std::make_unique<StreamedRows>(session, std::move(snapshot), std::move(statement),
                                          std::move(outputMetadata), std::move(cursor));
}

// Runs a prepared statement in `transaction` and reads all it answers (only counted when !wantRows).
Outcome runIn(Session& session, Firebird::ITransaction* transaction, Firebird::IStatement* statement, unsigned type,
              const sql::PositionalSql& positional, const sql::Params& params, bool wantRows) {
    Status status;
    Firebird::IAttachment* attachment = session.attachment.get();
    Ref<Firebird::IMessageMetadata> described(statement->getInputMetadata(&status));
    InputMessage input(attachment, transaction, described.get(), positional.names, params, session.codec);
    Ref<Firebird::IMessageMetadata> outputMetadata(statement->getOutputMetadata(&status));
    OutputRow output(outputMetadata.get(), session.codec);
    Outcome outcome;
    outcome.columns = output.columns();
    if (isCursorStatement(type)) {
        Ref<Firebird::IResultSet> cursor(
            statement->openCursor(&status, transaction, input.metadata(), input.buffer(), outputMetadata.get(), 0));
        while (cursor->fetchNext(&status, output.buffer()) == Firebird::IStatus::RESULT_OK) {
            if (wantRows) outcome.rows.push_back(output.read(attachment, transaction));
            ++outcome.affected;
        }
        cursor->close(&status);
        (void)cursor.release();  // close() released it
        return outcome;
    }
    const bool returnsRow = !outcome.columns.isEmpty();
    statement->execute(&status, transaction, input.metadata(), input.buffer(),
                       returnsRow ? outputMetadata.get() : nullptr, returnsRow ? output.buffer() : nullptr);
    outcome.affected = std::int64_t(statement->getAffectedRecords(&status));
    // The engine fills the RETURNING values of an UPDATE or DELETE that changed no row with NULLs; that is
    // no row.
    const bool changedNothing = !isProcedureCall(positional.sql) && outcome.affected == 0;
    if (returnsRow && wantRows && !changedNothing) outcome.rows.push_back(output.read(attachment, transaction));
    return outcome;
}

QByteArray encodedStatement(const TextCodec& codec, const QString& sql) {
    const auto text = codec.tryEncode(sql);
    if (!text)
        throw Error(QStringLiteral("O comando contém \"%1\", que o conjunto de caracteres da conexão não consegue "
                                   "levar (Cannot transliterate character between character sets)")
                        .arg(codec.firstUnencodable(sql)));
    return *text;
}

// Runs one statement: in the caller's transaction when one is open, otherwise in one of its own that
// commits when the statement succeeded and rolls back when it failed.
Outcome run(Session& session, const QString& sql, const sql::Params& params, sql::ParamStyle style, bool wantRows) {
    const sql::PositionalSql positional =
        style == sql::ParamStyle::Named ? sql::toPositional(sql) : sql::PositionalSql{sql, {}};
    const QByteArray text = encodedStatement(session.codec, positional.sql);
    Firebird::IAttachment* attachment = session.attachment.get();
    Status status;
    Ref<Firebird::ITransaction> own;
    try {
        if (!session.transaction) own.reset(startTransaction(attachment, kAutoCommitTpb, sizeof kAutoCommitTpb));
        Firebird::ITransaction* transaction = own ? own.get() : session.transaction.get();
        Ref<Firebird::IStatement> statement(attachment->prepare(&status, transaction, unsigned(text.size()),
                                                                text.constData(), SQL_DIALECT_V6,
                                                                Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        const unsigned type = statement->getType(&status);
        if (isTransactionStatement(type))
            throw Error(QStringLiteral("Comandos de transação não são executados aqui: cada comando é confirmado "
                                       "por si, ou dentro da transação aberta pela ferramenta."));
        Outcome outcome;
        if (wantRows && own && type == isc_info_sql_stmt_select) {
            commitAndRelease(own);
            outcome.stream = openStream(session, std::move(statement), positional, params);
            return outcome;
        }
        outcome = runIn(session, transaction, statement.get(), type, positional, params, wantRows);
        statement.reset();
        if (own) commitAndRelease(own);
        return outcome;
    } catch (const Firebird::FbException& e) {
        const QString message = statusText(e);
        own.reset();  // rolls back
        throw Error(message);
    }
}

}  // namespace

FbConnection::FbConnection(ConnectionSettings settings) : settings_(std::move(settings)) {}

FbConnection::~FbConnection() { close(); }

void FbConnection::createDatabase(const ConnectionSettings& settings, const QString& defaultCharset, bool forcedWrites) {
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!namePattern.match(defaultCharset).hasMatch())
        throw Error(QStringLiteral("\"%1\" não é nome de conjunto de caracteres").arg(defaultCharset));
    const QString target = attachTarget(settings);
    Status status;
    try {
        auto dpb = connectionBlock(status, settings, QStringLiteral("NONE"));
        dpb->insertString(&status, isc_dpb_set_db_charset, defaultCharset.toLatin1().constData());
        dpb->insertInt(&status, isc_dpb_sql_dialect, SQL_DIALECT_V6);
        dpb->insertInt(&status, isc_dpb_force_write, forcedWrites ? 1 : 0);
        Ref<Firebird::IProvider> provider(master()->getDispatcher());
        Ref<Firebird::IAttachment> attachment(provider->createDatabase(
            &status, QFile::encodeName(target).constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
        attachment->detach(&status);
        (void)attachment.release();  // detach() released it
    } catch (const Firebird::FbException& e) {
        throw Error(QStringLiteral("Não foi possível criar o banco Firebird %1: %2").arg(target, statusText(e)));
    }
}

void FbConnection::attach(Charset charset) {
    auto session = std::make_unique<Session>();
    session->charset = charset;
    session->codec = codecFor(charset);
    Status status;
    try {
        auto dpb = connectionBlock(status, settings_, charsetName(charset));
        Ref<Firebird::IProvider> provider(master()->getDispatcher());
        session->attachment.reset(provider->attachDatabase(&status, QFile::encodeName(attachTarget(settings_)).constData(),
                                                           dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    } catch (const Firebird::FbException& e) {
        throw Error(QStringLiteral("Não foi possível abrir o banco Firebird %1: %2").arg(description(), statusText(e)));
    }
    session_ = std::move(session);
}

void FbConnection::openSession() {
    if (settings_.charset != Charset::DatabaseDefault) {
        attach(settings_.charset);
        return;
    }
    // Read the database's own character set over a NONE connection, then speak it: WIN1252 as is, anything
    // else (other than NONE) as UTF8, which the engine converts to and from every character set.
    attach(Charset::None);
    const QString own = databaseCharset();
    if (own == QLatin1String("NONE")) return;
    closeSession();
    attach(own == QLatin1String("WIN1252") ? Charset::Win1252 : Charset::Utf8);
}

QString FbConnection::databaseCharset() {
    auto rows = query(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"), {});
    sql::Row row;
    const QString name = rows->fetch(row) ? row.at(0).toText().trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("NONE") : name;
}

void FbConnection::closeSession() {
    if (!session_) return;
    while (!session_->streams.empty()) session_->streams.back()->finish();
    auto session = std::move(session_);
    Status status;
    try {
        if (session->transaction) {
            session->transaction->rollback(&status);
            (void)session->transaction.release();
        }
        session->attachment->detach(&status);
        (void)session->attachment.release();
    } catch (const Firebird::FbException&) {
        // The references still held are released below; the engine then drops the attachment itself.
    }
}

bool FbConnection::sessionOpen() const { return session_ != nullptr; }

Charset FbConnection::activeCharset() const { return session_ ? session_->charset : settings_.charset; }

QString FbConnection::target() const { return attachTarget(settings_); }

std::unique_ptr<sql::ResultSet> FbConnection::runQuery(const QString& sql, const sql::Params& params,
                                                       sql::ParamStyle style) {
    Outcome outcome = run(*session_, sql, params, style, true);
    if (outcome.stream) return std::move(outcome.stream);
    return std::make_unique<BufferedResultSet>(std::move(outcome.columns), std::move(outcome.rows));
}

std::int64_t FbConnection::runCommand(const QString& sql, const sql::Params& params, sql::ParamStyle style) {
    return run(*session_, sql, params, style, false).affected;
}

void FbConnection::beginEngineTransaction() {
    try {
        session_->transaction.reset(
            startTransaction(session_->attachment.get(), kAutoCommitTpb, sizeof kAutoCommitTpb));
    } catch (const Firebird::FbException& e) {
        throw Error(QStringLiteral("Não foi possível abrir uma transação em %1: %2").arg(description(), statusText(e)));
    }
}

void FbConnection::commitEngineTransaction() {
    try {
        commitAndRelease(session_->transaction);
    } catch (const Firebird::FbException& e) {
        throw Error(QStringLiteral("Não foi possível confirmar a transação em %1: %2").arg(description(), statusText(e)));
    }
}

void FbConnection::rollbackEngineTransaction() {
    Status status;
    try {
        session_->transaction->rollback(&status);
        (void)session_->transaction.release();
    } catch (const Firebird::FbException& e) {
        session_->transaction.reset();
        throw Error(QStringLiteral("Não foi possível desfazer a transação em %1: %2").arg(description(), statusText(e)));
    }
}

bool FbConnection::engineTransactionOpen() const { return session_ && session_->transaction; }

namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
sql::FieldKind kindOfStoredField(int type, int subType, int scale) {
    switch (type) {
    case 7:
    case 8:
    case 16: return scale < 0 ? sql::FieldKind::Decimal : sql::FieldKind::Integer;
    case 10:
    case 11:
    case 27: return sql::FieldKind::Float;
    case 12: return sql::FieldKind::Date;
    case 13: return sql::FieldKind::Time;
    case 35: return sql::FieldKind::DateTime;
    case 14:
    case 37:
    case 40: return sql::FieldKind::Text;
    case 23: return sql::FieldKind::Boolean;
    case 261: return subType == 1 ? sql::FieldKind::Text : sql::FieldKind::Blob;
    default: return sql::FieldKind::Unknown;
    }
}

}  // namespace

QList<sql::Column> FbConnection::readTableFields(const QString& table) {
    static const QString sql = QStringLiteral(
        "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
        "F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABLE_NAME ORDER BY RF.RDB$FIELD_POSITION");
    // A name written without quotes is stored in upper case; a quoted one as written.
    for (const QString& name : {table.trimmed(), table.trimmed().toUpper()}) {
        sql::Params params;
        params.set(QStringLiteral("TABLE_NAME"), name);
        auto rows = query(sql, params);
        QList<sql::Column> fields;
        sql::Row row;
        while (rows->fetch(row)) {
            sql::Column column;
            column.name = row.at(0).toText().trimmed();
            const int scale = int(row.at(3).toInt());
            column.kind = kindOfStoredField(int(row.at(1).toInt()), int(row.at(2).toInt()), scale);
            column.decimals = scale < 0 ? -scale : 0;
            column.width = int(column.kind == sql::FieldKind::Text ? row.at(5).toInt() : row.at(4).toInt());
            fields.append(column);
        }
        if (!fields.isEmpty()) return fields;
    }
    throw Error(QStringLiteral("A tabela %1 não existe no banco Firebird %2.").arg(table, description()));
}

}  // namespace kq::firebird
