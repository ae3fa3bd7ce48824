#pragma once

#include "dbftools/protocol/ProtocolScan.h"

namespace kq::test {

// The two scans written the plain way, as the reference the indexed scans must agree with: for every invoice
// the folder is listed again and its files read one by one until the first authorised file of the number
// (the search) or to the end (the duplicate check). Same rules as the tool: 100 and 150 authorise, an
// unreadable file shows its message and is passed over, a file without an NF-e is passed over.
dbftools::ScanOutcome searchFileByFile(sql::Connection& connection, const dbftools::ScanRequest& request,
                                       dbftools::ScanFeedback& feedback);
dbftools::ScanOutcome checkFileByFile(sql::Connection& connection, const dbftools::ScanRequest& request,
                                      dbftools::ScanFeedback& feedback);

}  // namespace kq::test
