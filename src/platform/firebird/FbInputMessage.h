#pragma once

#include "firebird/FbClient.h"
#include "firebird/FbTextCodec.h"
#include "sql/Connection.h"

#include <QStringList>
#include <vector>

namespace kq::firebird::detail {

// The input message of a prepared statement: each bound value converted to what the statement's parameter
// takes (NUMERIC as a scaled integer rounded to the column's scale, text in the connection's character set,
// BLOBs created in the statement's transaction). Throws kq::Error naming the parameter when a value cannot
// be converted or a name in the statement has no value.
class InputMessage {
public:
    // `names` holds one name for each "?" of the statement, in order.
    InputMessage(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                 Firebird::IMessageMetadata* described, const QStringList& names, const sql::Params& params,
                 const TextCodec& codec);

    Firebird::IMessageMetadata* metadata() const { return metadata_.get(); }
    unsigned char* buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }

private:
    Ref<Firebird::IMessageMetadata> metadata_;
    std::vector<unsigned char> buffer_;
};

}  // namespace kq::firebird::detail
