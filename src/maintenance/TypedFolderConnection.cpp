/*
 * Rebuilds a DBF folder connection from a typed path on every connect call, applying the
 * configured code page. Any kq::Error on the way becomes one error box and false.
 */
#include "maintenance/TypedFolderConnection.h"

#include "base/Error.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "ui/Dialogs.h"

namespace kq::maintenance {

namespace as = kq::settings::app;

TypedFolderConnection::TypedFolderConnection(const settings::IniFile& settings) : settings_(settings) {}

bool TypedFolderConnection::connect(const QString& typed, ui::Dialogs& dialogs) {
    try {
        connection_.close();
        // The result is discarded; the call is made only for its check, whose throw lands in the
        // catch below.
        as::dbfCodePage(settings_);  // refuses a code page this program does not know
        dbf::FolderOptions options;
        options.codePage = settings_.readString(as::kDbfSection, as::kDbfCodePageKey, as::kDefaultDbfCodePage);
        connection_.setOptions(options);
        connection_.setConnectionString(dbf::FolderConnection::connectionString(typed.trimmed()));
        connection_.open();
    } catch (const Error&) {
        dialogs.error(kConnectFailed);
        return false;
    }
    // The open notice is shown only after a successful open.
    if (const QString notice = connection_.openNotice(); !notice.isEmpty()) dialogs.information(notice);
    return true;
}

}  // namespace kq::maintenance
