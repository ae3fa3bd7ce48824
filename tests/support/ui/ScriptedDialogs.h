#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace kq::test {

// The Dialogs port for window tests. Messages are recorded; questions, the input box, the pickers and the print
// dialog take their answers from a queue, in order. A dialog that finds no answer of its kind at the head of the queue
// fails the running test (it never blocks) and returns "no" / cancel.
class ScriptedDialogs : public kq::ui::Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, Input, OpenFile, SaveFile, Folder, Printer };

    // What the print dialog answers: PDF output into `pdfFile`, the pages `fromPage` to `toPage` (from 1; both
    // 0 for all), `copies` copies, collated or not, at `dpi` (0: the printer's own resolution).
    struct PrinterChoice {
        QString pdfFile;
        int fromPage = 0;
        int toPage = 0;
        int copies = 1;
        bool collate = true;
        int dpi = 0;
    };

    struct Shown {
        Kind kind;
        QString title;
        QString text;  // the message, the question, the input prompt or the picker's title
    };

    ~ScriptedDialogs() override;

    // Scripted answers, consumed in the order they were added.
    ScriptedDialogs& answerYes() { return push(Kind::Question, QStringLiteral("yes")); }
    ScriptedDialogs& answerNo() { return push(Kind::Question, {}); }
    ScriptedDialogs& answerInput(const QString& text) { return push(Kind::Input, text); }
    ScriptedDialogs& cancelInput() { return push(Kind::Input, {}, true); }
    ScriptedDialogs& answerOpenFile(const QString& path) { return push(Kind::OpenFile, path); }
    ScriptedDialogs& answerSaveFile(const QString& path) { return push(Kind::SaveFile, path); }
    ScriptedDialogs& answerFolder(const QString& path) { return push(Kind::Folder, path); }
    ScriptedDialogs& answerPrinter(const PrinterChoice& choice);
    // Cancels the print dialog after setting the printer to write `pdfFile`, which must stay unwritten.
    ScriptedDialogs& cancelPrinter(const QString& pdfFile);
    ScriptedDialogs& cancelPicker(Kind kind) { return push(kind, {}, true); }

    const QList<Shown>& shown() const { return shown_; }
    // The texts of every dialog shown, in order.
    QStringList texts() const;
    // The texts of the dialogs of one kind, in order.
    QStringList texts(Kind kind) const;
    QStringList errors() const { return texts(Kind::Error); }
    QStringList messages() const;  // information, warning and error texts
    int pendingAnswers() const { return int(answers_.size()); }
    void clearShown() { shown_.clear(); }

protected:
    void showMessage(kq::ui::MessageKind kind, const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial) override;
    std::optional<QString> pickOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> pickSaveFile(const QString& title, const QString& suggested, const QString& filter) override;
    std::optional<QString> pickFolder(const QString& title, const QString& start) override;
    bool pickPrinter(QPrinter& printer, int lastPage, const QString& title) override;

private:
    struct Answer {
        Kind kind;
        QString text;
        bool cancelled = false;
        PrinterChoice printer;
    };
    ScriptedDialogs& push(Kind kind, const QString& text, bool cancelled = false);
    std::optional<Answer> take(Kind kind, const QString& what);
    std::optional<QString> takeText(Kind kind, const QString& title, const QString& what);

    std::deque<Answer> answers_;
    QList<Shown> shown_;
};

}  // namespace kq::test
