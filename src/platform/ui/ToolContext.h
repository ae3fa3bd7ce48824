#pragma once

#include <functional>

namespace kq::sql {
class Connection;
}
namespace kq::settings {
class IniFile;
}

namespace kq::ui {

class Dialogs;

// What a tool window receives from the main window. The connections belong to the main window for the whole
// run: a tool uses them and never closes them.
struct ToolContext {
    kq::sql::Connection& adConexao;    // the DBF folder of the settings
    kq::sql::Connection& adConexTemp;  // another DBF folder, pointed by the main window for one tool
    kq::sql::Connection& conexFDB;     // the NFC-e Firebird database
    kq::settings::IniFile& settings;   // the program settings file
    Dialogs& dialogs;
    // Processes pending window messages, so a long run keeps its window painted; empty = Qt's event loop.
    std::function<void()> processMessages = {};

    void pump() const;
};

}  // namespace kq::ui
