/*
 * Stands in for the program's dialogs in tests. A test queues answers with push(), answerPrinter()
 * and cancelPrinter(). Each dialog the code under test opens is logged in shown_ and takes the
 * front answer, in order. A dialog whose kind differs from the front answer, or that finds the
 * queue empty, fails the current test and gets a negative result. Answers still queued at
 * destruction fail too. Messages are logged but take no answer.
 */
#include "ScriptedDialogs.h"

#include <QPrinter>
#include <QTest>
#include <algorithm>

namespace kq::test {

namespace {

QString kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
    case ScriptedDialogs::Kind::Information: return QStringLiteral("information");
    case ScriptedDialogs::Kind::Warning: return QStringLiteral("warning");
    case ScriptedDialogs::Kind::Error: return QStringLiteral("error");
    case ScriptedDialogs::Kind::Question: return QStringLiteral("question");
    case ScriptedDialogs::Kind::Input: return QStringLiteral("input box");
    case ScriptedDialogs::Kind::OpenFile: return QStringLiteral("open-file picker");
    case ScriptedDialogs::Kind::SaveFile: return QStringLiteral("save-file picker");
    case ScriptedDialogs::Kind::Folder: return QStringLiteral("folder picker");
    case ScriptedDialogs::Kind::Printer: return QStringLiteral("print dialog");
    }
    return {};
}

// A value outside the three cases maps to Error.
ScriptedDialogs::Kind kindOf(kq::ui::MessageKind kind) {
    switch (kind) {
    case kq::ui::MessageKind::Information: return ScriptedDialogs::Kind::Information;
    case kq::ui::MessageKind::Warning: return ScriptedDialogs::Kind::Warning;
    case kq::ui::MessageKind::Error: return ScriptedDialogs::Kind::Error;
    }
    return ScriptedDialogs::Kind::Error;
}

void fail(const QString& message) {
    // Outside a test function (a fixture torn down by the framework) there is no test to fail.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

}  // namespace

// Only the count and the kind of the first leftover answer are reported.
ScriptedDialogs::~ScriptedDialogs() {
    if (!answers_.empty())
        fail(QStringLiteral("%1 scripted answer(s) never asked for; the first was for a %2")
                 .arg(answers_.size())
                 .arg(kindName(answers_.front().kind)));
}

ScriptedDialogs& ScriptedDialogs::push(Kind kind, const QString& text, bool cancelled) {
    answers_.push_back({kind, text, cancelled, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerPrinter(const PrinterChoice& choice) {
    answers_.push_back({Kind::Printer, choice.pdfFile, false, choice});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelPrinter(const QString& pdfFile) {
    // The cancelled answer still carries the PDF file, so pickPrinter() sets up the printer with
    // it before returning false.
    answers_.push_back({Kind::Printer, pdfFile, true, {pdfFile, 0, 0, 1, true, 0}});
    return *this;
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const auto& s : shown_) result << s.text;
    return result;
}

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList result;
    for (const auto& s : shown_)
        if (s.kind == kind) result << s.text;
    return result;
}

QStringList ScriptedDialogs::messages() const {
    QStringList result;
    for (const auto& s : shown_)
        if (s.kind == Kind::Information || s.kind == Kind::Warning || s.kind == Kind::Error) result << s.text;
    return result;
}

// The front answer is removed only when its kind matches; on a mismatch it stays queued, so the
// destructor reports it as well.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(Kind kind, const QString& what) {
    if (answers_.empty()) {
        fail(QStringLiteral("unscripted %1: \"%2\"").arg(kindName(kind), what));
        return std::nullopt;
    }
    if (answers_.front().kind != kind) {
        fail(QStringLiteral("a %1 was shown (\"%2\") where the script expected a %3")
                 .arg(kindName(kind), what, kindName(answers_.front().kind)));
        return std::nullopt;
    }
    Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// The dialog is logged before its answer is taken, so it shows in texts() even when unscripted; a
// cancelled answer gives nullopt, as a missing one does.
std::optional<QString> ScriptedDialogs::takeText(Kind kind, const QString& title, const QString& what) {
    shown_.append({kind, title, what});
    const auto answer = take(kind, what);
    if (!answer || answer->cancelled) return std::nullopt;
    return answer->text;
}

// Messages never take an answer, so a script queues nothing for them.
void ScriptedDialogs::showMessage(kq::ui::MessageKind kind, const QString& text, const QString& title) {
    shown_.append({kindOf(kind), title, text});
}

bool ScriptedDialogs::askYesNo(const QString& text, const QString& title) {
    shown_.append({Kind::Question, title, text});
    const auto answer = take(Kind::Question, text);
    // Yes is any non-empty answer text; the cancelled flag is not read. An empty text or a missing
    // answer means no.
    return answer && !answer->text.isEmpty();
}

std::optional<QString> ScriptedDialogs::askText(const QString& title, const QString& prompt, const QString&) {
    return takeText(Kind::Input, title, prompt);
}

// The title is both the logged text and the description used in failure messages; the other
// arguments are ignored.
std::optional<QString> ScriptedDialogs::pickOpenFile(const QString& title, const QString&, const QString&) {
    return takeText(Kind::OpenFile, title, title);
}

std::optional<QString> ScriptedDialogs::pickSaveFile(const QString& title, const QString&, const QString&) {
    return takeText(Kind::SaveFile, title, title);
}

std::optional<QString> ScriptedDialogs::pickFolder(const QString& title, const QString&) {
    return takeText(Kind::Folder, title, title);
}

bool ScriptedDialogs::pickPrinter(QPrinter& printer, int lastPage, const QString& title) {
    shown_.append({Kind::Printer, title, title});
    const auto answer = take(Kind::Printer, title);
    if (!answer) return false;
    const PrinterChoice& choice = answer->printer;
    // Qt's dialog offers no page past the document's last.
    if (lastPage > 0 && std::max(choice.fromPage, choice.toPage) > lastPage) {
        fail(QStringLiteral("the print dialog offers pages up to %1, the script chose %2 to %3")
                 .arg(lastPage)
                 .arg(choice.fromPage)
                 .arg(choice.toPage));
        return false;
    }
    // Without a PDF file the printer is left untouched, and only the cancel flag decides the
    // result.
    if (choice.pdfFile.isEmpty()) return !answer->cancelled;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice.pdfFile);
    // A fromPage of 0 means all pages; a positive one selects fromPage to toPage.
    if (choice.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    printer.setCopyCount(choice.copies);
    printer.setCollateCopies(choice.collate);
    // A dpi of 0 leaves the printer's resolution unchanged.
    if (choice.dpi > 0) printer.setResolution(choice.dpi);
    return !answer->cancelled;
}

}  // namespace kq::test
