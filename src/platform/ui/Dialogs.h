#pragma once

#include <QString>
#include <optional>

class QPrinter;

namespace kq::ui {

enum class MessageKind { Information, Warning, Error };

// Every modal message, question, input box, file or folder picker and print dialog of the toolbox goes through
// this port: the program shows Qt's dialogs (QtDialogs), window tests answer from a script (ScriptedDialogs).
//
// An empty title means the application's title. Pickers and the input box return nothing when the user
// cancels.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    void information(const QString& text, const QString& title = {}) { showMessage(MessageKind::Information, text, title); }
    void warning(const QString& text, const QString& title = {}) { showMessage(MessageKind::Warning, text, title); }
    // The error box: what a handler shows when an error ends it.
    void error(const QString& text, const QString& title = {}) { showMessage(MessageKind::Error, text, title); }

    // A yes/no question; true for "yes".
    bool question(const QString& text, const QString& title = {}) { return askYesNo(text, title); }
    // A one-line input box, filled with `initial`.
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial = {}) {
        return askText(title, prompt, initial);
    }
    // `filter` in Qt's form: "Arquivos XML (*.xml);;Todos (*)".
    std::optional<QString> openFile(const QString& title, const QString& folder = {}, const QString& filter = {}) {
        return pickOpenFile(title, folder, filter);
    }
    std::optional<QString> saveFile(const QString& title, const QString& suggested = {}, const QString& filter = {}) {
        return pickSaveFile(title, suggested, filter);
    }
    std::optional<QString> folder(const QString& title, const QString& start = {}) { return pickFolder(title, start); }
    // The print dialog: the user picks the printer and what to print (page range, copies), which land in
    // `printer`; false when cancelled. `lastPage` is the document's page count, the highest page the range
    // offers (0: no limit).
    bool choosePrinter(QPrinter& printer, int lastPage = 0, const QString& title = {}) {
        return pickPrinter(printer, lastPage, title);
    }

protected:
    virtual void showMessage(MessageKind kind, const QString& text, const QString& title) = 0;
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    virtual std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial) = 0;
    virtual std::optional<QString> pickOpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> pickSaveFile(const QString& title, const QString& suggested,
                                                const QString& filter) = 0;
    virtual std::optional<QString> pickFolder(const QString& title, const QString& start) = 0;
    virtual bool pickPrinter(QPrinter& printer, int lastPage, const QString& title) = 0;
};

}  // namespace kq::ui
